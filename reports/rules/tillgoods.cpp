#include "reports/rules/tillgoods.h"

#include "core/documents/tillkinds.h"

namespace reports {

namespace {

// Paid sales and returns only: a held sale is not sold yet.
constexpr auto kTillLines =
    " FROM qmx_posxssp l JOIN qmx_posxsd h ON h.gl_djh=l.gl_djh WHERE coalesce(h.pos_note,'')<>?";

void matchCashier(db::Statement& s, const QString& column, const QString& cashier) {
  if (cashier.isEmpty())
    s.add(QStringLiteral(" AND %1 IS NOT NULL").arg(column));
  else
    s.add(QStringLiteral(" AND %1=?").arg(column), {cashier});
}

void tillLineConditions(db::Statement& s, const db::Database&, const stats::Filters& f) {
  stats::matchDates(s, QStringLiteral("h.pos_xsrq"), f);
  stats::bindWarehouses(s, QStringLiteral("h.ck_sn"));
}

}  // namespace

db::Statement tillCashVouchers(const stats::Filters& f, const QString& cashier) {
  db::Statement s{QStringLiteral("SELECT id, gl_djh, crk_rq, CASE WHEN crk_flag='r' THEN crk_je ELSE 0 END AS rkje, "
                                 "CASE WHEN crk_flag='c' THEN crk_je ELSE 0 END AS ckje, "
                                 "CASE WHEN crk_flag='r' THEN 'POS 入款' ELSE 'POS 出款' END AS dnote, a_name, a_name2 "
                                 "FROM qmx_crk WHERE crk_flag IN ('r','c')"),
                  {}};
  stats::matchDates(s, QStringLiteral("crk_rq"), f);
  matchCashier(s, QStringLiteral("a_name"), cashier);
  s.add(QStringLiteral(" ORDER BY id DESC"));
  return s;
}

db::Statement tillGoodsTotals(const db::Database& db, const stats::Filters& f) {
  db::Statement s{QStringLiteral("SELECT l.g_sn, max(g.g_name) AS gname, ") + stats::sumOnce(db, "l.pos_sl") +
                      " AS sl, " + stats::sumOnce(db, "l.pos_zje") +
                      " AS zje FROM qmx_posxssp l JOIN qmx_posxsd h ON h.gl_djh=l.gl_djh "
                      "LEFT JOIN qmx_goods g ON g.g_sn=l.g_sn WHERE coalesce(h.pos_note,'')<>?",
                  {documents::kHeldNote}};
  tillLineConditions(s, db, f);
  stats::matchKey(s, db, f.key, {QStringLiteral("g.g_name"), QStringLiteral("g.g_jm"), QStringLiteral("l.g_sn")});
  s.add(QStringLiteral(" GROUP BY l.g_sn ORDER BY l.g_sn"));
  return s;
}

db::Statement tillGoodsLines(const db::Database& db, const stats::Filters& f, const QString& goodsSn,
                             const QString& cashier) {
  db::Statement s{QStringLiteral("SELECT l.*, h.pos_xsrq") + kTillLines + " AND l.g_sn=?",
                  {documents::kHeldNote, goodsSn}};
  tillLineConditions(s, db, f);
  matchCashier(s, QStringLiteral("l.a_name"), cashier);
  s.add(QStringLiteral(" ORDER BY h.pos_xsrq DESC, l.id DESC"));
  return s;
}

}  // namespace reports
