#pragma once
#include <QString>

#include "core/db/database.h"
#include "posting/dispatch.h"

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

}  // namespace posting
