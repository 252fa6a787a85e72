#pragma once
#include <QString>

#include "core/db/database.h"
#include "core/documents/documents.h"
#include "posting/audit/dispatch.h"

// The posting of an audited purchase return (CT): goods go back to the
// supplier, so the stock, the colour-and-size stock and the cost fall, the
// supplier's payable falls by the return and rises by what was paid back,
// and the money paid back comes into the document's account.
namespace posting {

// Posts the audited return. Runs in the caller's transaction (the audit
// frame's) or in one of its own. A return that is not audited, or whose
// handler, supplier or warehouse row is missing, is refused with a
// UserError before anything is written.
void auditPurchaseReturn(db::Database& db, const QString& docNo, const PostingContext& ctx);
// Takes back what auditPurchaseReturn wrote; the header is left to the caller.
void cancelPurchaseReturnPosting(db::Database& db, const QString& docNo, const PostingContext& ctx);

void registerPurchaseReturnPostings(PostingRegistry& registry);

// The audit of a pending return through the store's bracket
// (posting::auditDocument): refused with the shortage report while a
// colour x size cell of its warehouse would go below zero, else audited and
// posted.
void auditPurchaseReturnDocument(db::Database& db, const documents::TDocKind& kind, const QString& docNo,
                                 const PostingContext& ctx);

// A whole audited receipt handed to the return window: one working line of
// the current operator per receipt line, the placeholder line left out,
// each with copies of the line's colour x size cells and its discount
// factor; with stock-in documents in use (`onlyReceived`) each cell takes
// only what the receipt's audited stock-ins received of it, and lines left
// with nothing go. Returns the number the lines went under (a fresh one of
// `date` when another operator's rows hold `returnNo`). A receipt that is
// missing, not audited or already returned whole is refused with UserError.
QString receiveWholeReturn(db::Database& db, const QString& receiptNo, const QString& returnNo, const QString& date,
                           bool onlyReceived);
// "取消入库": what an audited receipt awaiting stock-in still has open will
// not arrive. In one transaction the open quantity of each line is written
// off (jh_qxsl) and the receipt closed, and an audited remainder return of
// exactly those quantities is written and posted: its cells are what the
// purchase line ordered less what stock-ins of that same line took in; the
// supplier owes its amount back (partner, invoice and a zero cash row); its
// goods-ledger rows name the purchase lines (id2) and lower the book stock
// only, since the goods never entered the current stock. Refused while a
// stock-in of the receipt is not audited. `totalDecimals` >= 0 rounds the
// line totals (cs_zjews). Returns the return's number, empty when nothing
// was open.
QString cancelNotReceived(db::Database& db, const QString& receiptNo, const PostingContext& ctx, int totalDecimals);

// The save's mark on the receipt returned whole: j_th 1, j_dhdid the return.
void markWholeReturn(db::Database& db, const QString& receiptNo, const QString& returnNo);

}  // namespace posting
