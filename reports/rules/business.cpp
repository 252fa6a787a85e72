/*
 * Builds the grouped SQL behind a page of business figures and a table each per day and per month.
 * The summary path has four builders; businessSummaryStatements lists their statements in a fixed
 * order, and businessSummary runs them and reads each result by that position. The daily and
 * monthly builders hand their statement to the caller instead. Conditions are appended to a WHERE
 * that is already open, so bound values must be added in the order of their question marks. The
 * section links at the end are a static table checked against the operator's rights.
 */
#include "reports/rules/business.h"

#include "core/db/dialect.h"
#include "core/documents/documents.h"
#include "core/services/rights.h"
#include "coreui/stats/rules/conditions.h"
#include "platform/base/rounding.h"

namespace reports {

namespace {

// The kinds of the page's document figures, in the order of the union.
const QStringList& documentPrefixes() {
  // The order is tied to the figures array in businessSummary: index 0 is purchases there, index 6
  // overflows. Each prefix must also exist in the document registry, since documentsStatement
  // dereferences the lookup's result.
  static const QStringList p = {"CJ", "CT", "XS", "XT", "DB", "BS", "BY"};
  return p;
}

stats::Filters period(const QDate& from, const QDate& to) {
  stats::Filters f;
  f.from = from;
  f.to = to;
  return f;
}

// Per kind one branch: its audited headers of the period with their lines
// joined once; a header without lines still counts.
db::Statement documentsStatement(const db::Database& db, const QDate& from, const QDate& to, const QString& warehouse) {
  // Without GROUP BY each branch returns exactly one row, so a kind with no documents in the
  // period still comes back with count 0 and, through coalesce, zero sums.
  db::Statement s;
  for (const QString& prefix : documentPrefixes()) {
    const documents::TDocKind& k = *documents::kindByPrefix(prefix);
    const documents::Header& h = k.header;
    // The join repeats a header once per line, so documents are counted by distinct id: a header
    // with three lines adds 1 to n while its three quantities are summed.
    const documents::Lines& l = k.lines;
    if (!s.sql.isEmpty()) s.add(QStringLiteral(" UNION ALL "));
    // The prefix is the program's own constant.
    s.add("SELECT '" + prefix + "' AS kind, count(DISTINCT h.id) AS n, coalesce(sum(l." + l.quantity + "),0) AS sl, " +
              "coalesce(" + stats::sumOnce(db, "l." + l.total) + ",0) AS je FROM " + h.table + " h LEFT JOIN " +
              l.table + " l ON l." + l.number + "=h." + h.number + " WHERE h." + h.status + "=1");
    stats::matchDates(s, "h." + h.date, period(from, to));
    if (!warehouse.isEmpty()) s.add(" AND h." + h.warehouse + "=?", {warehouse});
  }
  return s;
}

// Takes no dates, as it reads the stock as it is now. A null g_jy counts as 0 and stays in. The
// value is multiplied per row before summing: 10 at 2.5 and 4 at 3 give 37.
db::Statement stockStatement(const db::Database& db, const QString& warehouse) {
  db::Statement s{"SELECT coalesce(sum(s.kc_sl),0) AS sl, coalesce(" + stats::sumOnce(db, "s.kc_sl*s.kc_cbj") +
                      ",0) AS je FROM qmx_kcsp s JOIN qmx_goods g ON g.g_sn=s.g_sn WHERE coalesce(g.g_jy,0)=0 "
                      "AND s.g_sn<>?",
                  {documents::kPlaceholderGoods}};
  if (!warehouse.isEmpty()) s.add(QStringLiteral(" AND s.ck_sn=?"), {warehouse});
  return s;
}

// Suppliers' and customers' rows side by side, each joined only to its
// own partner table, so that a disabled partner's rows drop out.
db::Statement partnerStatement(const db::Database& db, const QDate& from, const QDate& to) {
  // A row of the other type adds 0 instead of being filtered out, so one pass serves both sides.
  // Type and column go into the SQL text unbound, so pass constants.
  const auto sumOf = [&db](const QString& type, const QString& column) {
    return "coalesce(" + stats::sumOnce(db, "CASE WHEN y.k_type='" + type + "' THEN y." + column + " ELSE 0 END") + ",0)";
  };
  // The two counts take FK and SK rows alone, the four sums every row of their side. The IS NOT
  // NULL tests are needed because both joins are outer: a missing partner has a null forbid flag,
  // which coalesce turns into 0 and would let through.
  db::Statement s{"SELECT coalesce(sum(CASE WHEN y.k_type='ghs' AND y.k_djlx='FK' THEN 1 ELSE 0 END),0) AS ghsds, " +
                      sumOf("ghs", "k_yfje") + " AS yfghs, " + sumOf("ghs", "k_sfje") + " AS sfghs, " +
                      "coalesce(sum(CASE WHEN y.k_type='kh' AND y.k_djlx='SK' THEN 1 ELSE 0 END),0) AS khds, " +
                      sumOf("kh", "k_yfje") + " AS yskh, " + sumOf("kh", "k_sfje") + " AS sskh " +
                      "FROM qmx_ysyfk y LEFT JOIN qmx_ghsxx g ON y.k_type='ghs' AND g.ghs_sn=y.k_ghskh "
                      "LEFT JOIN qmx_khxx c ON y.k_type='kh' AND c.kh_sn=y.k_ghskh "
                      "WHERE ((y.k_type='ghs' AND coalesce(g.ghs_forbid,0)=0 AND g.ghs_sn IS NOT NULL) OR "
                      "(y.k_type='kh' AND coalesce(c.kh_forbid,0)=0 AND c.kh_sn IS NOT NULL))",
                  {}};
  stats::matchDates(s, QStringLiteral("y.k_rq"), period(from, to));
  return s;
}

db::Statement profitStatement(const db::Database& db, const QDate& from, const QDate& to, const QString& warehouse) {
  // The rate comes from the two totals and is not averaged over lines: profits of 10 and 30 on
  // totals of 100 each give 20 percent. Its base is gl_zje, whereas businessDaily uses gl_je.
  db::Statement s{"SELECT coalesce(" + stats::sumOnce(db, QStringLiteral("l.gl_zcb")) + ",0) AS zcb, coalesce(" +
                      stats::sumOnce(db, QStringLiteral("l.gl_lr")) + ",0) AS lr, " +
                      stats::percent(db, QStringLiteral("sum(l.gl_lr)"), QStringLiteral("sum(l.gl_zje)")) +
                      " AS lrl FROM qmx_goodslist l WHERE l.gl_flag IN ('xs','xt')",
                  {}};
  stats::matchDates(s, QStringLiteral("l.gl_kdrq"), period(from, to));
  if (!warehouse.isEmpty()) s.add(QStringLiteral(" AND l.ck_sn=?"), {warehouse});
  return s;
}

// A sum of the column over the rows of the kinds, 0 over the others.
QString sumWhen(const db::Database& db, const QString& kinds, const QString& expr) {
  return stats::sumOnce(db, "CASE WHEN l.gl_flag IN (" + kinds + ") THEN " + expr + " ELSE 0 END");
}

const QString kPurchases = QStringLiteral("'cj','ct'");
const QString kSales = QStringLiteral("'xs','xt'");

}  // namespace

QList<db::Statement> businessSummaryStatements(const db::Database& db, const QDate& from, const QDate& to,
                                               const QString& warehouse) {
  return {documentsStatement(db, from, to, warehouse), stockStatement(db, warehouse), partnerStatement(db, from, to),
          profitStatement(db, from, to, warehouse)};
}

BusinessSummary businessSummary(db::Database& db, const QDate& from, const QDate& to, const QString& warehouse,
                                int totalDecimals) {
  const QList<db::Statement> s = businessSummaryStatements(db, from, to, warehouse);
  BusinessSummary r;
  const db::ResultSet docs = db.query(s[0]);
  // Lined up with documentPrefixes. A row's kind selects the member to fill, so the order in which
  // the union's rows arrive does not matter.
  DocumentFigures* figures[] = {&r.purchases, &r.purchaseReturns, &r.sales,    &r.customerReturns,
                                &r.transfers, &r.losses,          &r.overflows};
  for (int i = 0; i < docs.size(); ++i) {
    const int at = int(documentPrefixes().indexOf(docs.text(i, "kind")));
    if (at < 0) continue;
    figures[at]->count = docs.value(i, "n").toLongLong();
    figures[at]->qty = docs.number(i, "sl");
    figures[at]->amount = docs.number(i, "je");
  }
  // This statement and the two after it are aggregates without GROUP BY, so row 0 exists even when
  // nothing matched.
  const db::ResultSet stock = db.query(s[1]);
  r.stockQty = stock.number(0, "sl");
  r.stockValue = roundTo(stock.number(0, "je"), totalDecimals);
  const db::ResultSet money = db.query(s[2]);
  r.supplierPayments = money.value(0, "ghsds").toLongLong();
  r.owedToSuppliers = money.number(0, "yfghs");
  r.paidToSuppliers = money.number(0, "sfghs");
  r.customerReceipts = money.value(0, "khds").toLongLong();
  r.owedByCustomers = money.number(0, "yskh");
  r.paidByCustomers = money.number(0, "sskh");
  const db::ResultSet profit = db.query(s[3]);
  r.salesCost = profit.number(0, "zcb");
  r.salesProfit = profit.number(0, "lr");
  r.profitRate = profit.number(0, "lrl");
  return r;
}

db::Statement businessDaily(const db::Database& db, const QDate& from, const QDate& to) {
  // The period's rows of the four kinds summed per day and kind in one
  // pass (plain sums the date index serves), then the sides told apart on
  // those few rows, rounded once; the sales cost and margin on the day's sums.
  const auto side = [&db](const QString& kinds, const QString& column) {
    return stats::sumOnce(db, "CASE WHEN k.gl_flag IN (" + kinds + ") THEN k." + column + " ELSE 0 END");
  };
  // The innermost query leaves at most four rows per day, one per kind; the middle one folds them
  // into one row per day; the outer one derives cost and margin. With xsje 200 and xslr 50, xscb
  // is 150 and lrl is 25.
  db::Statement s{"SELECT d.*, " + db::sql::roundTo(db, QStringLiteral("d.xsje-d.xslr"), 6) + " AS xscb, " +
                      stats::percent(db, QStringLiteral("d.xslr"), QStringLiteral("d.xsje")) +
                      " AS lrl FROM (SELECT k.gl_kdrq, " + side(kPurchases, QStringLiteral("sl")) + " AS cgsl, " +
                      side(kPurchases, QStringLiteral("je")) + " AS cgje, " +
                      side(kPurchases, QStringLiteral("taxje")) + " AS cgtaxje, " +
                      side(kPurchases, QStringLiteral("zje")) + " AS cgzje, " + side(kSales, QStringLiteral("sl")) +
                      " AS xssl, " + side(kSales, QStringLiteral("je")) + " AS xsje, " +
                      side(kSales, QStringLiteral("taxje")) + " AS xstaxje, " + side(kSales, QStringLiteral("zje")) +
                      " AS xszje, " + side(kSales, QStringLiteral("lr")) +
                      " AS xslr FROM (SELECT l.gl_kdrq, l.gl_flag, sum(l.gl_sl) AS sl, sum(l.gl_je) AS je, "
                      "sum(l.gl_taxje) AS taxje, sum(l.gl_zje) AS zje, sum(l.gl_lr) AS lr FROM qmx_goodslist l "
                      "WHERE l.gl_flag IN (" + kPurchases + "," + kSales + ")",
                  {}};
  // Both filters belong to the innermost WHERE, so they must be added before the text that groups
  // and closes that query.
  stats::matchDates(s, QStringLiteral("l.gl_kdrq"), period(from, to));
  stats::bindWarehouses(s, QStringLiteral("l.ck_sn"));
  s.add(QStringLiteral(" GROUP BY l.gl_kdrq, l.gl_flag) k GROUP BY k.gl_kdrq) d ORDER BY d.gl_kdrq"));
  return s;
}

// Months compare correctly as text because yyyy-MM sorts in calendar order. The stock side leads a
// LEFT JOIN, so a month with stock but no ledger rows gets zeros from the outer coalesce calls.
// The margin is 0 unless xsje3 is above 0; with xslr 45 and xsje3 300 it is 15.
db::Statement businessMonthly(const db::Database& db, const QString& fromMonth, const QString& toMonth) {
  // The month rows and the ledger are each aggregated per month first and
  // then joined, never row to row.
  db::Statement s{"SELECT m.js_rq, m.sl, m.zje, coalesce(g.cgsl,0) AS cgsl, coalesce(g.cgje,0) AS cgje, "
                  "coalesce(g.cgje3,0) AS cgje3, coalesce(g.cgtaxje3,0) AS cgtaxje3, coalesce(g.xssl,0) AS xssl, "
                  "coalesce(g.xsje,0) AS xsje, coalesce(g.xslr,0) AS xslr, coalesce(g.xscb,0) AS xscb, "
                  "coalesce(g.xsje3,0) AS xsje3, coalesce(g.xstaxje3,0) AS xstaxje3, "
                  "CASE WHEN coalesce(g.xsje3,0)>0 THEN " +
                      db::sql::roundTo(db, QStringLiteral("g.xslr*100.0/g.xsje3"), 2) +
                      " ELSE 0 END AS lrl FROM (SELECT k.js_rq, sum(k.js_sl) AS sl, " +
                      db::sql::roundTo(db, QStringLiteral("sum(k.js_zje)"), 2) +
                      " AS zje FROM qmx_kcjs k JOIN qmx_ckxx w ON w.ck_sn=k.ck_sn WHERE k.js_rq>=? AND k.js_rq<=?",
                  {fromMonth, toMonth}};
  // The warehouse limit is applied here to the stock rows and again below to the ledger rows; with
  // one missing, a month's two halves would cover different warehouses.
  stats::bindWarehouses(s, QStringLiteral("k.ck_sn"));
  s.add(" GROUP BY k.js_rq) m LEFT JOIN (SELECT substr(l.gl_kdrq,1,7) AS mon, " +
        sumWhen(db, kPurchases, QStringLiteral("l.gl_sl")) + " AS cgsl, " +
        sumWhen(db, kPurchases, QStringLiteral("l.gl_zje")) + " AS cgje, " +
        sumWhen(db, kPurchases, QStringLiteral("l.gl_je")) + " AS cgje3, " +
        sumWhen(db, kPurchases, QStringLiteral("l.gl_taxje")) + " AS cgtaxje3, " +
        sumWhen(db, kSales, QStringLiteral("l.gl_sl")) + " AS xssl, " +
        sumWhen(db, kSales, QStringLiteral("l.gl_zje")) + " AS xsje, " +
        sumWhen(db, kSales, QStringLiteral("l.gl_lr")) + " AS xslr, " +
        sumWhen(db, kSales, QStringLiteral("l.gl_je-l.gl_lr")) + " AS xscb, " +
        sumWhen(db, kSales, QStringLiteral("l.gl_je")) + " AS xsje3, " +
        sumWhen(db, kSales, QStringLiteral("l.gl_taxje")) + " AS xstaxje3 " +
        "FROM qmx_goodslist l WHERE l.gl_flag IN (" + kPurchases + "," + kSales +
        ") AND EXISTS (SELECT 1 FROM qmx_ckxx c WHERE c.ck_sn=l.ck_sn)");
  // The months as a range of days, so that the date index serves.
  const QDate first = QDate::fromString(fromMonth + QStringLiteral("-01"), QStringLiteral("yyyy-MM-dd"));
  // The last day is found by going one month on and one day back: 2024-02 gives 2024-02-01, then
  // 2024-03-01, then 2024-02-29.
  const QDate last = QDate::fromString(toMonth + QStringLiteral("-01"), QStringLiteral("yyyy-MM-dd"));
  if (first.isValid() && last.isValid()) {
    stats::matchDates(s, QStringLiteral("l.gl_kdrq"), period(first, last.addMonths(1).addDays(-1)));
  } else {
    // Month texts that do not form a valid date still work as a plain text comparison on the first
    // seven characters.
    s.add(QStringLiteral(" AND substr(l.gl_kdrq,1,7)>=? AND substr(l.gl_kdrq,1,7)<=?"), {fromMonth, toMonth});
  }
  stats::bindWarehouses(s, QStringLiteral("l.ck_sn"));
  s.add(QStringLiteral(" GROUP BY substr(l.gl_kdrq,1,7)) g ON g.mon=m.js_rq ORDER BY m.js_rq DESC"));
  return s;
}

const QList<BusinessLink>& businessLinks() {
  // Built once and kept for the program's life, so businessLink can return pointers into it. The
  // title is the lookup key and is compared exactly; an unknown one gives null.
  static const QList<BusinessLink> links = {
      {QStringLiteral("采购情况"), QStringLiteral("TF_Spcgtj"), QStringLiteral("tjgl"), {2}, QStringLiteral("商品采购统计")},
      {QStringLiteral("销售情况"), QStringLiteral("TF_Spxstj"), QStringLiteral("tjgl"), {5}, QStringLiteral("商品销售统计")},
      {QStringLiteral("库存调拨情况"), QStringLiteral("TF_Kcdb"), QStringLiteral("kcgl"), {1, 8, 12},
       QStringLiteral("库存调拨")},
      {QStringLiteral("报损报溢情况"), QStringLiteral("TF_Bsby"), QStringLiteral("kcgl"), {3, 10, 14},
       QStringLiteral("库存报损报溢")},
      {QStringLiteral("库存状况"), QStringLiteral("TF_Kccx"), QStringLiteral("tjgl"), {7}, QStringLiteral("库存变动查询")},
      {QStringLiteral("付款收款情况"), QStringLiteral("TF_Cwbb"), QStringLiteral("rcgl"), {9}, QStringLiteral("财务报表")},
      {QStringLiteral("财务分析"), QStringLiteral("TF_Spxsph"), QStringLiteral("tjgl"), {10}, QStringLiteral("商品销售排行")},
  };
  return links;
}

const BusinessLink* businessLink(const QString& title) {
  for (const BusinessLink& l : businessLinks())
    if (l.title == title) return &l;
  return nullptr;
}

// One granted position is enough: for {1, 8, 12} a right at 8 ends the search. An empty list
// grants nothing.
bool mayOpen(db::Database& db, const BusinessLink& link) {
  for (int position : link.rights)
    if (hasRight(db, link.module, position)) return true;
  return false;
}

}  // namespace reports
