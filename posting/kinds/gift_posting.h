#pragma once
#include <QString>

#include "core/db/database.h"
#include "posting/audit/dispatch.h"

// A confirmed gift exchange (DH): one goods-ledger row per line at the
// warehouse's average cost, out of stock and out of the line's colour and
// size cell, the cost as an expense, the month row. The header and lines
// are written by the exchange itself; this runs in its transaction.
namespace posting {

void postGiftExchange(db::Database& db, const QString& docNo, const PostingContext& ctx);
// One line revoked: its ledger row and cell come back, the expense becomes
// the cost of the lines left.
void revokeGiftLine(db::Database& db, const QString& docNo, const QString& goodsSn, const QString& colorSn,
                    const QString& sizeSn, const PostingContext& ctx);

void registerGiftPostings(PostingRegistry& r);

}  // namespace posting
