#include "reports/rules/tillstats.h"

#include "core/documents/tillkinds.h"

namespace reports {

namespace {

using stats::Filters;

// A paid sale or a till return: held sales are parked, not sold.
void notHeld(db::Statement& s, const QString& header) {
  s.add(QStringLiteral(" AND coalesce(%1.pos_note,'')<>?").arg(header), {documents::kHeldNote});
}

void inSpan(db::Statement& s, const QString& column, const TakingsSpan& span) {
  s.add(QStringLiteral(" AND %1>=? AND %1<=?").arg(column), {span.from, span.to});
}

constexpr auto kMemberColumns = "coalesce(h.hy_bh,'') AS hy_bh, coalesce(h.hy_name,'') AS hy_name";

// A header's number, time and tenders. The lists read only the columns
// they show and print: every cell of 10^6 rows costs its conversion.
constexpr auto kTenderColumns =
    "d.gl_djh, d.pos_xsrq, d.pos_yfje, d.pos_sfje, d.pos_mlje, d.pos_xj, d.pos_czk, d.pos_yhk, d.pos_djq, "
    "d.pos_wxje, d.pos_zfbje, d.pos_zlje, d.pos_note";

// sl, zje, lr and lrl summed over prefix + sl, zje and lr: the ledger rows'
// own columns ("l.gl_") or their sums per cashier or goods ("t.").
QString rankingSums(const db::Database& db, const QString& prefix) {
  const QString sl = prefix + "sl", zje = prefix + "zje", lr = prefix + "lr";
  return "sum(" + sl + ") AS sl, " + stats::sumOnce(db, zje) + " AS zje, " + stats::sumOnce(db, lr) + " AS lr, " +
         stats::percent(db, "sum(" + lr + ")", "sum(" + zje + ")") + " AS lrl";
}

// The member documents' and goods rows' joins and conditions after the
// header d: member h, level f, warehouse c.
void memberConditions(db::Statement& s, const db::Database& db, const Filters& f, const MemberSpendFilter& m,
                      const QString& numberColumn) {
  stats::bindWarehouses(s, QStringLiteral("d.ck_sn"));
  if (!m.level.isEmpty()) s.add(QStringLiteral(" AND h.hl_sn=?"), {m.level});
  if (!m.kind.isEmpty()) s.add(QStringLiteral(" AND substr(%1,1,2)=?").arg(numberColumn), {m.kind});
  stats::matchKey(s, db, f.key,
                  {QStringLiteral("h.hy_bh"), QStringLiteral("h.hy_name"), QStringLiteral("h.hy_jm"),
                   QStringLiteral("h.hy_mobile")});
}

constexpr auto kMemberJoins =
    " JOIN qmx_hyxx h ON h.hy_sn=d.hy_sn LEFT JOIN qmx_hyfl f ON f.hl_sn=h.hl_sn"
    " JOIN qmx_ckxx c ON c.ck_sn=d.ck_sn";

}  // namespace

db::Statement tillJournalDocuments(const db::Database&, const Filters& f, const TillJournalFilter& r) {
  // A sale saved without a salesperson, or whose salesperson was deleted,
  // is still the till's document.
  db::Statement s{QStringLiteral("SELECT ") + kTenderColumns +
                      ", d.pos_yhzkje, d.a_name, coalesce(u.u_name,'') AS u_name, " + kMemberColumns +
                      " FROM qmx_posxsd d LEFT JOIN qmx_user u ON u.u_sn=d.u_sn JOIN qmx_ckxx c ON c.ck_sn=d.ck_sn"
                      " LEFT JOIN qmx_hyxx h ON h.hy_sn=d.hy_sn WHERE 1=1",
                  {}};
  stats::matchDates(s, QStringLiteral("d.pos_xsrq"), f);
  stats::bindWarehouses(s, QStringLiteral("d.ck_sn"));
  if (!r.salespersonSn.isEmpty()) s.add(QStringLiteral(" AND d.u_sn=?"), {r.salespersonSn});
  if (!r.cashier.isEmpty()) s.add(QStringLiteral(" AND d.a_name=?"), {r.cashier});
  s.add(QStringLiteral(" ORDER BY d.pos_xsrq DESC, d.id DESC"));
  return s;
}

db::Statement tillJournalLines(const db::Database& db, const Filters& f) {
  // The header and what hangs on it come before the lines: SQLite keeps a
  // left join's table after those left of it, so the member is then looked
  // up once a document, not once a line.
  db::Statement s{"SELECT m.gl_djh, m.g_sn, m.pos_dj, m.pos_sl, m.pos_zje, m.pos_dzl, " +
                      stats::joined(QStringLiteral("g.g_name"), QStringLiteral("m.t_zp")) +
                      " AS g_name, g.dw_name, g.gg_name, d.pos_xsrq, " +
                      QString::fromLatin1(kMemberColumns) +
                      " FROM qmx_posxsd d JOIN qmx_ckxx c ON c.ck_sn=d.ck_sn LEFT JOIN qmx_hyxx h ON h.hy_sn=d.hy_sn"
                      " JOIN qmx_posxssp m ON m.gl_djh=d.gl_djh JOIN qmx_goods g ON g.g_sn=m.g_sn WHERE 1=1",
                  {}};
  stats::bindWarehouses(s, QStringLiteral("d.ck_sn"));
  stats::matchDates(s, QStringLiteral("d.pos_xsrq"), f);
  stats::matchKey(s, db, f.key, {QStringLiteral("m.gl_djh"), QStringLiteral("h.hy_bh"), QStringLiteral("h.hy_name")});
  s.add(QStringLiteral(" ORDER BY d.pos_xsrq DESC, m.id"));
  return s;
}

db::Statement tillDocumentLines(const QString& docNo) {
  return {"SELECT m.id, m.g_sn, " + stats::joined(QStringLiteral("g.g_name"), QStringLiteral("m.t_zp")) +
              " AS g_name, g.gg_name, g.dw_name, g.color_name, m.pos_dj, m.pos_dzl, m.pos_sl, m.pos_zje"
              " FROM qmx_posxssp m LEFT JOIN qmx_goods g ON g.g_sn=m.g_sn WHERE m.gl_djh=? ORDER BY m.id",
          {docNo}};
}

db::Statement tillRanking(const db::Database& db, const Filters& f, TillRank by, const QString& cashier) {
  const auto tillRows = [&](db::Statement& s) {
    s.add(QStringLiteral(" WHERE l.gl_flag IN ('xs','xt') AND l.gl_fdmc='99'"));
    stats::matchDates(s, QStringLiteral("l.gl_kdrq"), f);
  };
  if (by == TillRank::Goods) {
    db::Statement s{"SELECT l.g_sn, max(l.g_name) AS gname, " + rankingSums(db, QStringLiteral("l.gl_")) +
                        " FROM qmx_goodslist l JOIN qmx_ckxx c ON c.ck_sn=l.ck_sn",
                    {}};
    tillRows(s);
    stats::bindWarehouses(s, QStringLiteral("l.ck_sn"));
    stats::matchKey(s, db, f.key, {QStringLiteral("l.g_sn"), QStringLiteral("l.g_name"), QStringLiteral("l.g_jm")});
    s.add(QStringLiteral(" GROUP BY l.g_sn ORDER BY l.g_sn"));
    return s;
  }
  // The ledger rows are summed per cashier or goods and warehouse first,
  // and joined to the warehouses, the operators or the goods and classes
  // after: a join for each of 10^6 rows cost as much as reading them, it
  // made the server read a month with parallel workers, whose time swung
  // with the machine's load, and SQLite would otherwise read the rows goods
  // by goods through the history index. A name or code listed twice
  // still counts its rows twice, as a join of the rows would.
  const QString key = by == TillRank::Cashiers ? QStringLiteral("a_name") : QStringLiteral("g_sn");
  db::Statement s{"SELECT l." + key + ", l.ck_sn, sum(l.gl_sl) AS sl, sum(l.gl_zje) AS zje, sum(l.gl_lr) AS lr"
                  " FROM qmx_goodslist l",
                  {}};
  tillRows(s);
  if (by == TillRank::Cashiers && !cashier.isEmpty()) s.add(QStringLiteral(" AND l.a_name=?"), {cashier});
  s.add(" GROUP BY l." + key + ", l.ck_sn");
  const QString sums = rankingSums(db, QStringLiteral("t."));
  if (by == TillRank::Cashiers) {
    s.sql = "SELECT max(a.a_sn) AS a_sn, t.a_name, " + sums + " FROM (" + s.sql +
            ") t JOIN qmx_ckxx c ON c.ck_sn=t.ck_sn JOIN qmx_admin a ON a.a_name=t.a_name WHERE 1=1";
    stats::bindWarehouses(s, QStringLiteral("t.ck_sn"));
    s.add(QStringLiteral(" GROUP BY t.a_name ORDER BY lrl DESC, t.a_name"));
    return s;
  }
  s.sql = "SELECT g.gc_sn, max(k.gc_name) AS gcname, " + sums + " FROM (" + s.sql +
          ") t JOIN qmx_ckxx c ON c.ck_sn=t.ck_sn JOIN qmx_goods g ON g.g_sn=t.g_sn"
          " JOIN qmx_goodsclass k ON k.gc_sn=g.gc_sn WHERE 1=1";
  stats::bindWarehouses(s, QStringLiteral("t.ck_sn"));
  stats::matchClass(s, db, QStringLiteral("g.gc_sn"), f.classPrefix);
  s.add(QStringLiteral(" GROUP BY g.gc_sn ORDER BY lrl DESC, g.gc_sn"));
  return s;
}

db::Statement memberDocuments(const db::Database& db, const Filters& f, const MemberSpendFilter& m) {
  db::Statement s{QStringLiteral("SELECT ") + kTenderColumns +
                      ", d.pos_bcjf, d.a_name, h.hy_bh, h.hy_name, h.hy_mobile, f.hl_name, "
                      "CASE WHEN substr(d.gl_djh,1,2)='XT' THEN '销售退货单' ELSE '商品销售单' END AS dlx "
                      "FROM qmx_posxsd d" +
                      kMemberJoins + " WHERE 1=1",
                  {}};
  stats::matchDates(s, QStringLiteral("d.pos_xsrq"), f);
  notHeld(s, QStringLiteral("d"));
  memberConditions(s, db, f, m, QStringLiteral("d.gl_djh"));
  s.add(QStringLiteral(" ORDER BY d.pos_xsrq DESC, d.id DESC"));
  return s;
}

db::Statement memberGoodsRows(const db::Database& db, const Filters& f, const MemberSpendFilter& m) {
  db::Statement s{"SELECT l.gl_djh, l.gl_kdrq, l.g_sn, l.g_name, l.gg_name, l.dw_name, l.gl_dj, l.gl_sl, l.gl_zje, "
                      "l.gl_lr, " +
                      stats::percent(db, QStringLiteral("l.gl_lr"), QStringLiteral("l.gl_zje")) +
                      " AS lrl, h.hy_bh, h.hy_name, f.hl_name, l.u_name, c.ck_name"
                      " FROM qmx_goodslist l JOIN qmx_posxsd d ON d.gl_djh=l.gl_djh" +
                      kMemberJoins + " WHERE l.gl_flag IN ('xs','xt')",
                  {}};
  stats::matchDates(s, QStringLiteral("l.gl_kdrq"), f);
  memberConditions(s, db, f, m, QStringLiteral("l.gl_djh"));
  s.add(QStringLiteral(" ORDER BY l.gl_kdrq DESC, l.id DESC"));
  return s;
}

db::Statement takingsLines(const db::Database&, const TakingsSpan& span, const QString& cashier) {
  // The salesperson on the left, as in the journal: a sale without one is
  // still a line the cashier took. The header's look-ups come before the
  // lines, once a document (see tillJournalLines).
  db::Statement s{QStringLiteral(
                      "SELECT m.gl_djh, n.pos_xsrq, m.g_sn, p.g_name, p.dw_name, p.gg_name, "
                      "m.pos_dj, m.pos_cbj, m.pos_dzl, m.pos_sl, m.pos_zcb, m.pos_zje, "
                      "coalesce(m.pos_zje,0)-coalesce(m.pos_zcb,0) AS lr, m.a_name, coalesce(q.u_name,'') AS u_name, ") +
                      kMemberColumns +
                      " FROM qmx_posxsd n LEFT JOIN qmx_user q ON q.u_sn=n.u_sn JOIN qmx_ckxx r ON r.ck_sn=n.ck_sn"
                      " LEFT JOIN qmx_hyxx h ON h.hy_sn=n.hy_sn JOIN qmx_posxssp m ON m.gl_djh=n.gl_djh"
                      " JOIN qmx_goods p ON p.g_sn=m.g_sn WHERE 1=1",
                  {}};
  inSpan(s, QStringLiteral("n.pos_xsrq"), span);
  notHeld(s, QStringLiteral("n"));
  stats::bindWarehouses(s, QStringLiteral("n.ck_sn"));
  if (!cashier.isEmpty()) s.add(QStringLiteral(" AND m.a_name=?"), {cashier});
  s.add(QStringLiteral(" ORDER BY m.gl_djh DESC, m.id"));
  return s;
}

db::Statement takingsSummary(const db::Database& db, const TakingsSpan& span, const QString& cashier) {
  // Summed per cashier first and joined to the operators after, as the
  // ranking is: one look-up per cashier, not per document.
  db::Statement inner{QStringLiteral("SELECT d.a_name, sum(d.pos_yfje) AS yfje, sum(d.pos_sfje) AS sfje"
                                     " FROM qmx_posxsd d JOIN qmx_ckxx c ON c.ck_sn=d.ck_sn WHERE 1=1"),
                      {}};
  inSpan(inner, QStringLiteral("d.pos_xsrq"), span);
  notHeld(inner, QStringLiteral("d"));
  if (!cashier.isEmpty()) inner.add(QStringLiteral(" AND d.a_name=?"), {cashier});
  stats::bindWarehouses(inner, QStringLiteral("d.ck_sn"));
  inner.add(QStringLiteral(" GROUP BY d.a_name"));
  return {"SELECT max(a.a_sn) AS sn, t.a_name, " + stats::sumOnce(db, QStringLiteral("t.yfje")) + " AS yfje, " +
              stats::sumOnce(db, QStringLiteral("t.sfje")) + " AS sfje FROM (" + inner.sql +
              ") t JOIN qmx_admin a ON a.a_name=t.a_name GROUP BY t.a_name ORDER BY t.a_name",
          inner.params};
}

db::Statement takingsDocuments(const TakingsSpan& span, const QString& cashier) {
  db::Statement s{QStringLiteral("SELECT ") + kTenderColumns + ", " + kMemberColumns +
                      " FROM qmx_posxsd d LEFT JOIN qmx_hyxx h ON h.hy_sn=d.hy_sn WHERE d.a_name=?",
                  {cashier}};
  inSpan(s, QStringLiteral("d.pos_xsrq"), span);
  notHeld(s, QStringLiteral("d"));
  s.add(QStringLiteral(" ORDER BY d.pos_xsrq DESC, d.id DESC"));
  return s;
}

}  // namespace reports
