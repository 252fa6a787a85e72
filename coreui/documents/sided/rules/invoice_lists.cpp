/*
 * Builds the SQL behind the invoice ledger lists from a side (table, column prefix, type value)
 * and a search filter. The four list functions only assemble a statement and its bound values for
 * the caller to run; currentBalance queries the database itself. All of them read qmx_fpdjb, where
 * fp_check separates pending rows (0) from audited ones (1). Opening amounts are not summed up:
 * they come from the running total fp_ljje stored on the partner's last audited row before the
 * period. Placeholders are positional, so each piece of SQL must be added together with its
 * values, in the order the question marks appear.
 */
#include "coreui/documents/sided/rules/invoice_lists.h"

#include "core/db/dialect.h"
#include "core/services/text.h"

namespace invoicelists {

Side suppliers() { return {"ghs", "qmx_ghsxx", "ghs", true}; }
Side customers() { return {"kh", "qmx_khxx", "kh", false}; }

namespace {

// Rows may carry a time of day: with an end day of 2024-03-31 the bound becomes "2024-03-31
// 23:59:59", so a row stamped 14:00 that day is still included.
QString periodEnd(const Filter& f) { return f.to + " 23:59:59"; }

// The partner table joined to the rows of alias `a`, only active partners.
QString activePartner(const Side& s, const QString& a) {
  // COALESCE makes a NULL forbid flag count as active. Being an inner join, it also drops rows
  // whose partner record is missing.
  return QStringLiteral(" JOIN %1 p ON p.%2=%3.fp_ghskh AND COALESCE(p.%4_forbid,0)=0")
      .arg(db::checkedName(s.partnerTable), db::checkedName(s.snColumn()), a, db::checkedName(s.prefix));
}

// Appends bare AND conditions, so it must be called while the statement still ends in its WHERE
// clause, before any GROUP BY, ORDER BY or closing bracket. Emptiness is tested on the trimmed and
// sanitized key, and one pattern is bound three times, once per searched column.
void addPartnerAndKey(db::Statement& st, const Filter& f, const QString& a, bool withKey) {
  if (!f.partnerSn.isEmpty()) st.add(QStringLiteral(" AND %1.fp_ghskh=?").arg(a), {f.partnerSn});
  const QString key = sanitizeText(f.key.trimmed());
  if (withKey && !key.isEmpty()) {
    const QString like = db::sql::likeContaining(key);
    st.add(QStringLiteral(" AND (%1.gl_djh LIKE ? ESCAPE '!' OR %1.fp_no LIKE ? ESCAPE '!' OR %1.fp_note LIKE ? "
                          "ESCAPE '!')")
               .arg(a),
           {like, like, like});
  }
}

// The partner's latest audited row before the period start, through the
// partner index: the row that gives its opening amount.
QString openingRowOf(const QString& partnerSn) {
  // Leaves two placeholders for the caller to bind, the side and then the period start. The strict
  // < keeps the first day out of the opening: for a start of 2024-03-01, a row of 2024-02-29
  // qualifies and one of 2024-03-01 belongs to the period. The id decides between rows of equal
  // date.
  return QStringLiteral(
             "(SELECT l.id FROM qmx_fpdjb l WHERE l.fp_ghskh=%1 AND l.fp_type=? AND l.fp_check=1 AND l.fp_rq<? "
             "ORDER BY l.fp_rq DESC, l.id DESC LIMIT 1)")
      .arg(partnerSn);
}

}  // namespace

db::Statement pendingDetail(const Side& s, const Filter& f) {
  db::Statement st;
  st.add(QStringLiteral("SELECT f.id, f.gl_djh, f.fp_rq, f.fp_no, f.fp_yfje, f.fp_kpje, f.fp_djtxt, p.%1, u.u_name, "
                        "f.a_name, f.fp_note, f.fp_ghskh, f.u_sn, f.fp_djlx, f.fp_sfje, f.fp_qcje, f.fp_ljje "
                        "FROM qmx_fpdjb f")
             .arg(db::checkedName(s.nameColumn())) +
         activePartner(s, "f") +
         " JOIN qmx_user u ON u.u_sn=f.u_sn WHERE f.fp_check=0 AND f.fp_type=? AND f.fp_rq>=? AND f.fp_rq<=?",
         {s.side, f.from, periodEnd(f)});
  addPartnerAndKey(st, f, "f", true);
  st.add(" ORDER BY f.id DESC");
  return st;
}

db::Statement pendingSummary(const Side& s, const Filter& f) {
  db::Statement st;
  st.add(QStringLiteral("SELECT f.fp_ghskh, p.%1, SUM(f.fp_yfje) AS yfje FROM qmx_fpdjb f JOIN %2 p ON p.%3=f.fp_ghskh "
                        "WHERE f.fp_check=0 AND f.fp_type=? AND f.fp_rq>=? AND f.fp_rq<=?")
             .arg(db::checkedName(s.nameColumn()), db::checkedName(s.partnerTable), db::checkedName(s.snColumn())),
         {s.side, f.from, periodEnd(f)});
  addPartnerAndKey(st, f, "f", true);
  // The name is selected without an aggregate, so it has to be grouped on as well.
  st.add(QStringLiteral(" GROUP BY f.fp_ghskh, p.%1 ORDER BY f.fp_ghskh").arg(s.nameColumn()));
  return st;
}

db::Statement ledgerDetail(const Side& s, const Filter& f) {
  const QString name = db::checkedName(s.nameColumn());
  const QString sn = db::checkedName(s.snColumn());
  // UNION ALL matches columns by position, so both halves must list the same columns in the same
  // order; a column added to one needs a counterpart in the other. The opening half shows the
  // stored total as both fp_qcje and fp_ljje, with zero movement.
  db::Statement st;
  // Opening rows: one per active partner, from its partner row outwards so
  // that each partner costs one index probe.
  st.add(QStringLiteral("SELECT * FROM (SELECT o.id, o.fp_ghskh, p.%1, CAST(? AS VARCHAR(32)) AS fp_rq, '' AS gl_djh, "
                        "'' AS fp_no, o.fp_ljje AS fp_qcje, 0 AS fp_yfje, 0 AS fp_kpje, o.fp_ljje, "
                        "CAST(? AS VARCHAR(16)) AS fp_djtxt, '' AS fp_kprq, u.u_name, '' AS a_name, %2 AS fp_note, "
                        "'' AS u_sn, '' AS fp_djlx, 1 AS sortkey FROM %3 p JOIN qmx_fpdjb o ON o.id=%4 "
                        "JOIN qmx_user u ON u.u_sn=o.u_sn WHERE COALESCE(p.%5_forbid,0)=0")
             .arg(name, s.openingKeepsNote ? QStringLiteral("o.fp_note") : QStringLiteral("''"),
                  db::checkedName(s.partnerTable), openingRowOf("p." + sn), db::checkedName(s.prefix)),
         {f.from, kOpeningText, s.side, f.from});
  // The partner condition is needed in each half, since the later addPartnerAndKey call reaches
  // only the period rows.
  if (!f.partnerSn.isEmpty()) st.add(QStringLiteral(" AND p.%1=?").arg(sn), {f.partnerSn});
  st.add(QStringLiteral(" UNION ALL SELECT f.id, f.fp_ghskh, p.%1, f.fp_rq, f.gl_djh, f.fp_no, f.fp_qcje, f.fp_yfje, "
                        "f.fp_kpje, f.fp_ljje, f.fp_djtxt, f.fp_kprq, u.u_name, f.a_name, f.fp_note, f.u_sn, f.fp_djlx, "
                        "2 AS sortkey FROM qmx_fpdjb f")
             .arg(name) +
         activePartner(s, "f") +
         " JOIN qmx_user u ON u.u_sn=f.u_sn WHERE f.fp_check=1 AND f.fp_type=? AND f.fp_rq>=? AND f.fp_rq<=?",
         {s.side, f.from, periodEnd(f)});
  addPartnerAndKey(st, f, "f", true);
  // An opening row is dated at the period start, so sortkey puts it ahead of a period row with the
  // identical date.
  st.add(") t ORDER BY fp_ghskh, fp_rq, sortkey, id");
  return st;
}

db::Statement ledgerSummary(const Side& s, const Filter& f) {
  const QString sn = db::checkedName(s.snColumn());
  db::Statement st;
  // Period sums are grouped before the opening row is joined, so the opening amount counts once
  // per partner. With opening 100, yfje 50 and kpje 30, wfje is 120.
  st.add(QStringLiteral("SELECT t.fp_ghskh, p.%1, COALESCE(o.fp_ljje,0) AS qcje, t.yfje, t.kpje, "
                        "COALESCE(o.fp_ljje,0)+t.yfje-t.kpje AS wfje FROM (SELECT f.fp_ghskh, SUM(f.fp_yfje) AS yfje, "
                        "SUM(f.fp_kpje) AS kpje FROM qmx_fpdjb f WHERE f.fp_check=1 AND f.fp_type=? AND f.fp_rq>=? "
                        "AND f.fp_rq<=?")
             .arg(db::checkedName(s.nameColumn())),
         {s.side, f.from, periodEnd(f)});
  addPartnerAndKey(st, f, "f", true);
  // The LEFT JOIN keeps partners that have no earlier audited row; their opening becomes 0.
  st.add(QStringLiteral(" GROUP BY f.fp_ghskh) t JOIN %1 p ON p.%2=t.fp_ghskh AND COALESCE(p.%3_forbid,0)=0 "
                        "LEFT JOIN qmx_fpdjb o ON o.id=%4 ORDER BY t.fp_ghskh")
             .arg(db::checkedName(s.partnerTable), sn, db::checkedName(s.prefix), openingRowOf("t.fp_ghskh")),
         {s.side, f.from});
  return st;
}

QString currentBalance(db::Database& db, const Side& s, const QString& partnerSn) {
  const auto rs = db.query(
      "SELECT fp_ljje FROM qmx_fpdjb WHERE fp_ghskh=? AND fp_type=? AND fp_check=1 ORDER BY fp_rq DESC, id DESC "
      "LIMIT 1",
      {partnerSn, s.side});
  // An empty string means no audited row, which differs from a stored balance of zero.
  return rs.empty() ? QString() : db::valueText(rs.rows[0][0]);
}

}  // namespace invoicelists
