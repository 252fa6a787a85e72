#pragma once
#include <QString>

#include "core/db/database.h"

// Saves one purchase receipt header dated `date` as the document saves do:
// the number is proposed first, outside any transaction (as the form does
// when it opens), and taken again inside the save. Returns the number saved.
QString saveReceiptHeader(db::Database& db, const QString& date);

// Adds `amount` to the customer's running balance (kh_lwje) the way a
// posting does: read, add, write back, inside one write transaction.
// Throws when the customer is missing.
void addToCustomerBalance(db::Database& db, const QString& customer, double amount);
