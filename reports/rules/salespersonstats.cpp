/*
 * Builds the SQL of the salesperson statistics from the ledger's sale and return rows: a list of
 * documents, the lines of one document, sums per goods, the lines behind one goods, and a filtered
 * list of lines. Only the document list also reads the header tables, one for sales and one for
 * returns, which documentsOf() handles separately and salespersonDocuments() puts together. Both
 * line lists share lineColumns(), so their columns agree. Period, warehouse binding and
 * salesperson are applied the same way in all but the single document's lines, which are found by
 * number.
 */
#include "reports/rules/salespersonstats.h"

namespace reports {

using stats::Filters;

namespace {

// Sales and returns together; returns are stored negative.
constexpr auto kSaleRows = " FROM qmx_goodslist l WHERE l.gl_flag IN ('xs','xt')";

void bySalesperson(db::Statement& s, const QString& column, const QString& salesperson) {
  // An empty name means everybody. The column is set into the text, so it must be a fixed name
  // from the code; the name is bound.
  if (!salesperson.isEmpty()) s.add(" AND " + column + "=?", {salesperson});
}

// One side of the documents list: the ledger rows of the audited headers
// grouped by number, the header's amounts beside them.
db::Statement documentsOf(const db::Database& db, const Filters& f, const QString& salesperson,
                          const SalespersonFilter& r, bool sales) {
  // The prefix of the header's columns: sales read d.ls_yfje from qmx_lsxsd, returns d.th_yfje
  // from qmx_xsthd.
  const QString h = sales ? QStringLiteral("ls") : QStringLiteral("th");
  // The join repeats the header beside each of its lines, so its amounts take max() while the line
  // profit is summed. A header of 100 with three lines stays 100; sum() would make it 300. The two
  // bound values follow the order of their marks: the label in the SELECT, then the kind in the
  // WHERE.
  db::Statement s{"SELECT l.gl_djh AS djh, max(l.ghs_sn) AS khsn, max(l.ghs_name) AS khname, max(l.gl_kdrq) AS rq, "
                  "max(d." + h + "_yfje) AS yfje, max(d." + h + "_sfje) AS sfje, sum(l.gl_lr) AS lr, " +
                      stats::percent(db, QStringLiteral("sum(l.gl_lr)"), "max(d." + h + "_yfje)") +
                      " AS lrl, ? AS fktype, max(l.u_name) AS uname, max(d." + h + "_note) AS dnote, "
                      "max(l.a_name) AS aname, max(w.ck_name) AS ckname FROM qmx_goodslist l JOIN " +
                      (sales ? "qmx_lsxsd" : "qmx_xsthd") +
                      " d ON d.gl_djh=l.gl_djh JOIN qmx_ckxx w ON w.ck_sn=d.ck_sn WHERE l.gl_flag=?",
                  {sales ? QStringLiteral("销售付款") : QStringLiteral("退货支出"), sales ? QStringLiteral("xs") : QStringLiteral("xt")}};
  // A document's rows share its date, salesperson, customer and warehouse,
  // so the row conditions select whole documents.
  stats::matchDates(s, QStringLiteral("l.gl_kdrq"), f);
  // The warehouse is the header's here, not the ledger row's as in the other lists.
  stats::bindWarehouses(s, QStringLiteral("d.ck_sn"));
  bySalesperson(s, QStringLiteral("l.u_name"), salesperson);
  if (!r.customerSn.isEmpty()) s.add(QStringLiteral(" AND l.ghs_sn=?"), {r.customerSn});
  if (!r.warehouseName.isEmpty()) s.add(QStringLiteral(" AND w.ck_name=?"), {r.warehouseName});
  // The text must end with the GROUP BY: salespersonDocuments may add a HAVING straight after it.
  s.add(QStringLiteral(" GROUP BY l.gl_djh"));
  return s;
}

}  // namespace

db::Statement salespersonDocuments(const db::Database& db, const Filters& f, const QString& salesperson,
                                   const SalespersonFilter& r) {
  db::Statement s{QStringLiteral("SELECT * FROM ("), {}};
  const bool sales = r.kind == SalespersonFilter::AllKinds || r.kind == SalespersonFilter::Sales;
  const bool returns = r.kind == SalespersonFilter::AllKinds || r.kind == SalespersonFilter::Returns;
  // Both halves are built whatever the kind; a half that is not added to s has no effect.
  const db::Statement a = documentsOf(db, f, salesperson, r, true), b = documentsOf(db, f, salesperson, r, false);
  // Payments have no row here: the kind gives an empty list.
  if (sales) s.add(a.sql, a.params);
  // The fktype label differs between the halves, so UNION cannot merge a sale with a return.
  if (sales && returns) s.add(QStringLiteral(" UNION "));
  if (returns) s.add(b.sql, b.params);
  // An impossible HAVING keeps the column names while giving no rows. The parameters still have to
  // come along, as their marks remain in the text.
  if (!sales && !returns) s.add(a.sql + " HAVING 1=0", a.params);
  s.add(QStringLiteral(") t ORDER BY rq DESC, djh DESC"));
  return s;
}

db::Statement salespersonDocumentLines(const QString& number) {
  // The kind condition keeps out ledger rows of other kinds under the same number. The LEFT JOIN
  // keeps lines whose goods is gone.
  return {QStringLiteral("SELECT l.g_sn, l.gl_sl, l.gl_dj, l.gl_zje, l.gl_tax, l.gl_je, l.gl_taxdj, l.gl_taxje, "
                         "coalesce(l.g_name, g.g_name) AS g_name, l.dw_name, l.gg_name, l.color_name, l.gl_cbj, "
                         "l.gl_zcb, l.gl_lr FROM qmx_goodslist l LEFT JOIN qmx_goods g ON g.g_sn=l.g_sn "
                         "WHERE l.gl_djh=? AND l.gl_flag IN ('xs','xt') ORDER BY l.id"),
          {number}};
}

db::Statement salespersonGoods(const db::Database& db, const Filters& f, const QString& salesperson) {
  // Grouping is done before the goods are joined, so g_kc is shown once per goods and not
  // multiplied by its lines. The inner join drops goods no longer on file.
  db::Statement s{QStringLiteral("SELECT a.g_sn, g.g_name, g.dw_name, g.gg_name, g.color_name, g.g_sccs, g.g_bz, "
                                 "g.g_kc, a.sl, a.zje, a.lr, a.je, a.taxje FROM (SELECT l.g_sn, sum(l.gl_sl) AS sl, ") +
                      stats::sumOnce(db, QStringLiteral("l.gl_zje")) + " AS zje, " +
                      stats::sumOnce(db, QStringLiteral("l.gl_lr")) + " AS lr, " +
                      stats::sumOnce(db, QStringLiteral("l.gl_je")) + " AS je, " +
                      stats::sumOnce(db, QStringLiteral("l.gl_taxje")) + " AS taxje" + kSaleRows,
                  {}};
  stats::matchDates(s, QStringLiteral("l.gl_kdrq"), f);
  stats::bindWarehouses(s, QStringLiteral("l.ck_sn"));
  bySalesperson(s, QStringLiteral("l.u_name"), salesperson);
  s.add(QStringLiteral(" GROUP BY l.g_sn) a JOIN qmx_goods g ON g.g_sn=a.g_sn ORDER BY a.g_sn"));
  return s;
}

namespace {

QString lineColumns(const db::Database& db) {
  // The percentage here is the line's profit against gl_je; the document list measures it against
  // the header's payable amount.
  return "SELECT l.gl_flag, l.gl_djh, l.gl_kdrq, l.ghs_sn, l.ghs_name, l.g_sn, l.g_jm, l.g_name, l.dw_name, "
         "l.gg_name, l.color_name, l.gl_dj, l.gl_sl, l.gl_je, l.gl_tax, l.gl_taxdj, l.gl_taxje, l.gl_zje, l.gl_cbj, "
         "l.gl_zcb, l.gl_lr, " +
         stats::percent(db, QStringLiteral("l.gl_lr"), QStringLiteral("l.gl_je")) +
         " AS lrl, l.u_name, l.a_name, l.ck_sn, l.ck_name";
}

}  // namespace

db::Statement salespersonGoodsLines(const db::Database& db, const Filters& f, const QString& salesperson,
                                    const QString& goodsSn) {
  // The goods code is bound with the opening text, ahead of the values that the conditions add.
  db::Statement s{lineColumns(db) + kSaleRows + " AND l.g_sn=?", {goodsSn}};
  stats::matchDates(s, QStringLiteral("l.gl_kdrq"), f);
  stats::bindWarehouses(s, QStringLiteral("l.ck_sn"));
  bySalesperson(s, QStringLiteral("l.u_name"), salesperson);
  s.add(QStringLiteral(" ORDER BY l.gl_djh, l.id"));
  return s;
}

db::Statement salespersonLines(const db::Database& db, const Filters& f, const QString& salesperson,
                               const SalespersonFilter& r) {
  db::Statement s{lineColumns(db) + kSaleRows, {}};
  stats::matchDates(s, QStringLiteral("l.gl_kdrq"), f);
  stats::bindWarehouses(s, QStringLiteral("l.ck_sn"));
  bySalesperson(s, QStringLiteral("l.u_name"), salesperson);
  if (!r.customerSn.isEmpty()) s.add(QStringLiteral(" AND l.ghs_sn=?"), {r.customerSn});
  // Compares the warehouse name stored in the ledger row, where the document list uses the
  // warehouse record's name.
  if (!r.warehouseName.isEmpty()) s.add(QStringLiteral(" AND l.ck_name=?"), {r.warehouseName});
  // Any kind other than these two adds no condition and leaves sales and returns together.
  if (r.kind == SalespersonFilter::Sales) s.add(QStringLiteral(" AND l.gl_flag='xs'"));
  if (r.kind == SalespersonFilter::Returns) s.add(QStringLiteral(" AND l.gl_flag='xt'"));
  stats::matchKey(s, db, f.key, {QStringLiteral("l.g_sn"), QStringLiteral("l.g_jm"), QStringLiteral("l.g_name")});
  s.add(QStringLiteral(" ORDER BY l.gl_kdrq DESC, l.gl_djh"));
  return s;
}

}  // namespace reports
