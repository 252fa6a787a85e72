/*
 * Keeps the moving average cost in the goods ledger and answers what goods cost on a given date. A
 * recalculation takes the stock before the start row's date, replays the later rows one by one
 * through replayStep, writes back those whose figures changed and may pass the final cost on to
 * the warehouse stock. The two price look-ups read the costs so stored, trying a fixed purchase
 * price first and the warehouse and goods costs last. Both halves round by the same
 * LedgerSettings.
 */
#include "posting/avgcost.h"

#include <cmath>
#include <optional>

#include "core/db/batchwrite.h"
#include "core/documents/documents.h"
#include "core/state/settings.h"
#include "platform/base/rounding.h"

namespace posting {

using documents::Cost;
using documents::Replay;

// Tells whether a row may change the average cost. A WhenPositive kind does so only above 0, so a
// quantity of 0 or a negative one leaves the cost alone; so does an unknown flag.
bool isCostRow(const QString& flag, double qty) {
  const documents::LedgerKind* k = documents::ledgerKind(flag);
  if (!k) return false;
  return k->cost == Cost::Always || (k->cost == Cost::WhenPositive && qty > 0);
}

// Takes the stock before a row to the stock after it; q, a and d are the row's quantity, amount
// and unit price. For a cost row of kind In, 10 pieces worth 50 plus 10 for 70 give 20 pieces,
// cost 120 / 20 = 6 and value 120.
RunningStock replayStep(const RunningStock& before, const QString& flag, double q, double a, double d,
                        const LedgerSettings& s) {
  const documents::LedgerKind* kind = documents::ledgerKind(flag);
  double K = before.qty, V = before.value, P = before.cost;
  // K2 and V2 are the quantity and value the new cost is divided from. They stay 0 unless the row
  // is an In row, and K2 = 0 below means that the old cost is kept.
  double K2 = 0, V2 = 0;
  if (kind && kind->replay == Replay::In) {
    K2 = K;
    V2 = V;
    double q2 = q, a2 = a;
    // Against stock of the other sign the row's own quantity and amount
    // count in full for the cost basis.
    if ((q > 0 && K < 0) || (q < 0 && K > 0)) {
      // From -4 pieces worth -20, a receipt of 10 for 60 gives a basis of 14 pieces and 80, so the
      // cost is about 5.71, while the real stock K becomes 6.
      K2 = std::fabs(K2);
      q2 = std::fabs(q2);
      a2 = std::fabs(a2);
      V2 = std::fabs(V2);
    }
    K += q;
    K2 += q2;
    V2 += a2;
  } else if (kind && kind->replay == Replay::Out) {
    K -= q;
  }
  if (isCostRow(flag, q)) {
    if (K != 0 && K2 != 0) {
      K = roundTo(K, s.qtyDecimals);
      // Rounding can turn a tiny remainder into 0; the test is repeated so that such a row falls
      // through to the case below.
      if (K != 0) P = std::fabs(V2 / K2);
    }
    // Nothing is left in stock to average over, as when 10 pieces come in against -10, so the
    // row's own unit price becomes the cost.
    if (K == 0 && K2 != 0) P = d;
  }
  // The cost is rounded before the value is formed, so the stored value matches the stored cost:
  // 10 / 3 at two decimals is 3.33, and three pieces are worth 9.99, not 10. A quantity of 0
  // always has the value 0.
  P = roundTo(P, s.amountDecimals);
  K = roundTo(K, s.qtyDecimals);
  V = K == 0 ? 0.0 : roundTo(P * K, s.valueDecimals);
  return {K, V, P};
}

namespace {

constexpr auto kStartRow = "SELECT gl_kdrq, g_sn, ck_sn, gl_flag FROM qmx_goodslist WHERE id=?";
constexpr auto kOpening =
    "SELECT gl_kc, gl_pjjj, gl_kczje FROM qmx_goodslist WHERE g_sn=? AND ck_sn=? AND gl_kdrq<? "
    "ORDER BY gl_kdrq DESC, id DESC LIMIT 1";
// The rows are read by position below, so the column order matters. The whole start day is
// replayed, including rows with a lower id than the start row, because the opening stock is taken
// from before that day.
constexpr auto kRows =
    "SELECT id, gl_flag, gl_sl, gl_je, gl_dj, gl_sqsl, gl_sqje, gl_pjjj, gl_kc, gl_kczje FROM qmx_goodslist "
    "WHERE g_sn=? AND ck_sn=? AND gl_kdrq>=? AND id<>? ORDER BY gl_kdrq, id";
constexpr auto kGoodsCost = "SELECT g_pjjj FROM qmx_goods WHERE g_sn=? LIMIT 1";
constexpr auto kSetWarehouseCost = "UPDATE qmx_kcsp SET kc_cbj=? WHERE g_sn=? AND ck_sn=?";

double num(const QVariant& v) { return v.isNull() ? 0.0 : v.toDouble(); }

// A stored null never matches, not even against 0, so rows whose figures were never filled in get
// written.
bool same(const QVariant& stored, double value) { return !stored.isNull() && stored.toDouble() == value; }

}  // namespace

// Replays the ledger of the start row's goods and warehouse from its date on. An unknown row id
// changes nothing.
void recalcAverageCost(db::Database& db, qint64 rowId, const QString& mode, const LedgerSettings& s) {
  db::inTransaction(db, [&] {
    const auto start = db.query(kStartRow, {rowId});
    if (start.empty()) return;
    const QVariantList& sr = start.rows[0];
    const QString date = sr[0].toString(), goods = sr[1].toString(), warehouse = sr[2].toString(),
                  startFlag = sr[3].toString();
    if (goods == documents::kPlaceholderGoods) return;

    RunningStock state;
    const auto opening = db.query(kOpening, {goods, warehouse, date});
    if (!opening.empty()) {
      // The query returns quantity, cost, value, while RunningStock takes quantity, value, cost;
      // hence the crossed indexes.
      state = {num(opening.rows[0][0]), num(opening.rows[0][2]), num(opening.rows[0][1])};
    } else {
      // Without an earlier row only the cost is seeded, from the goods' average, so that a first
      // row that sets no cost still has one to carry.
      state.cost = num(db.scalar(kGoodsCost, {goods}));
    }

    // Mode "1" leaves the start row out; id 0 is never a row.
    const qint64 excluded = mode == QLatin1String("1") ? rowId : 0;
    const auto rows = db.query(kRows, {goods, warehouse, date, excluded});
    std::vector<db::RowValues> writes;
    bool costRewritten = false;
    for (const auto& r : rows.rows) {
      const QString flag = r[1].toString();
      const double q = num(r[2]);
      const RunningStock next = replayStep(state, flag, q, num(r[3]), num(r[4]), s);
      if (!(same(r[5], state.qty) && same(r[6], state.value) && same(r[7], next.cost) && same(r[8], next.qty) &&
            same(r[9], next.value))) {
        // The stock before the row comes first, then the result after it; the order must match the
        // column list given to updateById below.
        writes.push_back({r[0].toLongLong(), {state.qty, state.value, next.cost, next.qty, next.value}});
        if (isCostRow(flag, q) && !same(r[7], next.cost)) costRewritten = true;
      }
      // Carried on for unchanged rows too, as each row starts from the result of the one before.
      state = next;
    }
    db::updateById(db, "qmx_goodslist", {"gl_sqsl", "gl_sqje", "gl_pjjj", "gl_kc", "gl_kczje"}, writes);

    // A back-dated row of a kind that leaves the warehouse cost alone can
    // still change the cost of later purchases; the warehouse follows them.
    const documents::LedgerKind* k = documents::ledgerKind(startFlag);
    const bool setsCost = (k && k->setsWarehouseCost) || costRewritten;
    // state.cost is now the cost after the last row replayed, not the one at the start row. With
    // fixedCostPrice set, the ledger is still rewritten but kc_cbj is left alone.
    if (setsCost && !s.fixedCostPrice) db.exec(kSetWarehouseCost, {state.cost, goods, warehouse});
  });
}

// For callers that hold the id as text; text that is not a whole number is ignored without an
// error.
void recalcAverageCost(db::Database& db, const QString& rowId, const QString& mode, const LedgerSettings& s) {
  bool ok = false;
  const qint64 id = rowId.toLongLong(&ok);
  if (ok) recalcAverageCost(db, id, mode, s);
}

namespace {

constexpr auto kFixedCost = "SELECT g_gdcbj, g_jj, g_pjjj FROM qmx_goods WHERE g_sn=? LIMIT 1";
constexpr auto kWarehouseCost = "SELECT kc_cbj FROM qmx_kcsp WHERE g_sn=? AND ck_sn=? LIMIT 1";

constexpr auto kLatestUpTo =
    "SELECT gl_pjjj FROM qmx_goodslist WHERE g_sn=? AND ck_sn=? AND gl_kdrq<=? "
    "ORDER BY gl_kdrq DESC, id DESC LIMIT 1";
constexpr auto kEarliestAfter =
    "SELECT gl_pjjj FROM qmx_goodslist WHERE g_sn=? AND ck_sn=? AND gl_kdrq>? "
    "ORDER BY gl_kdrq, id LIMIT 1";
constexpr auto kSameDayBefore =
    "SELECT gl_pjjj FROM qmx_goodslist WHERE g_sn=? AND ck_sn=? AND gl_flag<>'qc' AND gl_kdrq=? AND id<? "
    "ORDER BY id DESC LIMIT 1";
constexpr auto kEarlierNotOpening =
    "SELECT gl_pjjj FROM qmx_goodslist WHERE g_sn=? AND ck_sn=? AND gl_flag<>'qc' AND gl_kdrq<? "
    "ORDER BY gl_kdrq DESC, id DESC LIMIT 1";
constexpr auto kEarlier =
    "SELECT gl_pjjj FROM qmx_goodslist WHERE g_sn=? AND ck_sn=? AND gl_kdrq<? "
    "ORDER BY gl_kdrq DESC, id DESC LIMIT 1";

// The first value of the first query that finds a row; null when none does.
QVariant firstFound(db::Database& db, std::initializer_list<std::pair<const char*, db::Params>> queries) {
  // The first row found ends the search even if its cost is null; the caller then goes on to the
  // warehouse cost, not to the next query.
  for (const auto& [sql, params] : queries) {
    const auto rs = db.query(sql, params);
    if (!rs.empty()) return rs.rows[0][0];
  }
  return {};
}

// The purchase price of goods that keep a fixed cost; none otherwise.
std::optional<double> fixedCost(const db::ResultSet& goods, const LedgerSettings& s) {
  if (goods.empty() || !settings::isTrue(goods.text(0, "g_gdcbj"))) return std::nullopt;
  return roundTo(num(goods.rows[0][1]), s.amountDecimals);
}

bool emptyOrZero(const QVariant& v) { return v.isNull() || v.toString().isEmpty() || v.toDouble() == 0; }

// The fallbacks both look-ups share after the ledger: the warehouse cost,
// then the goods' average cost, then 0.
double finish(db::Database& db, QVariant value, const db::ResultSet& goods, const QString& goodsSn,
              const QString& warehouseSn, const LedgerSettings& s) {
  // A cost of 0 from the ledger is treated like a missing one, so the warehouse cost gets its
  // chance. If there is no stock row, that 0 stays, as it is neither null nor empty text.
  if (emptyOrZero(value)) {
    const auto stock = db.query(kWarehouseCost, {goodsSn, warehouseSn});
    if (!stock.empty()) value = stock.rows[0][0];
    // A stock row with an empty cost counts as nothing; with 0 it is 0.
    if (value.isNull() || value.toString().isEmpty()) value = goods.empty() ? QVariant() : goods.rows[0][2];
  }
  return roundTo(num(value), s.amountDecimals);
}

}  // namespace

// The cost on a date: the latest ledger row up to and including that day, or else the earliest one
// after it. With fixedCostPrice set the ledger is skipped and the warehouse cost is asked
// directly.
double costPrice(db::Database& db, const QString& goodsSn, const QString& warehouseSn, const QString& date,
                 const LedgerSettings& s) {
  const auto goods = db.query(kFixedCost, {goodsSn});
  if (const auto fixed = fixedCost(goods, s)) return *fixed;
  QVariant value;
  if (!s.fixedCostPrice)
    value = firstFound(db, {{kLatestUpTo, {goodsSn, warehouseSn, date}}, {kEarliestAfter, {goodsSn, warehouseSn, date}}});
  return finish(db, value, goods, goodsSn, warehouseSn, s);
}

// The cost just before a given ledger row, for which rows of the same day count only if their id
// is lower.
double costPriceBefore(db::Database& db, const QString& goodsSn, const QString& warehouseSn, const QString& date,
                       qint64 rowId, const LedgerSettings& s) {
  const auto goods = db.query(kFixedCost, {goodsSn});
  if (const auto fixed = fixedCost(goods, s)) return *fixed;
  const db::Params gwd{goodsSn, warehouseSn, date};
  // The order is the rule: rows flagged 'qc' are passed over at first and admitted only from
  // kEarlier on. The last two widen the search to the whole day and then to later days, so they
  // matter only when nothing precedes the row.
  const QVariant value = firstFound(db, {{kSameDayBefore, {goodsSn, warehouseSn, date, rowId}},
                                         {kEarlierNotOpening, gwd},
                                         {kEarlier, gwd},
                                         {kLatestUpTo, gwd},
                                         {kEarliestAfter, gwd}});
  return finish(db, value, goods, goodsSn, warehouseSn, s);
}

}  // namespace posting
