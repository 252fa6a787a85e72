#pragma once
#include <QString>

#include "core/db/database.h"
#include "posting/audit/dispatch.h"

// A document settled by the amount paid must add up to what was paid: the
// gap between payable and paid becomes one placeholder-goods line
// (settings.gapMode "1") or is spread over the real lines ("0"). With
// ctx.balanceFromLines (the till) the gap is the lines' own total less the
// paid amount, and the spread leaves none of it: what the shares do not
// take comes off one line. Runs in the caller's transaction or one of its
// own.
namespace posting {

void balancePurchaseTotal(db::Database& db, const QString& docNo, double payable, double paid,
                          const PostingContext& ctx);
void balanceSalesTotal(db::Database& db, const QString& docNo, double payable, double paid,
                       const PostingContext& ctx);

}  // namespace posting
