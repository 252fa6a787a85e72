#pragma once
#include <QString>

#include "core/db/database.h"

// A whole audited sale copied into a customer return: every line at the
// sale's prices, costs and retail price with its colour x size rows, under
// `returnNo` (a fresh number of `date` when another operator's lines hold
// it). One transaction; returns the number the lines went under.
// `stockOut`: sales are delivered by stock-outs, and a sale not delivered
// in full is refused (goods that never left cannot come back).
QString copySaleIntoReturn(db::Database& db, const QString& saleNo, const QString& returnNo, const QString& date,
                           bool stockOut);

// The refusals before the copy, by the sale's number: not a sale, already
// returned whole. Throws UserError.
void checkWholeSaleReturn(db::Database& db, const QString& saleNo);
