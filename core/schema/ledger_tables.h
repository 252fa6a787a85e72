#pragma once
#include "core/db/database.h"
#include "core/schema/table.h"

// The goods ledger and the partner ledger with their stored running
// balances, and the registrations, receipts and payments posted into the
// partner ledger.
namespace schema {

Columns layoutGoodslist();
Columns layoutGoodslistmx();
Columns layoutYsyfk();
Columns layoutYsyfkDj();

void recreateGoodslist(db::Database& db);
void recreateGoodslistmx(db::Database& db);
void recreateYsyfk(db::Database& db);
void recreateYsyfkDj(db::Database& db);

}  // namespace schema
