#pragma once
#include <QString>
#include <vector>

#include "core/db/database.h"

namespace schema {

struct TableEntry {
  QString table;
  void (*recreate)(db::Database&);
};

// Every table of the business database with its recreate procedure, in the
// order createAllTables recreates them.
const std::vector<TableEntry>& catalogue();

}  // namespace schema
