#pragma once
#include <QString>

#include "core/db/database.h"
#include "posting/audit/dispatch.h"

// The posting of an audited purchase receipt (CJ) into the cash journal, the
// supplier's payable, the invoice ledger, the expense journal, the goods
// ledger with its colour-and-size detail, stock, cost and month rows.
namespace posting {

// Posts the audited receipt. Runs in the caller's transaction (the audit
// frame's) or in one of its own. A receipt that is not audited, or whose
// handler, supplier or warehouse row is missing, is refused with a
// UserError before anything is written.
void auditPurchase(db::Database& db, const QString& docNo, const PostingContext& ctx);
// Takes back what auditPurchase wrote; the header is left to the caller.
void cancelPurchasePosting(db::Database& db, const QString& docNo, const PostingContext& ctx);

// The period checks before an audit or a cancel: the system keeps no
// closed periods, so every document passes with "ok".
QString checkPeriod(const QString& docNo, const QString& docDate);
QString checkPeriodNo(const QString& docNo);
// checkPeriod as an audit's registered refusal, by the date of the
// number's header (`dateColumn`; empty: the kind's own date), the first or
// the latest header of the number.
PostingFn periodCheck(const QString& prefix, const QString& dateColumn = {}, bool latestHeader = false);

void registerPurchasePostings(PostingRegistry& registry);

}  // namespace posting
