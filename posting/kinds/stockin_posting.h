#pragma once
#include <QString>

#include "core/db/database.h"
#include "posting/audit/dispatch.h"

// The stock-in (RK) of goods that arrive against audited purchase receipts:
// its audit raises the current stock, the goods total and the colour x size
// stock of its warehouse and the received quantity of each purchase line,
// and closes the receipts that have nothing open left; its cancel takes
// exactly that back. Book stock, cost and the money ledgers were posted by
// the receipt and are not touched.
namespace posting {

// The posting of the audited stock-in (the audit frame's body). Refuses
// with the over-receipt text, before anything stays written, a line whose
// purchase line is gone or would end above its ordered quantity, or whose
// colour x size cell would end above the cell ordered.
void auditStockIn(db::Database& db, const QString& docNo, const PostingContext& ctx);
// Takes back what auditStockIn wrote; the header is left to the caller.
// Refused while a purchase return still holds one of its purchase lines.
void cancelStockInPosting(db::Database& db, const QString& docNo, const PostingContext& ctx);

void registerStockInPostings(PostingRegistry& registry);

namespace followup {
struct Kind;
}
// The stock-in as the shared posting of posting/kinds/stockin_followup.h knows it.
const followup::Kind& stockInKind();

// The audit as the stock-in window runs it, in one IMMEDIATE transaction:
// a number already audited only loses its pending copies (false, no
// message); otherwise the pending document is audited (true). Throws
// UserError when it is refused.
bool checkDj(db::Database& db, const QString& docNo, const PostingContext& ctx);

// The cancel as the window runs it, in one IMMEDIATE transaction, with the
// warehouse and date read from the audited header: false without a word
// when the number is not audited. Throws UserError while a purchase return
// holds one of its purchase lines.
bool unCheck(db::Database& db, const QString& docNo, const PostingContext& ctx);

// The number of the purchase return holding a purchase line of the
// stock-in (the first such line); empty when there is none.
QString stockInReturnOf(db::Database& db, const QString& docNo);

// Why the operator may not cancel the audited stock-in, as the window says
// it; empty when the cancel may go ahead. `isAdmin`: the administrator's
// role, which may cancel whatever anyone audited.
QString stockInCancelRefusal(db::Database& db, const QString& docNo, const QString& operatorName, bool isAdmin);

// "全部取消" over the listed numbers: those the operator may cancel are
// cancelled, the others passed over. Returns how many were cancelled.
int unCheckAll(db::Database& db, const QStringList& docNos, const PostingContext& ctx, bool isAdmin);

}  // namespace posting
