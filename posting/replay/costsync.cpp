#include "posting/replay/costsync.h"

#include <QStringList>
#include <map>
#include <set>

#include "core/db/batchwrite.h"
#include "core/db/lazycommits.h"

#include "core/db/prepared.h"
#include "core/documents/documents.h"
#include "core/state/settings.h"
#include "platform/base/rounding.h"
#include "posting/ledgers/avgcost.h"
#include "posting/store/valuelist.h"

namespace posting {

namespace {

// The ledger kinds whose rows the run re-prices.
const QStringList& repricedKinds() {
  static const QStringList kinds{"bs", "by", "pl", "wp", "wt", "hh", "lt", "ly", "dh", "jh", "xs", "xt"};
  return kinds;
}
bool isRepriced(const QString& flag) { return repricedKinds().contains(flag); }

bool isSale(const QString& flag) { return flag == QLatin1String("xs") || flag == QLatin1String("xt"); }

// The lines a ledger kind's rows came from, and the columns the cost goes into.
struct LineTable {
  const char* flag;
  const char* table;
  const char* price;
  const char* total;
  const char* qty;
};
constexpr LineTable kLines[] = {
    {"bs", "qmx_bssp", "bs_dj", "bs_zje", "bs_sl"},   {"by", "qmx_bysp", "by_dj", "by_zje", "by_sl"},
    {"jh", "qmx_khjhsp", "jh_dj", "jh_zje", "jh_sl"}, {"hh", "qmx_khjhsp", "jh_dj", "jh_zje", "jh_sl"},
    {"xs", "qmx_lsxssp", "ls_cbj", "ls_zcb", "ls_sl"}, {"xt", "qmx_xsthsp", "th_cbj", "th_zcb", "th_sl"},
};

// A loss or overflow audit booked its ledger total as the journal's cost
// difference; the total moved with the re-priced rows.
void followCostDifference(db::Database& db, const QString& flag, const QString& docNo) {
  const QString kind = flag == QLatin1String("bs") ? QStringLiteral("报损单") : QStringLiteral("报溢单");
  db::Prepared(db,
               "UPDATE qmx_yyfy SET fy_je=(SELECT coalesce(sum(l.gl_zje),0) FROM qmx_goodslist l WHERE l.gl_djh=? "
               "AND l.gl_flag=?) WHERE gl_djh=? AND fy_note=?")
      .exec({docNo, flag, docNo, kind + docNo + QStringLiteral("成本差额")});
}

// One round trip per pair: first a row whose columns from the eleventh on
// hold what the cost look-up before a row falls back on (the latest rows
// before the start date, of any kind and not an opening row, the goods'
// fixed and average costs and the warehouse cost), then every row of the
// pair from the start date in ledger order in the first ten: the re-priced
// ones and those whose average cost a later row's look-up may find.
constexpr auto kPairRows =
    "SELECT NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, a.id, a.gl_pjjj, b.id, b.gl_pjjj, "
    "(SELECT count(*) FROM qmx_goods g WHERE g.g_sn=?), (SELECT g.g_gdcbj FROM qmx_goods g WHERE g.g_sn=? LIMIT 1), "
    "(SELECT g.g_jj FROM qmx_goods g WHERE g.g_sn=? LIMIT 1), (SELECT g.g_pjjj FROM qmx_goods g WHERE g.g_sn=? LIMIT 1), "
    "(SELECT count(*) FROM qmx_kcsp k WHERE k.g_sn=? AND k.ck_sn=?), "
    "(SELECT k.kc_cbj FROM qmx_kcsp k WHERE k.g_sn=? AND k.ck_sn=? LIMIT 1), 0 "
    "FROM (SELECT 1 AS one) d "
    "LEFT JOIN qmx_goodslist a ON a.id=(SELECT x.id FROM qmx_goodslist x WHERE x.g_sn=? AND x.ck_sn=? AND "
    "x.gl_flag<>'qc' AND x.gl_kdrq<? ORDER BY x.gl_kdrq DESC, x.id DESC LIMIT 1) "
    "LEFT JOIN qmx_goodslist b ON b.id=(SELECT x.id FROM qmx_goodslist x WHERE x.g_sn=? AND x.ck_sn=? AND "
    "x.gl_kdrq<? ORDER BY x.gl_kdrq DESC, x.id DESC LIMIT 1) "
    "UNION ALL "
    "SELECT id, gl_flag, gl_kdrq, gl_djh, gl_sl, gl_dj, gl_cbj, gl_zje, gl_pjjj, gl_kc, NULL, NULL, NULL, NULL, NULL, "
    "NULL, NULL, NULL, NULL, NULL, 1 FROM qmx_goodslist WHERE g_sn=? AND ck_sn=? AND gl_kdrq>=? ORDER BY 21, 3, 1";

// The lengths a list shorter than a chunk is made up to.
size_t paddedLength(size_t n) {
  for (size_t to : {size_t(1), size_t(2), size_t(4), size_t(8), size_t(16), size_t(32), size_t(64), size_t(128),
                    size_t(256)})
    if (n <= to) return to;
  return ValueList::kChunkRows;
}

bool emptyOrZero(const QVariant& v) { return v.isNull() || v.toString().isEmpty() || v.toDouble() == 0; }


// The rows of a document's lines to re-cost, the last cost of each line
// winning as when they were set one after another.
struct LineCosts {
  std::map<std::pair<QString, QString>, double> byLine;  // (gl_djh, g_sn) -> cost
  std::vector<std::pair<QString, QString>> order;
};

// costPriceBefore for every row of one pair, from the rows themselves: the
// row's own earlier rows of the same moment (not openings), then the latest
// earlier ones (not openings, then any), then the latest of its moment,
// each with the average cost as it stands when the row's turn comes.
void repricePair(db::Database& db, const QString& goods, const QString& warehouse, const CostSyncRun& run) {
  const LedgerSettings& s = run.settings;
  auto rows = db::Prepared(db, kPairRows)
                  .query({goods, goods, goods, goods, goods, warehouse, goods, warehouse, goods, warehouse,
                          run.startDate, goods, warehouse, run.startDate, goods, warehouse, run.startDate});
  const QVariantList h = rows.rows[0].mid(10, 10);
  rows.rows.erase(rows.rows.begin());
  const bool hasGoods = h[4].toLongLong() > 0, hasStock = h[8].toLongLong() > 0;
  const bool fixed = hasGoods && settings::isTrue(h[5].toString());
  const double fixedCost = fixed ? roundTo(h[6].isNull() ? 0.0 : h[6].toDouble(), s.amountDecimals) : 0.0;
  const auto finish = [&](QVariant value) {
    if (emptyOrZero(value)) {
      if (hasStock) value = h[9];
      // A stock row with an empty cost counts as nothing; with 0 it is 0.
      if (value.isNull() || value.toString().isEmpty()) value = hasGoods ? h[7] : QVariant();
    }
    return roundTo(value.isNull() ? 0.0 : value.toDouble(), s.amountDecimals);
  };

  const size_t n = size_t(rows.size());
  std::vector<QVariant> cost(n);  // gl_pjjj as the run leaves it
  for (size_t i = 0; i < n; ++i) cost[i] = rows.rows[i][8];
  const auto flagOf = [&](size_t i) { return rows.rows[i][1].toString(); };
  const auto momentOf = [&](size_t i) { return rows.rows[i][2].toString(); };

  std::vector<db::RowValues> sales, others, averages;
  LineCosts lines;
  std::set<std::pair<QString, QString>> differences;
  size_t blockStart = 0, blockEnd = 0;  // the rows of the current moment
  long lastNotOpeningBefore = -1;       // before the block
  long lastNotOpeningInBlock = -1;      // in the block, before the row
  for (size_t i = 0; i < n; ++i) {
    if (i == 0 || momentOf(i) != momentOf(i - 1)) {
      if (lastNotOpeningInBlock >= 0) lastNotOpeningBefore = lastNotOpeningInBlock;
      lastNotOpeningInBlock = -1;
      blockStart = i;
      blockEnd = i;
      while (blockEnd + 1 < n && momentOf(blockEnd + 1) == momentOf(i)) ++blockEnd;
    }
    const QString flag = flagOf(i);
    if (isRepriced(flag)) {
      const QVariantList& r = rows.rows[i];
      double d = fixedCost;
      if (!fixed) {
        QVariant found;
        if (lastNotOpeningInBlock >= 0)
          found = cost[size_t(lastNotOpeningInBlock)];
        else if (lastNotOpeningBefore >= 0)
          found = cost[size_t(lastNotOpeningBefore)];
        else if (!h[0].isNull())
          found = h[1];
        else if (blockStart > 0)
          found = cost[blockStart - 1];
        else if (!h[2].isNull())
          found = h[3];
        else
          found = cost[blockEnd];
        d = finish(found);
      }
      const qint64 id = r[0].toLongLong();
      const QString docNo = r[3].toString();
      const double sl = r[4].toDouble();
      const double stored = isSale(flag) ? r[6].toDouble() : r[5].toDouble();
      if (stored != d) {
        if (isSale(flag))
          sales.push_back({id, {d, sl * d, r[7].toDouble() - sl * d}});
        else
          others.push_back({id, {d, sl * d, sl * d}});
        if (flag == QLatin1String("bs") || flag == QLatin1String("by")) differences.insert({flag, docNo});
      }
      if (run.documentLines) {
        for (const LineTable& t : kLines)
          if (flag == QLatin1String(t.flag)) {
            const std::pair<QString, QString> key{QString::fromLatin1(t.table) + '|' + docNo, goods};
            if (!lines.byLine.count(key)) lines.order.push_back(key);
            lines.byLine[key] = d;
          }
      }
      if (stored == d && r[8].toDouble() == 0) {
        averages.push_back({id, {d, r[9].toDouble() * d}});
        cost[i] = d;
      }
    }
    if (flag != QLatin1String("qc")) lastNotOpeningInBlock = long(i);
  }
  db::updateById(db, "qmx_goodslist", {"gl_cbj", "gl_zcb", "gl_lr"}, sales);
  db::updateById(db, "qmx_goodslist", {"gl_dj", "gl_zje", "gl_je"}, others);
  db::updateById(db, "qmx_goodslist", {"gl_pjjj", "gl_kczje"}, averages);
  std::set<QString> linesDone;
  for (const LineTable& t : kLines) {
    const QString prefix = QString::fromLatin1(t.table) + '|';
    if (!linesDone.insert(prefix).second) continue;  // two kinds share a lines table
    ValueList list({ValueType::Text, ValueType::Number});
    db::Params last;
    for (const auto& key : lines.order)
      if (key.first.startsWith(prefix)) list.add(last = {key.first.mid(prefix.size()), lines.byLine[key]});
    if (list.empty()) continue;
    // A pair has lines of any number: the list is made up to one of a few
    // lengths with its last line again (the same line at the same cost),
    // so that each length's statement is prepared once instead of parsed
    // and planned on the server for every pair.
    for (size_t n = list.size() % ValueList::kChunkRows, to = paddedLength(n); n > 0 && n < to; ++n) list.add(last);
    // Lines already at the cost are left alone.
    list.forChunks([&](const QString& table, const db::Params& params) {
      db::Prepared(db, QStringLiteral("UPDATE %1 SET %2=v.column2, %3=%4*v.column2 FROM %5 WHERE "
                                      "%1.gl_djh=v.column1 AND %1.g_sn=? AND (%1.%2 IS NULL OR %1.%2<>v.column2 OR "
                                      "%1.%3 IS NULL OR %1.%3<>%1.%4*v.column2)")
                           .arg(t.table, t.price, t.total, t.qty, table))
          .exec(params + db::Params{goods});
    });
  }
  for (const auto& [flag, docNo] : differences) followCostDifference(db, flag, docNo);
}

}  // namespace

int synchroniseOutgoingCosts(db::Database& db, const CostSyncRun& run,
                             const std::function<void(int, int)>& progress) {
  db::Statement pairs;
  pairs.add(QStringLiteral("SELECT DISTINCT g_sn, ck_sn FROM qmx_goodslist WHERE gl_flag IN %1 AND gl_kdrq>=? "
                           "AND g_sn<>? AND ck_sn IS NOT NULL")
                .arg("('" + repricedKinds().join("','") + "')"),
            {run.startDate, documents::kPlaceholderGoods});
  if (run.warehouseSn != QLatin1String("-1")) pairs.add(" AND ck_sn=?", {run.warehouseSn});
  pairs.add(" ORDER BY g_sn, ck_sn");
  const auto list = db.query(pairs);
  const db::LazyCommits lazy(db);
  for (int i = 0; i < list.size(); ++i) {
    db::inTransaction(db, [&] { repricePair(db, list.text(i, "g_sn"), list.text(i, "ck_sn"), run); });
    if (progress) progress(i + 1, list.size());
  }
  return list.size();
}

}  // namespace posting
