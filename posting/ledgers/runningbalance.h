#pragma once
#include <QString>
#include <optional>

#include "core/db/database.h"

namespace posting {

// Folds the rows (id, opening, raising, lowering, stored balance), in their
// order, onto the start balance: each row's balance is opening + the one
// before + raising - lowering. Writes the balances that changed into the
// table's column and returns the last one (the start without rows).
double rewriteRunningBalances(db::Database& db, const QString& table, const QString& balanceColumn, double start,
                              const db::ResultSet& rows);

// The short form of that rewrite for a row just added: `tail` holds the
// last two rows in the rewrite's order, newest first, in the same columns.
// When the newest is row `id`, nothing follows it and its balance is the
// one before it folded with it, exactly as the rewrite from its date gives
// it; the stored value is corrected when it differs and returned. Nothing
// is written and nullopt comes back when another row follows it or the row
// before it has no balance: then the caller rewrites from the row's date.
std::optional<double> appendRunningBalance(db::Database& db, const QString& table, const QString& balanceColumn,
                                           qint64 id, const db::ResultSet& tail);

}  // namespace posting
