/*
 * Supplies the till's read-back lists as statements with bound values, and answers two small
 * lookups directly from the database. The lists limit a period by comparing time texts between
 * periodStart and periodEnd. Held sales are treated differently by each: the goods totals drop
 * them, while the reprint list keeps and marks them. Bound values must stay in the order of the
 * question marks.
 */
#include "till/rules/cashierreports.h"

#include "core/db/database.h"
#include "core/db/dialect.h"
#include "core/state/settings.h"

namespace till {

// A bare day sorts before the same day followed by a time, so a sale at midnight is included.
QString periodStart(const QDate& from) { return from.toString(QStringLiteral("yyyy-MM-dd")); }
QString periodEnd(const QDate& to) { return to.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:59:59"); }

// Lines whose goods record is gone still count, with a null name, because of the left join. The
// coalesce matters: comparing a null note with <> gives null, which would drop ordinary sales.
db::Statement cashierDetail(const db::Database& db, const QString& operatorName, const QDate& from, const QDate& to) {
  // Sums kept at the stored six places: no 0.30000000000000004 on screen,
  // in the workbook or on paper.
  return {QStringLiteral("select a.g_sn, max(b.g_name) as gname, ") + db::sql::roundTo(db, "sum(a.pos_sl)", 6) +
              QStringLiteral(" as sl, ") + db::sql::roundTo(db, "sum(a.pos_zje)", 6) +
              QStringLiteral(" as zje from qmx_posxssp a join qmx_posxsd c on c.gl_djh=a.gl_djh "
                             "left join qmx_goods b on b.g_sn=a.g_sn "
                             "where a.a_name=? and c.pos_xsrq>=? and c.pos_xsrq<=? and coalesce(c.pos_note,'')<>? "
                             "group by a.g_sn order by a.g_sn desc"),
          {operatorName, periodStart(from), periodEnd(to), QString::fromLatin1(kHeldSaleNote)}};
}

// The held mark is bound first because its question mark stands in the select list, ahead of the
// dates.
db::Statement reprintList(const QDate& from, const QDate& to) {
  return {QStringLiteral("select a.id, a.gl_djh, a.pos_xsrq, b.hy_bh, b.hy_name, a.pos_yfje, a.a_name, "
                         "case when coalesce(a.pos_note,'')=? then '挂单' else '' end as zt "
                         "from qmx_posxsd a left join qmx_hyxx b on b.hy_sn=a.hy_sn "
                         "where a.pos_xsrq>=? and a.pos_xsrq<=? order by a.id desc"),
          {QString::fromLatin1(kHeldSaleNote), periodStart(from), periodEnd(to)}};
}

// Both name parts are coalesced because joining text with a null gives null, which would blank the
// whole name.
db::Statement reprintLines(const QString& docNo) {
  return {QStringLiteral("select a.id, a.g_sn, coalesce(b.g_name,'') || coalesce(a.t_zp,'') as g_name, a.pos_dj, "
                         "a.pos_dzl, a.pos_dj*a.pos_dzl as dhdj, a.pos_sl, a.pos_zje "
                         "from qmx_posxssp a left join qmx_goods b on b.g_sn=a.g_sn where a.gl_djh=? order by a.id"),
          {docNo}};
}

// The row with the lowest id decides. Without any row the plain template is used and there is no
// preview.
TillPaper tillPaper(db::Database& db, const QString& stem) {
  const db::ResultSet s = db.query(QStringLiteral("select pp_kd, pp_bzxx from qmx_posprint order by id limit 1"));
  TillPaper p;
  p.templateFile = QStringLiteral("report/") + stem +
                   (s.size() > 0 && s.text(0, "pp_kd") == QLatin1String("0") ? QStringLiteral("58") : QString()) +
                   QStringLiteral(".fr3");
  p.preview = s.size() > 0 && settings::isTrue(s.text(0, "pp_bzxx"));
  return p;
}

bool isHeldSale(db::Database& db, const QString& docNo) {
  return !db.scalar(QStringLiteral("select id from qmx_posxsd where gl_djh=? and coalesce(pos_note,'')=? limit 1"),
                    {docNo, QString::fromLatin1(kHeldSaleNote)})
              .isNull();
}

}  // namespace till
