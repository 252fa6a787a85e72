/*
 * Builds the SQL of the sales statistics as statements whose text and bound values grow together,
 * left for the caller to run. The placeholders are positional, so a condition has to be added at
 * the point where its question mark belongs in the text, and a subquery stays open until the piece
 * that closes it is added. The condition helpers at the top are shared by the tabs and expect
 * fixed aliases: l for the ledger, g for goods, k for customers. The single-item analysis works
 * differently: it queries the sale and return documents itself, stores its figures per operator in
 * qmx_tempspxf, and singleItemRows reads them back afterwards.
 */
#include "reports/rules/salesstats.h"

#include "core/db/dialect.h"
#include "core/documents/documents.h"
#include "core/services/oplog.h"
#include "platform/base/rounding.h"

namespace reports {

using stats::Filters;

namespace {

// Names as written on the ledger line. They need only alias l, so the key also works in subqueries
// that do not join the goods.
const QStringList kLedgerKey = {QStringLiteral("l.g_sn"), QStringLiteral("l.g_jm"), QStringLiteral("l.g_name"),
                                QStringLiteral("l.gg_name")};
// The goods' current names, for conditions placed where qmx_goods is joined as g.
const QStringList kGoodsKey = {QStringLiteral("g.g_sn"), QStringLiteral("g.g_jm"), QStringLiteral("g.g_name"),
                               QStringLiteral("g.gg_name")};

// Starts with AND, so the text before it must already hold a WHERE condition; that is what the
// WHERE 1=1 in these queries is for.
constexpr auto kSales = " AND l.gl_flag IN ('xs','xt')";
constexpr auto kPurchases = " AND l.gl_flag IN ('cj','ct')";

// Rows of goods no longer on file are not counted.
constexpr auto kLedgerWithGoods = " FROM qmx_goodslist l JOIN qmx_goods g ON g.g_sn=l.g_sn WHERE 1=1";

// The ledger columns of a detail grid, the profit rate over the amount
// before tax of the line.
QString lineColumns(const db::Database& db) {
  // Ends without a FROM: the caller appends kLedgerWithGoods, which also supplies the alias g that
  // the name falls back on when the line has none.
  return "SELECT l.gl_flag, l.gl_djh, l.gl_kdrq, l.ghs_name, l.g_sn, coalesce(l.g_name, g.g_name) AS g_name, "
         "l.dw_name, l.gl_cbj, l.gl_dj, l.gl_sl, l.gl_zcb, l.gl_je, l.gl_tax, l.gl_taxdj, l.gl_taxje, l.gl_zje, "
         "l.gl_lr, " +
         stats::percent(db, QStringLiteral("l.gl_lr"), QStringLiteral("l.gl_je")) +
         " AS lrl, l.u_name, l.ck_name, l.gg_name, l.color_name";
}

// Sums of a partner or ranking row, the rate over the summed amount before tax.
QString salesSums(const db::Database& db) {
  // The rate is taken from the sums, not averaged over lines: profits of 10 on 100 and 90 on 300
  // give 100 over 400, not the mean of 10 and 30 percent.
  return "sum(l.gl_sl) AS xssl, sum(l.gl_je) AS je, sum(l.gl_taxje) AS taxje, sum(l.gl_zcb) AS zcb, "
         "sum(l.gl_zje) AS xsje, sum(l.gl_lr) AS xslr, " +
         stats::percent(db, QStringLiteral("sum(l.gl_lr)"), QStringLiteral("sum(l.gl_je)")) + " AS lrl";
}

// Tab 1's conditions after the kinds: period, key, warehouse, the dialog.
void tabOneConditions(db::Statement& s, const db::Database& db, const Filters& f, const SaleRowFilter& r,
                      bool withClass) {
  stats::matchDates(s, QStringLiteral("l.gl_kdrq"), f);
  // The class is a column of g. A caller whose query reads the ledger alone passes false here and
  // applies the class itself where g is in scope.
  if (withClass) stats::matchClass(s, db, QStringLiteral("g.gc_sn"), f.classPrefix);
  stats::matchKey(s, db, f.key, kLedgerKey);
  // The frame's warehouse is matched by code and the dialog's, further down, by name. When both
  // are set a line has to meet both.
  if (!f.warehouse.isEmpty()) s.add(QStringLiteral(" AND l.ck_sn=?"), {f.warehouse});
  if (!r.customerSn.isEmpty()) s.add(QStringLiteral(" AND l.ghs_sn=?"), {r.customerSn});
  stats::matchKey(s, db, r.customerText, {QStringLiteral("l.ghs_name")});
  if (!r.warehouseName.isEmpty()) s.add(QStringLiteral(" AND l.ck_name=?"), {r.warehouseName});
  if (!r.salesperson.isEmpty()) s.add(QStringLiteral(" AND l.u_name=?"), {r.salesperson});
  // Narrows the pair of kinds that kSales has already put in the statement; AllKinds adds nothing
  // and leaves both.
  if (r.kind == SaleRowFilter::SalesOnly) s.add(QStringLiteral(" AND l.gl_flag='xs'"));
  if (r.kind == SaleRowFilter::ReturnsOnly) s.add(QStringLiteral(" AND l.gl_flag='xt'"));
}

// Period, class and the warehouse binding: the partner tabs' rows.
void partnerConditions(db::Statement& s, const db::Database& db, const Filters& f) {
  // Needs both l and g in scope. The warehouse chosen in f is not read here; the limit comes from
  // bindWarehouses alone.
  stats::matchDates(s, QStringLiteral("l.gl_kdrq"), f);
  stats::matchClass(s, db, QStringLiteral("g.gc_sn"), f.classPrefix);
  stats::bindWarehouses(s, QStringLiteral("l.ck_sn"));
}

void customerFilters(db::Statement& s, const db::Database& db, const PartnerFilter& p) {
  // Needs qmx_khxx joined as k. The text is searched in the customer's own record, not in the name
  // kept on the ledger line, and the type is compared as a code.
  if (!p.partnerSn.isEmpty()) s.add(QStringLiteral(" AND l.ghs_sn=?"), {p.partnerSn});
  stats::matchKey(s, db, p.text, {QStringLiteral("k.kh_name"), QStringLiteral("k.kh_jm")});
  if (!p.area.isEmpty()) s.add(QStringLiteral(" AND k.z_name=?"), {p.area});
  if (!p.type.isEmpty()) s.add(QStringLiteral(" AND k.kt_sn=?"), {p.type});
}

}  // namespace

db::Statement saleLines(const db::Database& db, const Filters& f, const SaleRowFilter& r) {
  // The inner join to goods drops ledger lines whose goods has left qmx_goods, so they are missing
  // from the grid as well as from the sums.
  db::Statement s{lineColumns(db) + kLedgerWithGoods + kSales, {}};
  tabOneConditions(s, db, f, r, true);
  // The id breaks ties between lines of the same date, so the later entry comes first and the
  // order is repeatable.
  s.add(QStringLiteral(" ORDER BY l.gl_kdrq DESC, l.id DESC"));
  return s;
}

namespace {

// Tab 1's rows summed per goods first, the goods joined to the sums after:
// the ledger's period index reads the rows and the join meets each goods
// once. The class, a goods column, is the outer query's condition.
constexpr auto kGoodsSums =
    "sum(l.gl_sl) AS sl, sum(l.gl_je) AS je, sum(l.gl_taxje) AS taxje, sum(l.gl_zcb) AS zcb, "
    "sum(l.gl_zje) AS zje, sum(l.gl_lr) AS lr";

// The caller's columns may use a (the sums per goods), g and the alias its own join brings in. An
// empty groupBy keeps one row per summed goods; otherwise the columns must aggregate a's sums
// again.
db::Statement tabOneSummary(const db::Database& db, const Filters& f, const SaleRowFilter& r, const QString& columns,
                            const QString& join, const QString& groupBy) {
  // The parenthesis opened here is closed by the GROUP BY piece below. Conditions added in between
  // filter ledger lines before they are summed.
  db::Statement s{"SELECT " + columns + " FROM (SELECT l.g_sn, " + kGoodsSums + " FROM qmx_goodslist l WHERE 1=1" +
                      kSales,
                  {}};
  tabOneConditions(s, db, f, r, false);
  // From here on conditions act on finished sums, and only a and the joined tables are visible; l
  // is out of scope.
  s.add(" GROUP BY l.g_sn) a JOIN qmx_goods g ON g.g_sn=a.g_sn " + join + " WHERE 1=1");
  stats::matchClass(s, db, QStringLiteral("g.gc_sn"), f.classPrefix);
  if (!groupBy.isEmpty()) s.add(" GROUP BY " + groupBy);
  return s;
}

}  // namespace

// The sums are already per goods, so no outer grouping is passed. The left join keeps goods whose
// supplier is not on file and shows an empty name for them.
db::Statement goodsSummary(const db::Database& db, const Filters& f, const SaleRowFilter& r) {
  // The supplier recorded on the goods is that of its latest purchase.
  return tabOneSummary(db, f, r,
                       "a.g_sn, g.g_name AS gname, coalesce(p.ghs_name,'') AS ghsname, a.sl, a.je, a.taxje, a.zcb, "
                       "a.zje, a.lr, " +
                           stats::percent(db, QStringLiteral("a.lr"), QStringLiteral("a.je")) + " AS lrl",
                       QStringLiteral("LEFT JOIN qmx_ghsxx p ON p.ghs_sn=g.ghs_sn"), {});
}

// Groups by the exact class code: a sub-class let in by the prefix filter gets its own row and is
// not added to its parent. The rate is formed anew from the summed amounts, since rates per goods
// cannot be added.
db::Statement classSummary(const db::Database& db, const Filters& f, const SaleRowFilter& r) {
  return tabOneSummary(db, f, r,
                       "g.gc_sn, max(c.gc_name) AS gcname, sum(a.sl) AS sl, sum(a.je) AS je, sum(a.taxje) AS taxje, "
                       "sum(a.zcb) AS zcb, sum(a.zje) AS zje, sum(a.lr) AS lr, " +
                           stats::percent(db, QStringLiteral("sum(a.lr)"), QStringLiteral("sum(a.je)")) + " AS lrl",
                       QStringLiteral("LEFT JOIN qmx_goodsclass c ON c.gc_sn=g.gc_sn"), QStringLiteral("g.gc_sn"));
}

db::Statement supplierSummary(const db::Database& db, const Filters& f, const PartnerFilter& p) {
  // Purchases (b) and sales (x) are summed in separate subqueries before they meet the supplier.
  // Joined directly, 2 purchase lines and 3 sales lines would make 6 rows and inflate both sums.
  // Purchases group by the supplier on the line, sales by the one recorded on the goods. The left
  // joins and coalesce keep suppliers without trade as zeros; xswcl is quantity sold over quantity
  // bought, such as 30 over 50.
  db::Statement s{QStringLiteral("SELECT s.ghs_sn, s.ghs_name, coalesce(b.jhsl,0) AS jhsl, coalesce(b.jhje,0) AS jhje, "
                                 "coalesce(x.xssl,0) AS xssl, coalesce(x.xsje,0) AS xsje, ") +
                      stats::percent(db, QStringLiteral("coalesce(x.xssl,0)"), QStringLiteral("coalesce(b.jhsl,0)")) +
                      " AS xswcl, coalesce(x.xslr,0) AS xslr, " +
                      stats::percent(db, QStringLiteral("coalesce(x.xslr,0)"), QStringLiteral("coalesce(x.xsje,0)")) +
                      " AS lrl FROM qmx_ghsxx s LEFT JOIN (SELECT l.ghs_sn, sum(l.gl_sl) AS jhsl, sum(l.gl_zje) AS jhje" +
                      kLedgerWithGoods + kPurchases +
                      " AND EXISTS (SELECT 1 FROM qmx_ghsxx r WHERE r.ghs_sn=g.ghs_sn)",
                  {}};
  // Lands inside the still open purchase subquery.
  partnerConditions(s, db, f);
  s.add(QStringLiteral(" GROUP BY l.ghs_sn) b ON b.ghs_sn=s.ghs_sn LEFT JOIN (SELECT g.ghs_sn, sum(l.gl_sl) AS xssl, "
                       "sum(l.gl_zje) AS xsje, sum(l.gl_lr) AS xslr") +
        kLedgerWithGoods + kSales);
  // The same conditions again for the sales subquery. Their values are bound a second time, and
  // must follow the first set because the text does.
  partnerConditions(s, db, f);
  s.add(QStringLiteral(" GROUP BY g.ghs_sn) x ON x.ghs_sn=s.ghs_sn WHERE 1=1"));
  // The dialog's filters choose supplier rows only; they do not change what either subquery sums.
  if (!p.partnerSn.isEmpty()) s.add(QStringLiteral(" AND s.ghs_sn=?"), {p.partnerSn});
  stats::matchKey(s, db, p.text, {QStringLiteral("s.ghs_name"), QStringLiteral("s.ghs_jm")});
  if (!p.area.isEmpty()) s.add(QStringLiteral(" AND s.z_name=?"), {p.area});
  if (!p.type.isEmpty()) s.add(QStringLiteral(" AND s.gt_name=?"), {p.type});
  s.add(QStringLiteral(" ORDER BY s.ghs_sn"));
  return s;
}

db::Statement supplierLines(const db::Database& db, const Filters& f, const QString& supplierSn) {
  // Takes purchases and sales alike by the supplier recorded on the goods, even where a purchase
  // line names another one in l.ghs_sn.
  db::Statement s{lineColumns(db) + kLedgerWithGoods + " AND l.gl_flag IN ('xs','xt','cj','ct') AND g.ghs_sn=?",
                  {supplierSn}};
  partnerConditions(s, db, f);
  s.add(QStringLiteral(" ORDER BY l.gl_kdrq DESC, l.id DESC"));
  return s;
}

db::Statement customerSummary(const db::Database& db, const Filters& f, const PartnerFilter& p) {
  // The inner join to qmx_khxx leaves out customers not on file and gives customerFilters its
  // alias k. The name comes from the ledger, where max settles on one if a customer's lines carry
  // several.
  db::Statement s{"SELECT l.ghs_sn, max(l.ghs_name) AS khname, " + salesSums(db) +
                      " FROM qmx_goodslist l JOIN qmx_goods g ON g.g_sn=l.g_sn JOIN qmx_khxx k ON k.kh_sn=l.ghs_sn"
                      " WHERE 1=1" +
                      kSales,
                  {}};
  partnerConditions(s, db, f);
  customerFilters(s, db, p);
  s.add(QStringLiteral(" GROUP BY l.ghs_sn ORDER BY l.ghs_sn"));
  return s;
}

db::Statement customerLines(const db::Database& db, const Filters& f, const QString& customerSn) {
  // Does not join qmx_khxx, so the lines are found by the ledger's customer code alone, whether or
  // not the customer is on file.
  db::Statement s{lineColumns(db) + kLedgerWithGoods + kSales + " AND l.ghs_sn=?", {customerSn}};
  partnerConditions(s, db, f);
  s.add(QStringLiteral(" ORDER BY l.gl_kdrq DESC, l.id DESC"));
  return s;
}

db::Statement customerGoods(const db::Database& db, const Filters& f, const QString& customerSn) {
  // The customer's placeholder is the first in the text, so its value starts the list and
  // partnerConditions adds its own behind it.
  db::Statement s{"SELECT l.g_sn, max(g.g_name) AS gname, coalesce(max(p.ghs_name),'') AS ghsname, " + salesSums(db) +
                      " FROM qmx_goodslist l JOIN qmx_goods g ON g.g_sn=l.g_sn"
                      " LEFT JOIN qmx_ghsxx p ON p.ghs_sn=g.ghs_sn WHERE l.ghs_sn=?" +
                      kSales,
                  {customerSn}};
  partnerConditions(s, db, f);
  s.add(QStringLiteral(" GROUP BY l.g_sn ORDER BY l.g_sn"));
  return s;
}

db::Statement customerClasses(const db::Database& db, const Filters& f, const PartnerFilter& p) {
  // One row per pair of customer and class. The class is left-joined, so sales of goods whose
  // class is not on file still count, with no class name.
  db::Statement s{"SELECT l.ghs_sn, max(l.ghs_name) AS khname, max(c.gc_name) AS gcname, " + salesSums(db) +
                      " FROM qmx_goodslist l JOIN qmx_goods g ON g.g_sn=l.g_sn JOIN qmx_khxx k ON k.kh_sn=l.ghs_sn"
                      " LEFT JOIN qmx_goodsclass c ON c.gc_sn=g.gc_sn WHERE 1=1" +
                      kSales,
                  {}};
  partnerConditions(s, db, f);
  customerFilters(s, db, p);
  s.add(QStringLiteral(" GROUP BY l.ghs_sn, g.gc_sn ORDER BY l.ghs_sn, g.gc_sn"));
  return s;
}

namespace {

// byClass switches three things that belong together: the class name column, the join that
// provides c, and the class filter.
db::Statement ranking(const db::Database& db, const Filters& f, bool byClass) {
  // Summed per goods first, then the goods' own conditions on the sums.
  db::Statement s{"SELECT a.g_sn, g.g_name, " + QString(byClass ? "c.gc_name, " : "") +
                      "g.g_kc, a.xssl, a.je, a.taxje, a.zcb, a.xsje, a.xslr, " +
                      stats::percent(db, QStringLiteral("a.xslr"), QStringLiteral("a.je")) +
                      " AS lrl FROM (SELECT l.g_sn, sum(l.gl_sl) AS xssl, sum(l.gl_je) AS je, sum(l.gl_taxje) AS taxje, "
                      "sum(l.gl_zcb) AS zcb, sum(l.gl_zje) AS xsje, sum(l.gl_lr) AS xslr FROM qmx_goodslist l "
                      "WHERE l.g_sn<>?" + kSales,
                  {documents::kPlaceholderGoods}};
  // Period and warehouse are ledger columns and must be applied before the subquery closes,
  // because only g_sn and the sums leave it.
  stats::matchDates(s, QStringLiteral("l.gl_kdrq"), f);
  if (!f.warehouse.isEmpty()) s.add(QStringLiteral(" AND l.ck_sn=?"), {f.warehouse});
  s.add(QStringLiteral(" GROUP BY l.g_sn) a JOIN qmx_goods g ON g.g_sn=a.g_sn") +
        (byClass ? " LEFT JOIN qmx_goodsclass c ON c.gc_sn=g.gc_sn" : "") + " WHERE g.g_jy=0");
  stats::matchKey(s, db, f.key, kGoodsKey);
  if (byClass) stats::matchClass(s, db, QStringLiteral("g.gc_sn"), f.classPrefix);
  // Orders by net quantity, so 10 sold and 3 returned rank as 7; equal quantities fall back to the
  // goods code.
  s.add(QStringLiteral(" ORDER BY a.xssl DESC, a.g_sn"));
  return s;
}

}  // namespace

// Does not read f.classPrefix; only the class variant below filters by it.
db::Statement rankGoods(const db::Database& db, const Filters& f) { return ranking(db, f, false); }
db::Statement rankClassGoods(const db::Database& db, const Filters& f) { return ranking(db, f, true); }

db::Statement rankBuyers(const db::Database& db, const Filters& f, const QString& goods, BuyerGroup by) {
  db::Statement s;
  // Grouping by name uses the ledger alone and so counts buyers that are not on file. Type and
  // area live in qmx_khxx, whose inner join drops such buyers.
  if (by == BuyerGroup::Name) {
    s.add("SELECT l.ghs_name AS khname, " + salesSums(db) + " FROM qmx_goodslist l WHERE 1=1" + kSales);
  } else {
    // The area is also returned under the name kt_name, so both groupings can be read through the
    // same column.
    const QString group = by == BuyerGroup::Type ? QStringLiteral("k.kt_name") : QStringLiteral("k.z_name");
    s.add("SELECT " + group + " AS kt_name, " + salesSums(db) +
          " FROM qmx_goodslist l JOIN qmx_khxx k ON k.kh_sn=l.ghs_sn WHERE 1=1" + kSales);
  }
  // The goods the box names, by code or by name.
  s.add(QStringLiteral(" AND (l.g_sn=? OR l.g_name=?)"), {goods, goods});
  stats::matchDates(s, QStringLiteral("l.gl_kdrq"), f);
  stats::bindWarehouses(s, QStringLiteral("l.ck_sn"));
  // Must group by the same expression as the select list above. A new BuyerGroup value needs a
  // branch in both places, as the choice above treats anything but Type and Name as the area.
  switch (by) {
    case BuyerGroup::Type: s.add(QStringLiteral(" GROUP BY k.kt_name")); break;
    case BuyerGroup::Area: s.add(QStringLiteral(" GROUP BY k.z_name")); break;
    case BuyerGroup::Name: s.add(QStringLiteral(" GROUP BY l.ghs_name")); break;
  }
  // The 1 stands for the first selected column, the buyer group, and orders groups of equal
  // quantity.
  s.add(QStringLiteral(" ORDER BY sum(l.gl_sl) DESC, 1"));
  return s;
}

db::Statement rankGoodsCustomers(const db::Database& db, const Filters& f) {
  // Reads the ledger alone, so goods and customers no longer on file still appear, under names
  // taken from their lines.
  db::Statement s{"SELECT l.g_sn AS gsn, max(l.g_name) AS gname, max(l.ghs_name) AS khname, " + salesSums(db) +
                      " FROM qmx_goodslist l WHERE 1=1" + kSales,
                  {}};
  stats::matchDates(s, QStringLiteral("l.gl_kdrq"), f);
  stats::matchKey(s, db, f.key, kLedgerKey);
  stats::bindWarehouses(s, QStringLiteral("l.ck_sn"));
  // Grouped by codes, not names: two customers who share a name stay separate rows.
  s.add(QStringLiteral(" GROUP BY l.g_sn, l.ghs_sn ORDER BY sum(l.gl_sl) DESC, l.g_sn, l.ghs_sn"));
  return s;
}

db::Statement rankSlowSellers(const db::Database& db, const Filters& f) {
  // Appends a complete subquery with the net quantity per goods for the given kinds. Each call
  // binds the period, key and warehouse values again, so the calls must come in the order of the
  // text.
  const auto moved = [&](db::Statement& s, const char* kinds, const char* alias) {
    s.add(QStringLiteral("(SELECT l.g_sn, sum(l.gl_sl) AS %1 FROM qmx_goodslist l WHERE 1=1").arg(alias) + kinds);
    stats::matchDates(s, QStringLiteral("l.gl_kdrq"), f);
    stats::matchKey(s, db, f.key, kLedgerKey);
    if (!f.warehouse.isEmpty()) s.add(QStringLiteral(" AND l.ck_sn=?"), {f.warehouse});
    s.add(QStringLiteral(" GROUP BY l.g_sn)"));
  };
  // The turnover sets the quantity sold against bought plus stock: 25 sold with 80 bought and 20
  // in stock is 25 over 100. The stock is the goods' own g_kc, which the warehouse and period
  // filters do not touch.
  db::Statement s{"SELECT g.g_sn, g.g_name, p.cgsl, x.xssl, g.g_kc, " +
                      stats::percent(db, QStringLiteral("x.xssl"), QStringLiteral("p.cgsl+g.g_kc")) +
                      " AS zzbl FROM qmx_goods g JOIN ",
                  {}};
  moved(s, kPurchases, "cgsl");
  s.add(QStringLiteral(" p ON p.g_sn=g.g_sn JOIN "));
  moved(s, kSales, "xssl");
  // The inner joins leave only goods that have both purchase and sales rows; ascending zzbl puts
  // the slowest first.
  s.add(QStringLiteral(" x ON x.g_sn=g.g_sn WHERE g.g_jy=0 AND g.g_sn<>? ORDER BY zzbl, g.g_sn"),
        {documents::kPlaceholderGoods});
  return s;
}

namespace {

struct Pair {
  double qty = 0, amount = 0;
};

// Sales less customer returns of the documents dated in the period (a
// date prefix), audited or not; `scope` limits the lines (alias s).
Pair netSold(const db::Database& db, const QString& period, const QString& scope, const db::Params& scopeValues) {
  // The period is the start of a date text: "2024-05" becomes "2024-05%" and takes in the whole
  // month. The escaping goes with the ESCAPE '!' of both queries.
  const QString pattern = db::sql::likeLiteral(period) + "%";
  db::Params values{pattern};
  // The period's placeholder stands before the scope's in both queries, so one list of values
  // serves both.
  values += scopeValues;
  // An aggregate without GROUP BY gives one row even when nothing matches; coalesce turns its null
  // sums into 0.
  const auto sold =
      db.query("SELECT coalesce(sum(s.ls_sl),0) AS sl, coalesce(sum(s.ls_zje),0) AS zje FROM qmx_lsxssp s "
               "JOIN qmx_lsxsd h ON h.gl_djh=s.gl_djh WHERE h.ls_xsrq LIKE ? ESCAPE '!'" +
                   scope,
               values);
  const auto back =
      db.query("SELECT coalesce(sum(s.th_sl),0) AS sl, coalesce(sum(s.th_zje),0) AS zje FROM qmx_xsthsp s "
               "JOIN qmx_xsthd h ON h.gl_djh=s.gl_djh WHERE h.th_xsrq LIKE ? ESCAPE '!'" +
                   scope,
               values);
  // Returns have their own table here and are subtracted, unlike in the ledger queries, which
  // simply add the xt rows: 12 sold and 2 returned give 10.
  return {sold.number(0, "sl") - back.number(0, "sl"), sold.number(0, "zje") - back.number(0, "zje")};
}

// A zero base gives 0 instead of a division by zero. Otherwise two decimals are kept: 1 of 3 gives
// 33.33.
double percentOf(double part, double base) { return base == 0 ? 0 : roundTo(part * 100.0 / base, 2); }

}  // namespace

void buildSingleItemAnalysis(db::Database& db, const QString& goodsSn, const QString& operatorName,
                             const QDate& today) {
  const QString classSn = db.query("SELECT gc_sn FROM qmx_goods WHERE g_sn=?", {goodsSn}).text(0, "gc_sn");
  // Takes the stock row with the lowest id; its one cost price is applied to the year, the month
  // and the day alike.
  const auto stock = db.query("SELECT kc_cbj FROM qmx_kcsp WHERE g_sn=? ORDER BY id LIMIT 1", {goodsSn});
  // A goods without a stock row has no cost to set against its sales.
  const double cost = stock.empty() ? 0 : stock.number(0, "kc_cbj");
  // The class code is matched as a prefix, so goods of sub-classes count too: "01" also takes in
  // "0103".
  const QString classScope =
      QStringLiteral(" AND s.g_sn IN (SELECT g_sn FROM qmx_goods WHERE gc_sn LIKE ? ESCAPE '!')");
  // For 9 May 2024 these are "2024", "2024-05" and "2024-05-09". Their order fixes the second
  // index of v and thereby the column each value is stored in.
  const QStringList periods = {today.toString(QStringLiteral("yyyy")), today.toString(QStringLiteral("yyyy-MM")),
                               today.toString(QStringLiteral("yyyy-MM-dd"))};
  // Per item, the year, month and day values.
  double v[14][3] = {};
  for (int p = 0; p < 3; ++p) {
    const Pair all = netSold(db, periods[p], {}, {});
    const Pair cls = netSold(db, periods[p], classScope, {db::sql::likeLiteral(classSn) + "%"});
    const Pair one = netSold(db, periods[p], QStringLiteral(" AND s.g_sn=?"), {goodsSn});
    v[1][p] = all.qty;
    v[2][p] = all.amount;
    v[3][p] = cls.qty;
    v[4][p] = cls.amount;
    v[5][p] = one.qty;
    v[6][p] = one.amount;
    // Items 7 and 8 are shares of all goods, 9 and 10 shares of the class. With 5 sold of 200
    // overall and 40 in the class, the quantity shares are 2.5 and 12.5.
    v[7][p] = percentOf(v[5][p], v[1][p]);
    v[8][p] = percentOf(v[6][p], v[2][p]);
    v[9][p] = percentOf(v[5][p], v[3][p]);
    v[10][p] = percentOf(v[6][p], v[4][p]);
    // Item 13 comes first because the profit in 11 subtracts it, and the rate in 12 then uses 11.
    // For 4 pieces sold for 100 at a cost of 20: cost 80, profit 20, rate 20.
    v[13][p] = v[5][p] * cost;
    v[11][p] = v[6][p] - v[13][p];
    v[12][p] = percentOf(v[11][p], v[6][p]);
  }
  // The position is the item number, the same as the first index of v and the stored ts_dzl; the
  // empty first entry lets the count start at 1.
  static const char* const captions[14] = {"",
                                           "全部数量",
                                           "全部金额",
                                           "本类数量",
                                           "本类金额",
                                           "销售数量",
                                           "销售金额(元)",
                                           "销售量占全部商品的百分比(%)",
                                           "销售额占全部商品的百分比(%)",
                                           "销售量占本类商品的百分比(%)",
                                           "销售额占本类商品的百分比(%)",
                                           "销售毛利(元)",
                                           "销售毛利率(%)",
                                           "销售成本(元)"};
  // The figures are all computed before this point, so the transaction covers only the swap: the
  // operator's old lines go and the thirteen new ones arrive together.
  db::ScopedTransaction tx(db);
  clearTempLines(db, operatorName);
  for (int item = 1; item <= 13; ++item)
    db.exec("INSERT INTO qmx_tempspxf (a_name, g_sn, ts_dzl, ts_note, ts_dj, ts_sl, ts_zje) VALUES (?,?,?,?,?,?,?)",
            {operatorName, goodsSn, item, QString::fromUtf8(captions[item]), v[item][0], v[item][1], v[item][2]});
  tx.commit();
}

db::Statement singleItemRows(const QString& operatorName) {
  // Leaves out items 1 to 4, the totals that serve as bases for the percentages. Goods are not
  // filtered, so buildSingleItemAnalysis must have run for this operator first.
  return {QStringLiteral("SELECT ts_dzl, ts_note, ts_dj, ts_sl, ts_zje FROM qmx_tempspxf "
                         "WHERE a_name=? AND ts_dzl>4 ORDER BY ts_dzl"),
          {operatorName}};
}

db::Statement goodsPerDay(const QString& goodsSn, const Filters& f) {
  // One point per calendar day, whatever time of day a row carries.
  db::Statement s{QStringLiteral("SELECT substr(l.gl_kdrq,1,10) AS gl_kdrq, sum(l.gl_sl) AS sl FROM qmx_goodslist l "
                                 "WHERE l.gl_flag IN ('xs','xt') AND l.g_sn=?"),
                  {goodsSn}};
  stats::matchDates(s, QStringLiteral("l.gl_kdrq"), f);
  // Days without a sale or return give no row, not a zero. The dates are year-first text, so
  // sorting them as text is chronological.
  s.add(QStringLiteral(" GROUP BY substr(l.gl_kdrq,1,10) ORDER BY 1"));
  return s;
}

db::Statement goodsPerMonth(const QString& goodsSn, const QString& fromMonth, const QString& toMonth) {
  // Months are compared as text, which works only with two-digit months: "2024-09" sorts before
  // "2024-10", while "2024-9" would sort after it. A start month later than the end gives no rows.
  return {QStringLiteral("SELECT substr(l.gl_kdrq,1,7) AS kdrq, sum(l.gl_sl) AS sl FROM qmx_goodslist l "
                         "WHERE l.gl_flag IN ('xs','xt') AND l.g_sn=? AND substr(l.gl_kdrq,1,7)>=? "
                         "AND substr(l.gl_kdrq,1,7)<=? GROUP BY substr(l.gl_kdrq,1,7) ORDER BY 1"),
          {goodsSn, fromMonth, toMonth}};
}

QString monthText(int year, int month) {
  // Pads the month to the form goodsPerMonth compares with: 2024 and 3 give "2024-03".
  return QString::number(year) + "-" + QString::number(month).rightJustified(2, QLatin1Char('0'));
}

}  // namespace reports
