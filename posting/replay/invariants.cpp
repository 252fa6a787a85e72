/*
 * Reads the goods ledger, the stock tables, the journal and the invoice ledger, works out stored
 * figures again from the figures they follow from and adds a text line for each that differs; it
 * writes nothing to the database. Three checks run in turn and add to one shared result. The goods
 * check takes one history at a time and starts each step from the stored values of the row before,
 * so one wrong row does not mark all the later ones. The balance checks carry their own computed
 * sum instead. Both ways depend on the order the queries give.
 */
#include "posting/replay/invariants.h"

#include <cmath>
#include <map>

#include "core/schema/ledger_tables.h"
#include "platform/base/rounding.h"

#include "posting/ledgers/avgcost.h"
#include "core/documents/documents.h"

namespace posting {

namespace {

// NULL counts as 0, so an empty amount adds nothing and an empty balance agrees with a computed 0.
double num(const QVariant& v) { return v.isNull() ? 0.0 : v.toDouble(); }
// The slack grows with the figures: near 0 it is about 0.000001, at 1000000 it is 0.001001. Sums
// of doubles differ in their last digits, so an exact comparison would report rows that agree.
bool near(double a, double b) { return std::fabs(a - b) <= 1e-6 + 1e-9 * std::max(std::fabs(a), std::fabs(b)); }
// Fifteen significant digits, because the default of six would print 1234567.1 and 1234567.2 alike
// in a fault line.
QString n(double v) { return QString::number(v, 'g', 15); }

// The condition also drops rows whose g_sn is NULL, while rows with a NULL ck_sn form a history of
// their own.
constexpr auto kHistories =
    "SELECT DISTINCT g_sn, ck_sn FROM qmx_goodslist WHERE g_sn<>? ORDER BY g_sn ASC NULLS FIRST, ck_sn ASC NULLS FIRST";
// One history at a time, so that a large shop's ledger is never held whole.
// %1: the hand-correction mark, or 0 in a file made before it.
constexpr auto kHistory =
    "SELECT id, g_sn, ck_sn, gl_kdrq, gl_flag, gl_sl, gl_je, gl_dj, gl_sqsl, gl_sqje, gl_pjjj, gl_kc, gl_kczje, %1 "
    "FROM qmx_goodslist WHERE g_sn=? AND ck_sn=? ORDER BY gl_kdrq ASC NULLS FIRST, id ASC";
// In SQL ck_sn=? is not true for NULL, so a history without a warehouse needs its own statement.
// Its columns must stay in the order of kHistory, as both results are read by position.
constexpr auto kHistoryNullWarehouse =
    "SELECT id, g_sn, ck_sn, gl_kdrq, gl_flag, gl_sl, gl_je, gl_dj, gl_sqsl, gl_sqje, gl_pjjj, gl_kc, gl_kczje, %1 "
    "FROM qmx_goodslist WHERE g_sn=? AND ck_sn IS NULL ORDER BY gl_kdrq ASC NULLS FIRST, id ASC";
constexpr auto kWarehouseCosts = "SELECT g_sn, ck_sn, kc_cbj FROM qmx_kcsp WHERE g_sn<>?";

struct Ledger {
  qint64 id;
  QString goods, warehouse, date, flag;
  // Filled by position from gl_sl, gl_je, gl_dj, gl_sqsl, gl_sqje, gl_pjjj, gl_kc and gl_kczje, in
  // that order; moving a member or a column means moving the other too.
  double q, a, d, sq, sj, p, k, v;
  bool corrected;  // its cost was corrected by hand
};

// Needs at least one row, all of one goods and warehouse and in ledger order: the newest is taken
// from the back, and each row is judged by the one before it.
void checkGoodsHistory(const std::vector<Ledger>& rows, const std::map<std::pair<QString, QString>, double>& kcCbj,
                       const LedgerSettings& s, QStringList& faults) {
  const Ledger& newest = rows.back();
  const QString where = QStringLiteral("goods %1 warehouse %2").arg(newest.goods, newest.warehouse);
  const auto stock = kcCbj.find({newest.goods, newest.warehouse});
  // Tells only that the warehouse's cost equals the newest row's, which is also so when nobody
  // corrected anything.
  const bool costByHand = stock != kcCbj.end() && near(stock->second, newest.p);
  bool anyCostRow = false;
  RunningStock before;
  for (size_t i = 0; i < rows.size(); ++i) {
    const Ledger& r = rows[i];
    // The opening cost of a history is the goods' average cost of its day,
    // which is not kept; the first row shows it.
    if (i == 0) before = {0, 0, r.p};
    const RunningStock after = replayStep(before, r.flag, r.q, r.a, r.d, s);
    const QString row = QStringLiteral("qmx_goodslist id %1 (%2, %3 %4)").arg(r.id).arg(where, r.date, r.flag);
    if (!near(r.sq, before.qty) || !near(r.sj, before.value))
      faults << row + QStringLiteral(": gl_sqsl/gl_sqje %1/%2, the row before leaves %3/%4")
                          .arg(n(r.sq), n(r.sj), n(before.qty), n(before.value));
    if (!near(r.k, after.qty))
      faults << row + QStringLiteral(": gl_kc %1, expected %2").arg(n(r.k), n(after.qty));
    // Opening rows re-base the cost, and so does a hand correction wherever
    // it stands: the rows after it replay from its values. A file corrected
    // before corrections were marked shows one only on its newest row,
    // together with the warehouse's cost.
    const bool rebased =
        r.flag == QLatin1String("qc") || r.corrected || (i + 1 == rows.size() && costByHand);
    // On a re-based row the stored cost is its own expectation, so the next comparison can fail
    // only on the other rows.
    const double cost = rebased ? r.p : after.cost;
    if (!near(r.p, cost)) faults << row + QStringLiteral(": gl_pjjj %1, expected %2").arg(n(r.p), n(cost));
    // The correction writes the value unrounded; the replay rounds it.
    const double value = r.k == 0 ? 0.0 : roundTo(r.p * r.k, s.valueDecimals);
    // A re-based row may hold either form of its value: with a cost of 1.234, a stock of 3 and two
    // value decimals, both 3.70 and 3.702 pass. Other rows must match the replayed value.
    if (rebased ? !near(r.v, value) && !near(r.v, r.p * r.k) : !near(r.v, after.value))
      faults << row + QStringLiteral(": gl_kczje %1, expected %2").arg(n(r.v), n(rebased ? value : after.value));
    if (isCostRow(r.flag, r.q)) anyCostRow = true;
    // Continues from the stored values, not from the replayed ones, which keeps a fault to its own
    // row and the one after it.
    before = {r.k, r.v, r.p};
  }
  // Without a cost row in the history, or without a stock row for the pair, there is no warehouse
  // cost that has to follow the ledger.
  if (s.fixedCostPrice || !anyCostRow || stock == kcCbj.end()) return;
  if (!near(stock->second, newest.p))
    faults << QStringLiteral("qmx_kcsp %1: kc_cbj %2, the ledger's cost is %3").arg(where, n(stock->second), n(newest.p));
}

void checkGoodsLedger(db::Database& db, const LedgerSettings& s, LedgerCheck& out) {
  std::map<std::pair<QString, QString>, double> kcCbj;
  // A NULL ck_sn becomes an empty text here and in the ledger rows alike, so the two still meet in
  // the map.
  for (const auto& r : db.query(kWarehouseCosts, {documents::kPlaceholderGoods}).rows)
    kcCbj[{r[0].toString(), r[1].toString()}] = num(r[2]);
  const QString mark = db.columns(QStringLiteral("qmx_goodslist")).contains(schema::kCostCorrected, Qt::CaseInsensitive)
                           ? QStringLiteral("coalesce(%1,0)").arg(schema::kCostCorrected)
                           : QStringLiteral("0");
  const QString history = QString::fromLatin1(kHistory).arg(mark);
  const QString historyNullWarehouse = QString::fromLatin1(kHistoryNullWarehouse).arg(mark);
  for (const auto& pair : db.query(kHistories, {documents::kPlaceholderGoods}).rows) {
    const auto rs = pair[1].isNull() ? db.query(historyNullWarehouse, {pair[0]}) : db.query(history, {pair[0], pair[1]});
    out.goodsLedgerRows += rs.size();
    std::vector<Ledger> rows;
    rows.reserve(rs.size());
    for (const auto& r : rs.rows)
      rows.push_back({r[0].toLongLong(), r[1].toString(), r[2].toString(), r[3].toString(), r[4].toString(),
                      num(r[5]), num(r[6]), num(r[7]), num(r[8]), num(r[9]), num(r[10]), num(r[11]), num(r[12]),
                      num(r[13]) != 0});
    if (!rows.empty()) checkGoodsHistory(rows, kcCbj, s, out.faults);
  }
}

// The counts tell goods without rows from goods whose rows add up to 0: a sum over no rows is
// NULL, which num also turns into 0.
constexpr auto kGoodsStock =
    "SELECT g.g_sn, g.g_kc, (SELECT sum(k.kc_sl) FROM qmx_kcsp k WHERE k.g_sn=g.g_sn), "
    "(SELECT count(*) FROM qmx_kcsp k WHERE k.g_sn=g.g_sn), "
    "(SELECT sum(t.t_sl) FROM qmx_tkc t WHERE t.g_sn=g.g_sn), "
    "(SELECT count(*) FROM qmx_tkc t WHERE t.g_sn=g.g_sn) FROM qmx_goods g WHERE g.g_sn<>? ORDER BY g.id";
// EXISTS asks for cells of the goods in any warehouse. Once there are some, a warehouse with kc_sl
// 5 and no cells of its own is compared with 0 and reported.
constexpr auto kWarehouseStock =
    "SELECT k.g_sn, k.ck_sn, k.kc_sl, (SELECT sum(t.t_sl) FROM qmx_tkc t WHERE t.g_sn=k.g_sn AND t.ck_sn=k.ck_sn) "
    "FROM qmx_kcsp k WHERE k.g_sn<>? AND EXISTS (SELECT 1 FROM qmx_tkc t WHERE t.g_sn=k.g_sn) ORDER BY k.id";

void checkStock(db::Database& db, LedgerCheck& out) {
  for (const auto& r : db.query(kGoodsStock, {documents::kPlaceholderGoods}).rows) {
    const QString goods = r[0].toString();
    const double gkc = num(r[1]);
    if (r[3].toInt() > 0 && !near(gkc, num(r[2])))
      out.faults << QStringLiteral("qmx_goods %1: g_kc %2, the stock rows sum to %3").arg(goods, n(gkc), n(num(r[2])));
    // With no stock rows the book stock has to be 0; with rows of 5 and 3 the comparison above
    // expects 8.
    if (r[3].toInt() == 0 && !near(gkc, 0))
      out.faults << QStringLiteral("qmx_goods %1: g_kc %2 without any stock row").arg(goods, n(gkc));
    if (r[5].toInt() > 0 && !near(gkc, num(r[4])))
      out.faults << QStringLiteral("qmx_goods %1: g_kc %2, the colour-and-size stock sums to %3")
                        .arg(goods, n(gkc), n(num(r[4])));
  }
  for (const auto& r : db.query(kWarehouseStock, {documents::kPlaceholderGoods}).rows)
    if (!near(num(r[2]), num(r[3])))
      out.faults << QStringLiteral("qmx_kcsp goods %1 warehouse %2: kc_sl %3, the colour-and-size stock sums to %4")
                        .arg(r[0].toString(), r[1].toString(), n(num(r[2])), n(num(r[3])));
}

// The running sum needs each account's rows together and by date, the id settling rows of the same
// date. Rows not audited are left out and add nothing.
constexpr auto kJournal =
    "SELECT id, xj_kmmc, xj_je, xj_ljje FROM qmx_xjyh WHERE xj_chk='1' "
    "ORDER BY xj_kmmc ASC NULLS FIRST, xj_rq ASC NULLS FIRST, id ASC";
constexpr auto kInvoices =
    "SELECT id, fp_ghskh, fp_type, fp_qcje, fp_yfje, fp_kpje, fp_ljje FROM qmx_fpdjb WHERE fp_check=1 "
    "ORDER BY fp_ghskh ASC NULLS FIRST, fp_type ASC NULLS FIRST, fp_rq ASC NULLS FIRST, id ASC";

void checkBalances(db::Database& db, LedgerCheck& out) {
  const auto journal = db.query(kJournal);
  out.journalRows = journal.size();
  QString account;
  double balance = 0;
  for (int i = 0; i < journal.size(); ++i) {
    const auto& r = journal.rows[i];
    if (i == 0 || r[1].toString() != account) {
      account = r[1].toString();
      balance = 0;
    }
    balance += num(r[2]);
    if (!near(num(r[3]), balance))
      out.faults << QStringLiteral("qmx_xjyh id %1 (account %2): xj_ljje %3, the running sum is %4")
                        .arg(r[0].toString(), account, n(num(r[3])), n(balance));
  }
  const auto invoices = db.query(kInvoices);
  out.invoiceRows = invoices.size();
  QString partner;
  for (int i = 0; i < invoices.size(); ++i) {
    const auto& r = invoices.rows[i];
    // The sum starts anew for each pair of fp_ghskh and fp_type, so one partner can have several
    // separate balances.
    const QString key = r[1].toString() + "/" + r[2].toString();
    if (i == 0 || key != partner) {
      partner = key;
      balance = 0;
    }
    // fp_qcje is added on each row that has one, not only on the first. A first row with 100, 50
    // and 30 gives 100 + 0 + 50 - 30 = 120; a second with 0, 20 and 50 gives 90.
    balance = num(r[3]) + balance + num(r[4]) - num(r[5]);
    if (!near(num(r[6]), balance))
      out.faults << QStringLiteral("qmx_fpdjb id %1 (partner %2): fp_ljje %3, the running sum is %4")
                        .arg(r[0].toString(), partner, n(num(r[6])), n(balance));
  }
}

}  // namespace

// A fault in one check does not stop the next, so one run lists the disagreements of all three.
LedgerCheck checkLedgers(db::Database& db, const LedgerSettings& settings) {
  LedgerCheck out;
  checkGoodsLedger(db, settings, out);
  checkStock(db, out);
  checkBalances(db, out);
  return out;
}

}  // namespace posting
