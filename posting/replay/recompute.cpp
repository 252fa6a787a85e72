/*
 * Repairs the ledger in a fixed order: opening rows are deleted and duplicate stock rows merged
 * first, then each goods and warehouse pair is replayed, and the totals over all pairs are set
 * last. The replay returns a history object from which the warehouse's cost and then the goods'
 * cost are taken. The pairs come from the stock rows, so the merge has to be done before they are
 * listed and replayed.
 */
#include "posting/replay/recompute.h"

#include <cmath>
#include <optional>

#include "core/db/lazycommits.h"
#include "core/db/prepared.h"
#include "core/documents/documents.h"
#include "platform/base/rounding.h"
#include "posting/ledgers/avgcost.h"

namespace posting {

namespace {

constexpr auto kAll = "-1";

// Only opening rows under these two names go; other 'qc' rows stay in the ledger.
constexpr auto kDeleteOpenings =
    "DELETE FROM qmx_goodslist WHERE gl_flag='qc' AND (ghs_name='期初结转' OR ghs_name='库存同步')";

constexpr auto kDuplicates =
    "SELECT g_sn, ck_sn FROM qmx_kcsp WHERE g_sn IS NOT NULL AND ck_sn IS NOT NULL %1 "
    "GROUP BY g_sn, ck_sn HAVING count(*)>1 ORDER BY ck_sn, g_sn";
// The order decides which duplicate survives: the one with the lowest id.
constexpr auto kPairRows =
    "SELECT id, kc_sl, kc_zsl, kc_xssl FROM qmx_kcsp WHERE g_sn=? AND ck_sn=? ORDER BY id";
constexpr auto kMergeInto = "UPDATE qmx_kcsp SET kc_sl=?, kc_zsl=?, kc_xssl=? WHERE id=?";
constexpr auto kDeleteStockRow = "DELETE FROM qmx_kcsp WHERE id=?";

constexpr auto kPairs =
    "SELECT DISTINCT g_sn, ck_sn FROM qmx_kcsp WHERE g_sn<>? AND ck_sn IS NOT NULL %1 ORDER BY ck_sn, g_sn";
// The cost is bound twice, once to set and once to compare, so a row already at it is not written.
// NULL needs its own test because NULL<>? is not true.
constexpr auto kSetWarehouseCost =
    "UPDATE qmx_kcsp SET kc_cbj=? WHERE g_sn=? AND ck_sn=? AND (kc_cbj IS NULL OR kc_cbj<>?)";
constexpr auto kSetGoodsCost = "UPDATE qmx_goods SET g_pjjj=? WHERE g_sn=? AND (g_pjjj IS NULL OR g_pjjj<>?)";

// Runs over all goods even when one warehouse was replayed, since g_kc sums every warehouse. Goods
// without stock rows get 0.
constexpr auto kGoodsStock =
    "UPDATE qmx_goods SET g_kc=coalesce((SELECT sum(k.kc_sl) FROM qmx_kcsp k WHERE k.g_sn=qmx_goods.g_sn),0) "
    "WHERE g_kc IS NULL OR g_kc<>coalesce((SELECT sum(k.kc_sl) FROM qmx_kcsp k WHERE k.g_sn=qmx_goods.g_sn),0)";
// A stock row whose pair has no sales or return rows finds no partner in the join and keeps its
// kc_xssl.
constexpr auto kSold =
    "UPDATE qmx_kcsp SET kc_xssl=s.total FROM (SELECT g_sn, ck_sn, sum(gl_sl) AS total FROM qmx_goodslist "
    "WHERE gl_flag IN ('xs','xt') GROUP BY g_sn, ck_sn) s WHERE qmx_kcsp.g_sn=s.g_sn AND qmx_kcsp.ck_sn=s.ck_sn "
    "AND (qmx_kcsp.kc_xssl IS NULL OR qmx_kcsp.kc_xssl<>s.total)";

double num(const QVariant& v) { return v.isNull() ? 0.0 : v.toDouble(); }

// Must be used together with warehouseParam: either both are empty, or one placeholder meets one
// value. In kPairs it follows the goods placeholder, so its value is bound second.
QString warehouseCondition(const QString& warehouseSn) {
  return warehouseSn == QLatin1String(kAll) ? QString() : QStringLiteral("AND ck_sn=?");
}
db::Params warehouseParam(const QString& warehouseSn) {
  return warehouseSn == QLatin1String(kAll) ? db::Params{} : db::Params{warehouseSn};
}

// The original kept the first row and deleted the others with their
// quantities; here they are added into it.
QStringList mergeDuplicateStockRows(db::Database& db, const QString& warehouseSn) {
  QStringList merged;
  // One transaction for the sums and the deletions: if it broke off between them, the next run
  // would add the remaining duplicates in a second time.
  db::inTransaction(db, [&] {
    const auto pairs = db.query(QString::fromLatin1(kDuplicates).arg(warehouseCondition(warehouseSn)),
                                warehouseParam(warehouseSn));
    for (const auto& p : pairs.rows) {
      const auto rows = db::Prepared(db, kPairRows).query({p[0], p[1]});
      double sl = 0, zsl = 0, xssl = 0;
      for (const auto& r : rows.rows) {
        sl += num(r[1]);
        zsl += num(r[2]);
        xssl += num(r[3]);
      }
      // The grouping returned only pairs with more than one row, so a first row exists. Rows of 5,
      // 3 and -1 leave 7 in it.
      const qint64 kept = rows.rows[0][0].toLongLong();
      db::Prepared(db, kMergeInto).exec({sl, zsl, xssl, kept});
      for (size_t i = 1; i < rows.rows.size(); ++i) db::Prepared(db, kDeleteStockRow).exec({rows.rows[i][0]});
      merged << QStringLiteral("%1 / %2: %3").arg(p[0].toString(), p[1].toString()).arg(rows.size());
    }
  });
  return merged;
}

// The goods' cost over its warehouses by book stock; untouched when the
// book stocks add up to nothing.
std::optional<double> goodsCost(const std::pair<double, double>& book, const LedgerSettings& s) {
  // first is the book value and second the quantity: 100 over 3 gives 33.33 at two decimals, and
  // 30 over -10 gives 3, as the sign is dropped.
  if (book.second == 0) return std::nullopt;
  return std::fabs(roundTo(book.first / book.second, s.amountDecimals));
}

// The pair's kc_cbj and then the goods' g_pjjj from the replayed cost, the
// goods' book value taken from the stock rows as they were read with the
// pair's at its new cost; a statement only where a value changes.
void setCosts(db::Database& db, const QString& goods, const QString& warehouse, const RecomputedHistory& h,
              const LedgerSettings& s) {
  std::optional<double> pairCost;
  if (!h.warehouseCostIs(h.cost)) {
    db::Prepared(db, kSetWarehouseCost).exec({h.cost, goods, warehouse, h.cost});
    pairCost = h.cost;
  }
  // Worked out even when the pair's own cost did not change, because g_pjjj can differ on its own;
  // pairCost is then empty.
  const std::optional<double> cost = goodsCost(h.book(pairCost), s);
  if (!cost || (!h.goodsCost.isNull() && h.goodsCost.toDouble() == *cost)) return;
  db::Prepared(db, kSetGoodsCost).exec({*cost, goods, *cost});
}

}  // namespace

RecomputeOutcome recomputeLedger(db::Database& db, const QString& startDate, const QString& warehouseSn,
                                 const LedgerSettings& s, const RecomputeProgress& progress) {
  RecomputeOutcome out;
  const db::LazyCommits lazy(db);
  db::inTransaction(db, [&] { out.openingsDeleted = db.exec(kDeleteOpenings); });
  out.merged = mergeDuplicateStockRows(db, warehouseSn);

  const auto pairs =
      db.query(QString::fromLatin1(kPairs).arg(warehouseCondition(warehouseSn)),
               db::Params{documents::kPlaceholderGoods} + warehouseParam(warehouseSn));
  const int total = pairs.size();
  for (int i = 0; i < total; ++i) {
    const QString goods = pairs.rows[i][0].toString(), warehouse = pairs.rows[i][1].toString();
    // The replayed rows and the costs drawn from them are written together, so a run broken off
    // does not leave one without the other.
    db::inTransaction(db, [&] {
      const RecomputedHistory h = recomputeHistory(db, goods, warehouse, startDate, s);
      // With a fixed cost price the history is still replayed, but kc_cbj and g_pjjj are not set
      // here.
      if (!s.fixedCostPrice) setCosts(db, goods, warehouse, h, s);
    });
    ++out.pairs;
    if (progress) progress(i + 1, total);
  }

  db::inTransaction(db, [&] { db.exec(kGoodsStock); });
  db::inTransaction(db, [&] { db.exec(kSold); });
  return out;
}

}  // namespace posting
