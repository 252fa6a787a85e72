/*
 * Builds the list query for price quotations and writes, changes and deletes them, for customers
 * and suppliers alike. A Side value supplies the table names and column prefixes, so the same SQL
 * pattern serves both. Goods picked by an operator first wait in qmx_tempspxf through
 * addSelectedLine; addQuotes then copies them into the quotation table.
 */
#include "sales/bjd_quotes.h"

#include "core/db/dialect.h"
#include "core/services/oplog.h"
#include "core/services/text.h"

namespace quotes {

Side customers() { return {"qmx_khbj", "kb", "qmx_khxx", "kh", QStringLiteral("全部客户"), {}}; }
Side suppliers() { return {"qmx_ghsbj", "gb", "qmx_ghsxx", "ghs", QStringLiteral("全部供货商"), "100001"}; }

namespace {
// Names cannot be bound as parameters, so they pass checkedName before they go into the SQL text.
const QString& name(const QString& n) { return db::checkedName(n); }
}  // namespace

db::Statement listStatement(const Side& s, const Filter& f) {
  const QString q = name(s.table), p = name(s.prefix), pt = name(s.partnerTable), pp = name(s.partnerPrefix);
  db::Statement st;
  // For customers %2 is kb and %4 is kh, giving q.kb_bjrq and c.kh_name. The joins are inner, so a
  // quotation needs its goods, partner and user rows to be listed.
  st.add(QStringLiteral("SELECT q.*, g.g_name, g.dw_name, g.gg_name, g.color_name, g.g_jj, g.g_sj, c.%4_name, "
                        "u.u_name FROM %1 q JOIN qmx_goods g ON g.g_sn=q.g_sn JOIN %3 c ON c.%4_sn=q.%4_sn "
                        "JOIN qmx_user u ON u.u_sn=q.u_sn WHERE q.%2_bjrq>=? AND q.%2_bjrq<=?")
             .arg(q, p, pt, pp),
         {f.from, f.to});
  const QString goods = sanitizeText(f.goodsText.trimmed());
  if (!goods.isEmpty()) {
    const QString like = db::sql::likeContaining(goods);
    st.add(" AND (g.g_sn LIKE ? ESCAPE '!' OR g.g_jm LIKE ? ESCAPE '!' OR g.g_name LIKE ? ESCAPE '!' "
           "OR g.gg_name LIKE ? ESCAPE '!')",
           {like, like, like, like});
  }
  QString partner = sanitizeText(f.partnerText.trimmed());
  // The caption for the whole list, such as 全部客户, arrives here as ordinary text and would
  // otherwise be searched for as a name.
  if (partner == s.allText) partner.clear();
  if (!partner.isEmpty()) {
    const QString like = db::sql::likeContaining(partner);
    st.add(QStringLiteral(" AND (c.%1_sn LIKE ? ESCAPE '!' OR c.%1_jm LIKE ? ESCAPE '!' OR c.%1_name LIKE ? "
                          "ESCAPE '!')")
               .arg(pp),
           {like, like, like});
  }
  if (!f.userSn.isEmpty()) st.add(" AND q.u_sn=?", {f.userSn});
  st.add(" ORDER BY q.id");
  return st;
}

int addQuotes(db::Database& db, const Side& s, const QString& partnerSn, const QString& userSn, const QString& note,
              const QString& operatorName, const QString& today) {
  db::ScopedTransaction tx(db);
  const auto lines =
      db.query("SELECT g_sn, ts_dj, a_name FROM qmx_tempspxf WHERE a_name=? ORDER BY id", {operatorName});
  const QString text = sanitizeTextKeepStar(note.trimmed());
  // Suppliers carry a fixedUser, so their rows get that code whatever userSn says; customer rows
  // get userSn.
  for (const auto& l : lines.rows)
    db::insertRow(db, s.table,
                  {{"g_sn", l[0]},
                   {s.price(), l[1]},
                   {s.prefix + "_bjrq", today},
                   {s.prefix + "_note", text},
                   {s.partnerSn(), partnerSn},
                   {"a_name", l[2]},
                   {"u_sn", s.fixedUser.isEmpty() ? userSn : s.fixedUser}});
  // Emptied before the commit, so the new quotations and the cleared picker take effect together.
  clearTempLines(db, operatorName);
  tx.commit();
  return lines.size();
}

void addSelectedLine(db::Database& db, const QString& goodsSn, double price, const QString& operatorName) {
  db::insertRow(db, "qmx_tempspxf",
                {{"g_sn", goodsSn}, {"ts_dj", price}, {"ts_zje", 0}, {"ts_dzl", 0}, {"a_name", operatorName}});
}

void setPrice(db::Database& db, const Side& s, qint64 id, double price) {
  db::updateRow(db, s.table, {{s.price(), price}}, "id", id);
}

void deleteQuote(db::Database& db, const Side& s, qint64 id) {
  db.exec(QStringLiteral("DELETE FROM %1 WHERE id=?").arg(name(s.table)), {id});
}

}  // namespace quotes
