/*
 * Builds the SQL that lists documents of ten kinds as one result, and the SQL for the lines of a
 * single document. allDocuments joins one SELECT per kind with UNION, and addKind maps each kind's
 * own tables and columns to common names. allDocumentLines finds the kind again from the first two
 * letters of the number. Both rely on the table in listed, which decides what belongs to the list.
 */
#include "reports/rules/alldocuments.h"

#include <utility>
#include <vector>

#include "core/documents/documents.h"

namespace reports {

namespace {

// The kinds and their sort keys in the list.
const std::vector<std::pair<QString, int>>& listed() {
  // The numbers only order the kinds, so the gaps at 3 and 6 do no harm. Each prefix must be known
  // to documents::kindByPrefix, whose result is dereferenced unchecked.
  static const std::vector<std::pair<QString, int>> kinds = {{"CJ", 1},  {"CT", 2}, {"XS", 4}, {"XT", 5},
                                                              {"DB", 7},  {"BS", 8}, {"BY", 9}, {"CF", 10},
                                                              {"KB", 11}, {"DH", 12}};
  return kinds;
}

// Some kinds lack a column, and the fallback is an SQL literal that keeps the place filled.
QString orEmpty(const QString& column, const QString& none) { return column.isEmpty() ? none : "h." + column; }

// Every branch must yield the same columns in the same order, or the UNION fails. A kind without a
// partner therefore gives 0 for both amounts and dashes for partner and source number. Number,
// date and warehouse have no fallback, so each listed kind must name those columns.
void addKind(db::Statement& s, const db::Database& db, const documents::TDocKind& k, int sort, const stats::Filters& f,
             const QString& text) {
  const documents::Header& h = k.header;
  const bool partnered = k.side != documents::Side::None;
  const bool customer = k.side == documents::Side::Customer;
  QString sql = QStringLiteral("SELECT h.%1 AS djh, h.%2 AS rq, %3 AS yfje, %4 AS sfje, '%5' AS zflx, %6 AS dnote, "
                               "h.a_name, %7 AS ghskh, coalesce(u.u_name,'') AS u_name, coalesce(w.ck_name,'') AS "
                               "ck_name, %8 AS djh2, %9 AS dsort FROM %10 h")
                    .arg(h.number, h.date, partnered ? orEmpty(h.payable, "0") : "0",
                         partnered ? orEmpty(h.paid, "0") : "0", k.docName, orEmpty(h.note, "''"),
                         partnered ? QString("coalesce(p.%1_name,'')").arg(customer ? "kh" : "ghs") : "'---------'",
                         partnered ? orEmpty(h.partnerNumber, "''") : "'------'", QString::number(sort))
                    .arg(h.table);
  // Outer joins: a document stays listed when its partner, handler or
  // warehouse record was deleted.
  if (partnered)
    sql += QStringLiteral(" LEFT JOIN %1 p ON p.%2_sn=h.%3")
               .arg(customer ? "qmx_khxx" : "qmx_ghsxx", customer ? "kh" : "ghs", h.partner);
  // Without a handler column the join on 1=0 matches nobody, but keeps the alias u valid for the
  // SELECT; coalesce then makes the name empty.
  sql += h.handler.isEmpty() ? QStringLiteral(" LEFT JOIN qmx_user u ON 1=0")
                             : QStringLiteral(" LEFT JOIN qmx_user u ON u.u_sn=h.%1").arg(h.handler);
  // WHERE 1=1 lets each later condition start with AND, whichever of them apply.
  sql += QStringLiteral(" LEFT JOIN qmx_ckxx w ON w.ck_sn=h.%1 WHERE 1=1").arg(h.warehouse);
  s.add(sql);
  // A gift exchange has no audit: every row.
  if (!h.status.isEmpty()) s.add(" AND h." + h.status + "=1");
  stats::matchDates(s, "h." + h.date, f);
  // The key is looked for only in columns this kind has, since naming an absent one would break
  // the whole UNION.
  QStringList searched = {"h." + h.number};
  if (!h.partnerNumber.isEmpty()) searched << "h." + h.partnerNumber;
  if (!h.note.isEmpty()) searched << "h." + h.note;
  stats::matchKey(s, db, text, searched);
  stats::bindWarehouses(s, "h." + h.warehouse);
}

}  // namespace

// Derived from listed once, so the check in allDocumentLines accepts the same kinds as the list.
const QStringList& allDocumentPrefixes() {
  static const QStringList prefixes = [] {
    QStringList p;
    for (const auto& [prefix, sort] : listed()) p << prefix;
    return p;
  }();
  return prefixes;
}

db::Statement allDocuments(const db::Database& db, const stats::Filters& f, const QString& text) {
  db::Statement s{QStringLiteral("SELECT * FROM ("), {}};
  bool first = true;
  for (const auto& [prefix, sort] : listed()) {
    if (!first) s.add(QStringLiteral(" UNION "));
    first = false;
    addKind(s, db, *documents::kindByPrefix(prefix), sort, f, text);
  }
  // Kind comes before date: all "CJ" documents precede the first "CT" one, even an older one.
  s.add(QStringLiteral(") d ORDER BY d.dsort, d.rq, d.djh"));
  return s;
}

db::Statement allDocumentLines(const db::Database& db, const QString& docNo) {
  Q_UNUSED(db);
  // Only the prefix is upper-cased, so "cj001" finds kind "CJ" while the number is bound as given.
  const QString prefix = docNo.left(2).toUpper();
  // An unlisted prefix or an empty number gives an empty statement, before kindByPrefix is
  // dereferenced.
  if (!allDocumentPrefixes().contains(prefix)) return {};
  const documents::Lines& l = documents::kindByPrefix(prefix)->lines;
  // Table and column names come from the kind's description, the number is bound as a parameter.
  // The outer join keeps a line whose goods record is gone.
  return {QStringLiteral("SELECT d.%1 AS g_sn, g.g_name, g.dw_name, g.gg_name, g.color_name, d.%2 AS sl FROM %3 d "
                         "LEFT JOIN qmx_goods g ON g.g_sn=d.%1 WHERE d.%4=? ORDER BY d.id")
              .arg(l.goods, l.quantity, l.table, l.number),
          {docNo}};
}

}  // namespace reports
