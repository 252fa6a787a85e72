#pragma once
#include "core/db/database.h"
#include "core/schema/table.h"

// Goods lent to customers and their return: loan documents, a per-operator
// scratch copy of the lines, and the older per-customer loan table.
namespace schema {

Columns layoutKhjh();
Columns layoutKhjhsp();
Columns layoutKhjhsptmp();
Columns layoutKhjhspmx();
Columns layoutJhgl();
Columns layoutJhglmx();

void recreateKhjh(db::Database& db);
void recreateKhjhsp(db::Database& db);
void recreateKhjhsptmp(db::Database& db);
void recreateKhjhspmx(db::Database& db);
void recreateJhgl(db::Database& db);
void recreateJhglmx(db::Database& db);

}  // namespace schema
