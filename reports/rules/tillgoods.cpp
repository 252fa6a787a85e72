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
  // Summed per product first and joined to the goods after: a look-up for
  // each of 10^6 lines cost a third of reading them. The key is the goods'
  // own, so it picks the same products after the sums as before them; a
  // code listed twice still counts twice, as a join of the lines would.
  db::Statement s{QStringLiteral("SELECT l.g_sn, sum(l.pos_sl) AS sl, sum(l.pos_zje) AS zje") + kTillLines,
                  {documents::kHeldNote}};
  tillLineConditions(s, db, f);
  s.add(QStringLiteral(" GROUP BY l.g_sn"));
  s.sql = "SELECT t.g_sn, max(g.g_name) AS gname, " + stats::sumOnce(db, "t.sl") + " AS sl, " +
          stats::sumOnce(db, "t.zje") + " AS zje FROM (" + s.sql +
          ") t LEFT JOIN qmx_goods g ON g.g_sn=t.g_sn WHERE 1=1";
  stats::matchKey(s, db, f.key, {QStringLiteral("g.g_name"), QStringLiteral("g.g_jm"), QStringLiteral("t.g_sn")});
  s.add(QStringLiteral(" GROUP BY t.g_sn ORDER BY t.g_sn"));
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
