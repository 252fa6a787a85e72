#pragma once
#include <QString>

#include "core/db/database.h"
#include "posting/audit/dispatch.h"

// The cancels of an audited sale (XS) and customer return (XT): what their
// postings wrote taken back, a till document's member movements reversed
// and its till copy deleted, a remainder return's sale reopened. The header
// is left to the cancel frame.
namespace posting {

void cancelSalesPosting(db::Database& db, const QString& docNo, const PostingContext& ctx);
void cancelCustomerReturnPosting(db::Database& db, const QString& docNo, const PostingContext& ctx);

void registerSalesCancels(PostingRegistry& registry);

}  // namespace posting
