#pragma once
#include "core/db/database.h"
#include "core/schema/table.h"

// Money outside the partner ledger: cash and bank accounts with their
// journal, the invoice ledger, expenses and income with their types, and
// fixed assets with their change records.
namespace schema {

Columns layoutYhzh();
Columns layoutXjyh();
Columns layoutFpdjb();
Columns layoutYyfy();
Columns layoutFylx();
Columns layoutGdzc();
Columns layoutZcmx();

void recreateYhzh(db::Database& db);
// Its opening rows carry the date of the call.
void recreateXjyh(db::Database& db);
void recreateFpdjb(db::Database& db);
void recreateYyfy(db::Database& db);
void recreateFylx(db::Database& db);
void recreateGdzc(db::Database& db);
void recreateZcmx(db::Database& db);

}  // namespace schema
