/*
 * Carries a document from pending to audited and back, whatever its kind. Auditing runs in one
 * transaction: one pending header is picked and marked, its stray copies are deleted, the lines
 * are settled to the amount paid, and the posting registered for the prefix writes the ledgers.
 * That order matters, because the posting gets only the number and reads the document again.
 * Cancelling is handed to cancelAudit with the options for an unattended run.
 */
#include "posting/auditframe.h"

#include <stdexcept>

#include "core/db/statement.h"
#include "platform/base/usererror.h"
#include "posting/cancelaudit.h"
#include "posting/docnumbers.h"
#include "posting/totalgap.h"

namespace posting {

namespace {

// Every text uses %1 for the table, %2 for the number column and %3 for the status column. Names
// cannot be bound as parameters, so they pass through checkedName; the document number itself is
// always bound.
QString headerSql(const documents::TDocKind& k, const char* text) {
  return QString::fromLatin1(text).arg(db::checkedName(k.header.table), db::checkedName(k.header.number),
                                       db::checkedName(k.header.status));
}

// A kind without a posting is a programming error, hence logic_error and not the UserError used
// for refusals.
PostingFn required(PostingFn fn, const documents::TDocKind& k, const char* what) {
  if (!fn) throw std::logic_error(std::string("no ") + what + " posting for " + k.prefix.toStdString());
  return fn;
}

// The audit mark's columns that the kind has.
db::Row auditMark(const documents::TDocKind& k, int status, const QString& checker, const QString& date) {
  db::Row row{{k.header.status, status}};
  if (!k.header.checker.isEmpty()) row.push_back({k.header.checker, checker});
  if (!k.header.checkDate.isEmpty()) row.push_back({k.header.checkDate, date});
  return row;
}

// Documents settled by the amount paid are made to add up to it before
// they post, in the same transaction.
struct Settlement {
  const char* prefix;
  const char* mode;
  const char* payable;
  const char* paid;
  const char* discount;  // takes the unpaid rest; empty: none
  void (*balance)(db::Database&, const QString&, double, double, const PostingContext&);
};
// The column names go into the SQL unchecked, so they must remain literals of this table.
const Settlement kSettlements[] = {{"CJ", "j_jsfs", "j_yfje", "j_sfje", "", balancePurchaseTotal},
                                   {"XS", "ls_jsfs", "ls_yfje", "ls_sfje", "ls_yhje", balanceSalesTotal}};

void settle(db::Database& db, const documents::TDocKind& k, const QString& docNo, const QVariant& headerId,
            const PostingContext& ctx) {
  // A kind that is not in the table runs through the loop without a match and is left unchanged.
  for (const Settlement& s : kSettlements) {
    if (k.prefix != QLatin1String(s.prefix)) continue;
    const auto h = db.query(QStringLiteral("SELECT %2, %3, %4 FROM %1 WHERE id=?")
                                .arg(db::checkedName(k.header.table), QString::fromLatin1(s.mode),
                                     QString::fromLatin1(s.payable), QString::fromLatin1(s.paid)),
                            {headerId});
    if (h.empty() || db::valueText(h.rows[0][0]) != QLatin1String("0")) return;
    const double payable = h.rows[0][1].toDouble(), paid = h.rows[0][2].toDouble();
    // With 100 payable and 95 paid, an XS header gets ls_yhje = 5. It is written even when the two
    // are equal, so that an earlier discount is reset to 0. CJ names no such column and skips
    // this.
    if (*s.discount)
      db::updateRow(db, k.header.table, {{QString::fromLatin1(s.discount), payable - paid}}, "id", headerId);
    if (payable != paid) s.balance(db, docNo, payable, paid, ctx);
  }
}

}  // namespace

// ownerName tells whose pending copy is meant; when empty, the operator in ctx is taken. The audit
// mark carries ctx.operatorName in either case.
void auditDocument(db::Database& db, const documents::TDocKind& kind, const QString& docNo,
                   const PostingContext& ctx, const QString& ownerName) {
  const PostingFn post = required(auditFor(kind.prefix), kind, "audit");
  // Everything from here to the commit stands or falls together: a refusal or a failing posting
  // also takes back the merge, the mark and the deletion.
  db::ScopedTransaction tx(db);
  if (!kind.lines.table.isEmpty())
    mergeDraftDocNumbers(db, docNo, kind.prefix, ownerName.isEmpty() ? ctx.operatorName : ownerName);

  // The document being audited: the owner's pending header when it has
  // one, else the first pending header of the number.
  const auto pending =
      db.query(headerSql(kind, "SELECT id, a_name FROM %1 WHERE %2=? AND coalesce(%3,0)=0 ORDER BY id"), {docNo});
  if (pending.empty())
    throw UserError(QStringLiteral("单据") + docNo + QStringLiteral("不存在或已审核，不能审核！"));
  // A pending copy can exist beside an audited header of the same number; without this test the
  // number would be posted twice.
  if (!db.query(headerSql(kind, "SELECT id FROM %1 WHERE %2=? AND %3=1"), {docNo}).empty())
    throw UserError(QStringLiteral("单据") + docNo + QStringLiteral("已审核，不能重复审核！"));
  // With pending ids 7 and 9, where 9 belongs to the owner, 9 is taken; if neither does, 7 stays
  // as the lowest id.
  QVariant id = pending.value(0, "id");
  const QString owner = ownerName.isEmpty() ? ctx.operatorName : ownerName;
  for (int i = 0; i < pending.size(); ++i)
    if (pending.text(i, "a_name") == owner) {
      id = pending.value(i, "id");
      break;
    }

  // Marked by id, since several pending headers may share the number. It must come before the
  // deletion below, which removes whatever still has status 0 and would take this header too.
  db::updateRow(db, kind.header.table, auditMark(kind, 1, ctx.operatorName, ctx.date), "id", id);
  // Stray pending copies of the same number go with the audit.
  if (!kind.lines.table.isEmpty())
    db.exec(headerSql(kind, "DELETE FROM %1 WHERE %2=? AND coalesce(%3,0)=0"), {docNo});
  // Has to precede the posting, which would otherwise read lines that do not yet add up to the
  // amount paid.
  settle(db, kind, docNo, id, ctx);
  post(db, docNo, ctx);
  tx.commit();
}

void cancelDocument(db::Database& db, const documents::TDocKind& kind, const QString& docNo,
                    const PostingContext& ctx) {
  // Only the test is wanted here; cancelAudit fetches the function itself.
  required(cancelFor(kind.prefix), kind, "cancel");
  CancelOptions o;
  o.batch = true;
  // Besides the right itself, this turns off the refusal to cancel another operator's audit, which
  // cancelAudit makes only when rights are checked.
  o.checkRights = false;
  // In batch mode no question is asked, so false can only mean that no audited header was found;
  // the other refusals arrive as UserError.
  if (!cancelAudit(db, kind, docNo, ctx, o))
    throw UserError(QStringLiteral("单据") + docNo + QStringLiteral("尚未审核，不能取消审核！"));
}

}  // namespace posting
