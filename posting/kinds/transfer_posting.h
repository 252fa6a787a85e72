#pragma once
#include <QString>

#include "core/db/database.h"
#include "posting/audit/dispatch.h"

// The stock transfer (DB): goods leave the sending warehouse (ck_out) and
// enter the receiving one (ck_in) at the line's transfer price, the
// product totals unchanged.
namespace posting {

// The posting of an audited transfer, run by the audit frame after it
// marked the header: per line a receiving row ("调拨入库", +quantity) and,
// after all of them, a sending row ("调拨出库", -quantity) in the goods
// ledger, each moving its warehouse's stock and replayed; then the month
// rows, the log line and the colour-and-size stock of both warehouses. A
// line whose product or warehouse is missing, or whose cells do not add up
// to its quantity above 0, is refused with a UserError before anything is
// written.
void auditTransfer(db::Database& db, const QString& docNo, const PostingContext& ctx);
// Takes back what auditTransfer wrote; the header is left to the frame.
// Refused with the shortage report while the receiving warehouse's cells
// would go below zero.
void cancelTransferPosting(db::Database& db, const QString& docNo, const PostingContext& ctx);

void registerTransferPostings(PostingRegistry& registry);

// The audit of a pending transfer as its window runs it, whole or not at
// all: nothing when the number is audited already (false) or has no line;
// refused with the shortage report while a cell of the sending warehouse
// would go below zero (unless negative stock is allowed).
bool checkTransfer(db::Database& db, const QString& docNo, const PostingContext& ctx);

}  // namespace posting
