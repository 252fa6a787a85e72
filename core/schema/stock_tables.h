#pragma once
#include "core/db/database.h"
#include "core/schema/table.h"

// Warehouses and stored stock: per goods and warehouse with its cost, per
// goods, warehouse, size and colour, and the monthly rows per warehouse.
namespace schema {

Columns layoutCkxx();
Columns layoutKcsp();
Columns layoutTkc();
Columns layoutKcjs();

// The main warehouse "100001", open to operator "admin".
void recreateCkxx(db::Database& db);
void recreateKcsp(db::Database& db);
void recreateTkc(db::Database& db);
void recreateKcjs(db::Database& db);

}  // namespace schema
