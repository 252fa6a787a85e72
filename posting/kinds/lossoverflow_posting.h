#pragma once
#include <QString>

#include "core/db/database.h"
#include "posting/audit/dispatch.h"

// The loss (BS) and overflow (BY) documents: goods written off or found in
// one warehouse, without a partner; the value goes to the expense or the
// income journal as the document's cost difference.
namespace posting {

// The postings of an audited loss and overflow, run by the audit frame
// after it marked the header: one ledger row per line (the loss negative),
// the stock rows moved and replayed, the month row, the log line, the
// journal row of the total when it is not 0, and the colour-and-size stock
// moved by the document's cells. A loss has no stock check. Refused with a
// UserError, nothing written, when the warehouse or a line's goods is
// missing or a line's cells do not add up to its quantity above 0.
void auditLoss(db::Database& db, const QString& docNo, const PostingContext& ctx);
void auditOverflow(db::Database& db, const QString& docNo, const PostingContext& ctx);

void registerLossOverflowPostings(PostingRegistry& registry);

}  // namespace posting
