#pragma once
#include <QString>

#include "core/db/database.h"

namespace posting {

// Folds the rows (id, opening, raising, lowering, stored balance), in their
// order, onto the start balance: each row's balance is opening + the one
// before + raising - lowering. Writes the balances that changed into the
// table's column and returns the last one (the start without rows).
double rewriteRunningBalances(db::Database& db, const QString& table, const QString& balanceColumn, double start,
                              const db::ResultSet& rows);

}  // namespace posting
