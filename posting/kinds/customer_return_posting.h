#pragma once
#include <QString>

#include "core/db/database.h"
#include "posting/audit/dispatch.h"

// The posting of an audited customer return (XT): the sale's mirror. Goods
// come back into the warehouse, money is refunded or the receivable
// lowered; the header's amounts are stored negative.
namespace posting {

// Posts the audited return. Runs in the caller's transaction (the audit
// frame's) or in one of its own; refuses as the sale does.
void auditCustomerReturn(db::Database& db, const QString& docNo, const PostingContext& ctx);

void registerCustomerReturnPostings(PostingRegistry& registry);

}  // namespace posting
