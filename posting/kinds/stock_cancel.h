#pragma once
#include <QString>

#include "core/db/database.h"
#include "posting/audit/dispatch.h"

// The cancels of the audited stock documents that move no money: stocktake
// (PD), split (CF), bundle (KB), loss (BS) and overflow (BY). Each takes
// back what the audit posted; the header, the question, the rights and the
// log are the cancel frame's.
namespace posting {

void cancelStocktakePosting(db::Database& db, const QString& docNo, const PostingContext& ctx);
void cancelSplitPosting(db::Database& db, const QString& docNo, const PostingContext& ctx);
void cancelBundlePosting(db::Database& db, const QString& docNo, const PostingContext& ctx);
void cancelLossPosting(db::Database& db, const QString& docNo, const PostingContext& ctx);
void cancelOverflowPosting(db::Database& db, const QString& docNo, const PostingContext& ctx);

void registerStockCancels(PostingRegistry& registry);

// The routines the stock windows call, on the data module's connection as
// the logged-in operator (see cancelAuditPurchase).
void cancelAuditStocktake(const QString& docNo);
void cancelAuditSplit(const QString& docNo);
void cancelAuditBundle(const QString& docNo);
void cancelAuditLoss(const QString& docNo);
void cancelAuditOverflow(const QString& docNo);

}  // namespace posting
