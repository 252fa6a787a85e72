#pragma once
#include <QString>

#include "core/db/database.h"
#include "core/db/statement.h"
#include "coreui/stats/rules/conditions.h"

// The statements of the back office's till reports: the till documents
// and lines (qmx_posxsd, qmx_posxssp), where paid sales, till returns
// (negative) and held sales (pos_note 'gd') stand side by side, and the
// ledger rows the till's postings leave (gl_fdmc '99'). A cashier is
// chosen by the whole name: "王" is not "王芳".
namespace reports {

// The journal's documents: every till header of the period. Empty:
// every cashier (a_name) or salesperson (u_sn).
struct TillJournalFilter {
  QString cashier;
  QString salespersonSn;
};
db::Statement tillJournalDocuments(const db::Database& db, const stats::Filters& f, const TillJournalFilter& r);
// The journal's lines of the period, the key (f.key) in the number, the
// member's card number or name.
db::Statement tillJournalLines(const db::Database& db, const stats::Filters& f);
// One till document's lines in entry order: the goods' name with the gift
// mark, its unit, model (规格型号) and colour.
db::Statement tillDocumentLines(const QString& docNo);

// The till ranking over the till's ledger rows: sl, zje, lr and lrl
// (profit rate of the total) per goods (g_sn, gname; key f.key), per
// cashier still an operator (a_sn, a_name; `cashier` empty: all) or per
// goods class (gc_sn, gcname; the class f.classPrefix with its branch,
// each class its own row).
enum class TillRank { Goods, Cashiers, Classes };
db::Statement tillRanking(const db::Database& db, const stats::Filters& f, TillRank by, const QString& cashier = {});

// Member spending: paid till documents and returns with a member (held
// sales are no spending), and the ledger rows of those documents.
struct MemberSpendFilter {
  QString level;  // hl_sn, empty: every level
  QString kind;   // "XS", "XT", empty: both
};
db::Statement memberDocuments(const db::Database& db, const stats::Filters& f, const MemberSpendFilter& m);
db::Statement memberGoodsRows(const db::Database& db, const stats::Filters& f, const MemberSpendFilter& m);

// The cashiers' takings over a span given to the second ("yyyy-MM-dd
// HH:mm:ss", both ends included). Held sales are not taken money: they
// count nowhere here.
struct TakingsSpan {
  QString from, to;
};
// Every line sold with lr = amount - cost; `cashier` the line's a_name.
db::Statement takingsLines(const db::Database& db, const TakingsSpan& span, const QString& cashier);
// One row per cashier still an operator: sn, a_name, yfje, sfje.
db::Statement takingsSummary(const db::Database& db, const TakingsSpan& span, const QString& cashier);
// The documents of one cashier, newest first.
db::Statement takingsDocuments(const TakingsSpan& span, const QString& cashier);

}  // namespace reports
