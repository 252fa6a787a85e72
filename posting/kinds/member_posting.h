#pragma once
#include <QString>

#include "core/db/database.h"
#include "posting/audit/dispatch.h"

// A member's points, stored value, level, consumption total and visits as
// the till's sales and returns move them (the till header qmx_posxsd and
// lines qmx_posxssp of the number, amounts negative for a return), and as
// a cancel takes them back.
namespace posting {

// mode "XS" (sale), "XT" (return), "unXS", "unXT" (their cancels). A sale
// also releases the month's consumption-bound top-up gifts; its cancel
// takes back what the sale released. Missing header or member values count
// as 0. Runs in the caller's transaction or in one of its own.
void postMemberSale(db::Database& db, const QString& docNo, const QString& memberSn, const QString& mode,
                    const PostingContext& ctx);

// hy_ye := the part of the consumption total that earned no point yet, when
// remainders are carried and points are given by amount.
void refreshMemberBalance(db::Database& db, const QString& memberSn, const LedgerSettings& settings);

// The level whose points range holds the total; "100001" when none does.
QString memberLevelForPoints(db::Database& db, const QString& points);

}  // namespace posting
