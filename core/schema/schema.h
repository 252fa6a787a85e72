#pragma once
#include "core/db/database.h"

namespace schema {

// Every table of the business database with its default rows, in the
// catalogue's order; runs inside the caller's transaction when there is one.
void createAllTables(db::Database& db);

// The account-set catalogue (data/codeinfo.dll): qmx_xtzt with set "100001".
void createCodeInfo(db::Database& db);

}  // namespace schema
