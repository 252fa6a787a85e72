#include "posting/ledgers/avgcost.h"

#include <cmath>
#include <optional>

#include "core/db/batchwrite.h"
#include "core/db/prepared.h"
#include "core/documents/documents.h"
#include "core/state/settings.h"
#include "platform/base/rounding.h"
#include "posting/store/valuelist.h"

namespace posting {

using documents::Cost;
using documents::Replay;

bool isCostRow(const QString& flag, double qty) {
  const documents::LedgerKind* k = documents::ledgerKind(flag);
  if (!k) return false;
  return k->cost == Cost::Always || (k->cost == Cost::WhenPositive && qty > 0);
}

RunningStock replayStep(const RunningStock& before, const QString& flag, double q, double a, double d,
                        const LedgerSettings& s, ReplayMode mode) {
  const bool recompute = mode == ReplayMode::Recompute;
  const documents::LedgerKind* kind = documents::ledgerKind(flag);
  double K = before.qty, V = before.value, P = before.cost;
  double K2 = 0, V2 = 0;
  if (kind && kind->replay == Replay::In) {
    K2 = K;
    V2 = V;
    double q2 = q, a2 = a;
    // Against stock of the other sign the row's own quantity and amount
    // count in full for the cost basis.
    if ((q > 0 && K < 0) || (q < 0 && K > 0)) {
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
      if (K != 0) P = std::fabs(V2 / K2);
    }
    if (K == 0 && K2 != 0 && !(recompute && flag == QLatin1String("qc"))) P = d;
  }
  P = roundTo(P, s.amountDecimals);
  if (!recompute) K = roundTo(K, s.qtyDecimals);
  V = K == 0 ? 0.0 : roundTo(P * K, s.valueDecimals);
  return {K, V, P};
}

namespace {

constexpr auto kStartRow = "SELECT gl_kdrq, g_sn, ck_sn, gl_flag FROM qmx_goodslist WHERE id=?";
constexpr auto kOpening =
    "SELECT gl_kc, gl_pjjj, gl_kczje FROM qmx_goodslist WHERE g_sn=? AND ck_sn=? AND gl_kdrq<? "
    "ORDER BY gl_kdrq DESC, id DESC LIMIT 1";
constexpr auto kRows =
    "SELECT id, gl_flag, gl_sl, gl_je, gl_dj, gl_sqsl, gl_sqje, gl_pjjj, gl_kc, gl_kczje FROM qmx_goodslist "
    "WHERE g_sn=? AND ck_sn=? AND gl_kdrq>=? AND id<>? ORDER BY gl_kdrq, id";
constexpr auto kGoodsCost = "SELECT g_pjjj FROM qmx_goods WHERE g_sn=? LIMIT 1";
constexpr auto kSetWarehouseCost = "UPDATE qmx_kcsp SET kc_cbj=? WHERE g_sn=? AND ck_sn=?";

double num(const QVariant& v) { return v.isNull() ? 0.0 : v.toDouble(); }

bool same(const QVariant& stored, double value) { return !stored.isNull() && stored.toDouble() == value; }

}  // namespace

namespace {

// One row of a history in ledger order, its columns from `at` on as kRows
// lists them: folds it into the state and notes a write when a running
// column changes.
void foldRow(RunningStock& state, const QVariantList& r, int at, const LedgerSettings& s,
             std::vector<db::RowValues>& writes, bool& costRewritten, ReplayMode mode = ReplayMode::Posting) {
  const QString flag = r[at + 1].toString();
  const double q = num(r[at + 2]), d = num(r[at + 4]);
  const double amount = mode == ReplayMode::Recompute ? q * d : num(r[at + 3]);
  const RunningStock next = replayStep(state, flag, q, amount, d, s, mode);
  if (!(same(r[at + 5], state.qty) && same(r[at + 6], state.value) && same(r[at + 7], next.cost) &&
        same(r[at + 8], next.qty) && same(r[at + 9], next.value))) {
    writes.push_back({r[at].toLongLong(), {state.qty, state.value, next.cost, next.qty, next.value}});
    if (isCostRow(flag, q) && !same(r[at + 7], next.cost)) costRewritten = true;
  }
  state = next;
}

// A back-dated row of a kind that leaves the warehouse cost alone can
// still change the cost of later purchases; the warehouse follows them.
bool setsWarehouseCost(const QString& startFlag, bool costRewritten) {
  const documents::LedgerKind* k = documents::ledgerKind(startFlag);
  return (k && k->setsWarehouseCost) || costRewritten;
}

}  // namespace

void recalcAverageCost(db::Database& db, qint64 rowId, const QString& mode, const LedgerSettings& s) {
  db::inTransaction(db, [&] {
    const auto start = db::Prepared(db, kStartRow).query({rowId});
    if (start.empty()) return;
    const QVariantList& sr = start.rows[0];
    const QString date = sr[0].toString(), goods = sr[1].toString(), warehouse = sr[2].toString(),
                  startFlag = sr[3].toString();
    if (goods == documents::kPlaceholderGoods) return;

    RunningStock state;
    const auto opening = db::Prepared(db, kOpening).query({goods, warehouse, date});
    if (!opening.empty()) {
      state = {num(opening.rows[0][0]), num(opening.rows[0][2]), num(opening.rows[0][1])};
    } else {
      state.cost = num(db::Prepared(db, kGoodsCost).scalar({goods}));
    }

    // Mode "1" leaves the start row out; id 0 is never a row.
    const qint64 excluded = mode == QLatin1String("1") ? rowId : 0;
    const auto rows = db::Prepared(db, kRows).query({goods, warehouse, date, excluded});
    std::vector<db::RowValues> writes;
    bool costRewritten = false;
    for (const auto& r : rows.rows) foldRow(state, r, 0, s, writes, costRewritten);
    db::updateById(db, "qmx_goodslist", {"gl_sqsl", "gl_sqje", "gl_pjjj", "gl_kc", "gl_kczje"}, writes);

    if (setsWarehouseCost(startFlag, costRewritten) && !s.fixedCostPrice)
      db::Prepared(db, kSetWarehouseCost).exec({state.cost, goods, warehouse});
  });
}

namespace {

// Per start (v.column1 its place): the row before its date, as kOpening
// picks it, and the goods' average cost for a history without one.
constexpr auto kOpenings =
    "SELECT v.column1, l.id, l.gl_kc, l.gl_pjjj, l.gl_kczje, "
    "(SELECT g.g_pjjj FROM qmx_goods g WHERE g.g_sn=v.column2 LIMIT 1) FROM %1 "
    "LEFT JOIN qmx_goodslist l ON l.id=(SELECT x.id FROM qmx_goodslist x WHERE x.g_sn=v.column2 AND "
    "x.ck_sn=v.column3 AND x.gl_kdrq<v.column4 ORDER BY x.gl_kdrq DESC, x.id DESC LIMIT 1)";
// Per start, its history from its date on in ledger order, as kRows. The
// earliest start's date, bound as a value, changes no row: it tells the
// server's planner how few rows follow it, which it cannot tell from the
// list's dates, so that it walks each goods' history by the index instead
// of scanning the whole ledger; so it runs as text, planned for its value.
constexpr auto kHistories =
    "SELECT v.column1, l.id, l.gl_flag, l.gl_sl, l.gl_je, l.gl_dj, l.gl_sqsl, l.gl_sqje, l.gl_pjjj, l.gl_kc, "
    "l.gl_kczje FROM %1 JOIN qmx_goodslist l ON l.g_sn=v.column2 AND l.ck_sn=v.column3 AND l.gl_kdrq>=v.column4 "
    "AND l.gl_kdrq>=? ORDER BY v.column1, l.gl_kdrq, l.id";
constexpr auto kSetWarehouseCosts =
    "UPDATE qmx_kcsp SET kc_cbj=v.column3 FROM %1 WHERE qmx_kcsp.g_sn=v.column1 AND qmx_kcsp.ck_sn=v.column2";

}  // namespace

void recalcAverageCosts(db::Database& db, const std::vector<ReplayStart>& starts, const LedgerSettings& s) {
  db::inTransaction(db, [&] {
    ValueList list({ValueType::Id, ValueType::Text, ValueType::Text, ValueType::Text});
    std::vector<size_t> replayed;  // place in the list -> place in starts
    QString earliest;
    for (size_t i = 0; i < starts.size(); ++i) {
      if (starts[i].goods == documents::kPlaceholderGoods) continue;
      list.add({qint64(replayed.size()), starts[i].goods, starts[i].warehouse, starts[i].date});
      if (replayed.empty() || starts[i].date < earliest) earliest = starts[i].date;
      replayed.push_back(i);
    }
    std::vector<RunningStock> state(replayed.size());
    list.forChunks([&](const QString& table, const db::Params& params, bool full) {
      for (const auto& r : chunkQuery(db, QString::fromLatin1(kOpenings).arg(table), params, full).rows) {
        RunningStock& st = state[size_t(r[0].toLongLong())];
        if (!r[1].isNull())
          st = {num(r[2]), num(r[4]), num(r[3])};
        else
          st.cost = num(r[5]);
      }
    });
    std::vector<db::RowValues> writes;
    std::vector<char> costRewritten(replayed.size(), 0);
    list.forChunks([&](const QString& table, const db::Params& chunk) {
      const db::Params params = chunk + db::Params{earliest};
      for (const auto& r : db.query(QString::fromLatin1(kHistories).arg(table), params).rows) {
        const size_t at = size_t(r[0].toLongLong());
        bool rewritten = costRewritten[at];
        foldRow(state[at], r, 1, s, writes, rewritten);
        costRewritten[at] = rewritten;
      }
    });
    db::updateById(db, "qmx_goodslist", {"gl_sqsl", "gl_sqje", "gl_pjjj", "gl_kc", "gl_kczje"}, writes);

    if (s.fixedCostPrice) return;
    ValueList costs({ValueType::Text, ValueType::Text, ValueType::Number});
    for (size_t at = 0; at < replayed.size(); ++at) {
      const ReplayStart& start = starts[replayed[at]];
      if (setsWarehouseCost(start.flag, costRewritten[at])) costs.add({start.goods, start.warehouse, state[at].cost});
    }
    costs.forChunks([&](const QString& table, const db::Params& params, bool full) {
      chunkExec(db, QString::fromLatin1(kSetWarehouseCosts).arg(table), params, full);
    });
  });
}

namespace {

// The pair's opening row and the goods' cost (first column 0), its history
// from the date on (1, as kRows from the second column) and the goods'
// stock rows by warehouse and id (2: ck_sn, kc_cbj, kc_zsl), read in one
// round trip.
constexpr auto kHistoryWithOpening =
    "SELECT 0, o.id, NULL, o.gl_kc, o.gl_pjjj, o.gl_kczje, "
    "(SELECT g.g_pjjj FROM qmx_goods g WHERE g.g_sn=? LIMIT 1), NULL, NULL, NULL, NULL, '' "
    "FROM (SELECT 1 AS one) d LEFT JOIN qmx_goodslist o ON o.id=(SELECT x.id FROM qmx_goodslist x WHERE "
    "x.g_sn=? AND x.ck_sn=? AND x.gl_kdrq<? ORDER BY x.gl_kdrq DESC, x.id DESC LIMIT 1) "
    "UNION ALL "
    "SELECT 1, id, gl_flag, gl_sl, gl_je, gl_dj, gl_sqsl, gl_sqje, gl_pjjj, gl_kc, gl_kczje, gl_kdrq "
    "FROM qmx_goodslist WHERE g_sn=? AND ck_sn=? AND gl_kdrq>=? "
    "UNION ALL "
    "SELECT 2, id, ck_sn, kc_cbj, kc_zsl, NULL, NULL, NULL, NULL, NULL, NULL, ck_sn FROM qmx_kcsp WHERE g_sn=? "
    "ORDER BY 1, 12, 2";

}  // namespace

RecomputedHistory recomputeHistory(db::Database& db, const QString& goods, const QString& warehouse,
                                   const QString& date, const LedgerSettings& s) {
  RecomputedHistory out;
  const auto replay = [&] {
    const auto rs = db::Prepared(db, kHistoryWithOpening)
                        .query({goods, goods, warehouse, date, goods, warehouse, date, goods});
    RunningStock state;
    std::vector<db::RowValues> writes;
    bool costRewritten = false;
    for (const auto& r : rs.rows) {
      const int part = r[0].toInt();
      if (part == 1) {
        foldRow(state, r, 1, s, writes, costRewritten, ReplayMode::Recompute);
      } else if (part == 2) {
        out.stockRows.push_back({!r[2].isNull() && r[2].toString() == warehouse, r[3], r[4]});
      } else {
        if (!r[1].isNull())
          state = {num(r[3]), num(r[5]), num(r[4])};
        else
          state.cost = num(r[6]);
        out.goodsCost = r[6];
      }
    }
    db::updateById(db, "qmx_goodslist", {"gl_sqsl", "gl_sqje", "gl_pjjj", "gl_kc", "gl_kczje"}, writes);
    out.cost = state.cost;
  };
  // Inside the caller's transaction without a savepoint of its own: on the
  // server that would be two more round trips for every pair.
  if (db.inTransaction())
    replay();
  else
    db::inTransaction(db, replay);
  return out;
}

bool RecomputedHistory::warehouseCostIs(double value) const {
  bool any = false;
  for (const StockRow& r : stockRows) {
    if (!r.ofPair) continue;
    if (!same(r.cost, value)) return false;
    any = true;
  }
  return any;
}

std::pair<double, double> RecomputedHistory::book(std::optional<double> pairCost) const {
  // Empty values drop out as they do from the engine's sums.
  double value = 0, stock = 0;
  for (const StockRow& r : stockRows) {
    if (r.book.isNull()) continue;
    const double b = r.book.toDouble();
    stock += b;
    if (r.ofPair && pairCost)
      value += *pairCost * b;
    else if (!r.cost.isNull())
      value += r.cost.toDouble() * b;
  }
  return {value, stock};
}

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
  if (emptyOrZero(value)) {
    const auto stock = db.query(kWarehouseCost, {goodsSn, warehouseSn});
    if (!stock.empty()) value = stock.rows[0][0];
    // A stock row with an empty cost counts as nothing; with 0 it is 0.
    if (value.isNull() || value.toString().isEmpty()) value = goods.empty() ? QVariant() : goods.rows[0][2];
  }
  return roundTo(num(value), s.amountDecimals);
}

}  // namespace

double costPrice(db::Database& db, const QString& goodsSn, const QString& warehouseSn, const QString& date,
                 const LedgerSettings& s) {
  const auto goods = db.query(kFixedCost, {goodsSn});
  if (const auto fixed = fixedCost(goods, s)) return *fixed;
  QVariant value;
  if (!s.fixedCostPrice)
    value = firstFound(db, {{kLatestUpTo, {goodsSn, warehouseSn, date}}, {kEarliestAfter, {goodsSn, warehouseSn, date}}});
  return finish(db, value, goods, goodsSn, warehouseSn, s);
}

double costPriceBefore(db::Database& db, const QString& goodsSn, const QString& warehouseSn, const QString& date,
                       qint64 rowId, const LedgerSettings& s) {
  const auto goods = db.query(kFixedCost, {goodsSn});
  if (const auto fixed = fixedCost(goods, s)) return *fixed;
  const db::Params gwd{goodsSn, warehouseSn, date};
  const QVariant value = firstFound(db, {{kSameDayBefore, {goodsSn, warehouseSn, date, rowId}},
                                         {kEarlierNotOpening, gwd},
                                         {kEarlier, gwd},
                                         {kLatestUpTo, gwd},
                                         {kEarliestAfter, gwd}});
  return finish(db, value, goods, goodsSn, warehouseSn, s);
}

}  // namespace posting
