/*
 * Builds the consumption statistics from the ledger rows flagged 'xs' and 'xt': totals by customer
 * type or area, the customers behind one group, and customers with no recent row. The first two
 * share ledgerRows and labelOf, so a group and its customers are cut the same way.
 * markLostCustomers must run before the lostCustomers statement is executed, because it stores the
 * operator's set in qmx_tempspxf that the statement reads.
 */
#include "finance/rules/consumption.h"

#include "core/db/dialect.h"
#include "coreui/stats/rules/conditions.h"

namespace finance::consumption {

namespace {

constexpr auto kMeasures =
    "sum(l.gl_sl) AS xssl, sum(l.gl_je) AS je, sum(l.gl_taxje) AS taxje, sum(l.gl_zje) AS xsje, sum(l.gl_lr) AS xslr";

// Yields an SQL expression, not a value; null and empty names fall into one placeholder group. It
// relies on the aliases t and k of ledgerRows, and the placeholder texts must not contain a single
// quote since they are spliced into a literal.
QString labelOf(Grouping g) {
  return g == Grouping::Type ? QStringLiteral("CASE WHEN coalesce(t.kt_name,'')='' THEN '%1' ELSE t.kt_name END").arg(kNoType)
                             : QStringLiteral("CASE WHEN coalesce(k.z_name,'')='' THEN '%1' ELSE k.z_name END").arg(kNoArea);
}

// The sales and returns of the period with their customer (and type).
db::Statement ledgerRows(const db::Database&, Grouping g, const QString& select, const QDate& from, const QDate& to) {
  // The WHERE clause stays open so that callers can append conditions before their GROUP BY. Any
  // condition with parameters must be added in text order, as the ? marks are positional.
  db::Statement s{QStringLiteral("SELECT ") + select +
                      QStringLiteral(" FROM qmx_goodslist l JOIN qmx_khxx k ON k.kh_sn=l.ghs_sn") +
                      (g == Grouping::Type ? QStringLiteral(" JOIN qmx_khtype t ON t.kt_sn=k.kt_sn") : QString()) +
                      QStringLiteral(" WHERE l.gl_flag IN ('xs','xt')"),
                  {}};
  stats::Filters f;
  f.from = from;
  f.to = to;
  stats::matchDates(s, QStringLiteral("l.gl_kdrq"), f);
  stats::bindWarehouses(s, QStringLiteral("l.ck_sn"));
  return s;
}

}  // namespace

db::Statement groupStats(const db::Database& db, Grouping g, const QDate& from, const QDate& to,
                         const QString& pattern) {
  const QString label = labelOf(g);
  db::Statement s = ledgerRows(db, g, label + QStringLiteral(" AS lb, ") + kMeasures, from, to);
  // The pattern is tested against the stored name, not the label; an empty one adds no condition.
  if (!pattern.isEmpty())
    s.add(QStringLiteral(" AND ") +
              db::sql::likeNoCase(db, g == Grouping::Type ? QStringLiteral("t.kt_name") : QStringLiteral("k.z_name"),
                                  QStringLiteral("?")),
          {db::sql::likeContaining(pattern)});
  s.add(QStringLiteral(" GROUP BY ") + label + QStringLiteral(" ORDER BY 1"));
  return s;
}

db::Statement groupCustomers(const db::Database& db, Grouping g, const QDate& from, const QDate& to,
                             const QString& label) {
  db::Statement s = ledgerRows(db, g, QStringLiteral("k.kh_name, ") + kMeasures, from, to);
  // Expects the lb value from groupStats, placeholder included: an area customer whose z_name is
  // null is found by passing kNoArea.
  s.add(QStringLiteral(" AND ") + labelOf(g) + QStringLiteral("=?"), {label});
  s.add(QStringLiteral(" GROUP BY k.kh_name ORDER BY k.kh_name"));
  return s;
}

void markLostCustomers(db::Database& db, const QString& operatorName, int days, const QDate& today) {
  db::ScopedTransaction tx(db);
  // Clears only this operator's earlier set, so a repeated run does not pile up rows and other
  // operators' sets survive.
  db.exec("DELETE FROM qmx_tempspxf WHERE a_name=?", {operatorName});
  // Here g_sn carries the customer's last ledger date, which the delete below compares. Customers
  // without any such row never enter the set.
  db.exec("INSERT INTO qmx_tempspxf (ghs_sn, a_name, g_sn) SELECT ghs_sn, ?, max(gl_kdrq) FROM qmx_goodslist "
          "WHERE gl_flag IN ('xs','xt') GROUP BY ghs_sn",
          {operatorName});
  // Whole days between the local calendar days: the stored texts are local
  // times, so their date part is compared with the local day N days back.
  const QString recent = today.addDays(-days).toString(QStringLiteral("yyyy-MM-dd"));
  // With 30 days and today 2024-03-31 the limit is 2024-03-01: a last date on that day leaves the
  // set, one on 2024-02-29 stays.
  db.exec("DELETE FROM qmx_tempspxf WHERE a_name=? AND substr(g_sn,1,10)>=?", {operatorName, recent});
  tx.commit();
}

db::Statement lostCustomers(const db::Database&, const QString& operatorName) {
  db::Statement s{"SELECT row_number() OVER (ORDER BY k.kh_sn) AS xh, k.*, h.xssl, h.xsje, h.xslr FROM qmx_khxx k JOIN (SELECT l.ghs_sn, sum(l.gl_sl) AS xssl, "
                  "sum(l.gl_zje) AS xsje, sum(l.gl_lr) AS xslr FROM qmx_goodslist l WHERE l.gl_flag IN ('xs','xt')",
                  {}};
  // Must come before the GROUP BY, as it restricts the inner totals. Those totals have no date
  // limit, and a marked customer without rows left in the subquery drops out through the join.
  stats::bindWarehouses(s, QStringLiteral("l.ck_sn"));
  s.add(" GROUP BY l.ghs_sn) h ON h.ghs_sn=k.kh_sn WHERE k.kh_sn IN (SELECT m.ghs_sn FROM qmx_tempspxf m "
        "WHERE m.a_name=?) ORDER BY k.kh_sn",
        {operatorName});
  return s;
}

db::Statement customerHistory(const db::Database&, const QString& customerSn) {
  db::Statement s{"SELECT l.gl_djh, l.gl_kdrq, l.g_sn, l.g_name, l.dw_name, l.gg_name, l.color_name, l.gl_dj, l.gl_sl, "
                  "l.gl_je, l.gl_tax, l.gl_taxdj, l.gl_taxje, l.gl_zje FROM qmx_goodslist l "
                  "WHERE l.gl_flag IN ('xs','xt') AND l.ghs_sn=?",
                  {customerSn}};
  stats::bindWarehouses(s, QStringLiteral("l.ck_sn"));
  // Descending id puts the rows entered last on top, whatever their dates.
  s.add(" ORDER BY l.id DESC");
  return s;
}

}  // namespace finance::consumption
