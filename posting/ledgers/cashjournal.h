#pragma once
#include <QString>

#include "core/db/database.h"

// The cash and bank journal qmx_xjyh: per account (by name) the audited
// rows in (xj_rq, id) order carry the balance after them.
namespace posting {

// xj_ljje of the account's latest audited row; "0" when it has none.
QString cashAccountBalance(db::Database& db, const QString& accountName);

// Rewrites the balance of the account's audited rows dated on or after the
// date, starting from the latest audited row before it. Runs in the
// caller's transaction or its own.
void recalcCashBalances(db::Database& db, const QString& accountName, const QString& fromDate);

// After writeCashRow added the audited row `rowId` dated `date` to the
// account: the balances recalcCashBalances from the date would give, but
// without reading the rest of the day when no audited row follows the new
// one (the common case of a day's rows all dated without a time).
void settleCashRow(db::Database& db, const QString& accountName, const QString& date, qint64 rowId);

}  // namespace posting
