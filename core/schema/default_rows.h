#pragma once
#include <vector>

#include "core/db/database.h"
#include "core/schema/table.h"

namespace schema {

// Creates the table and writes its default rows in order; the table and its
// rows appear together or not at all.
inline void recreateWithRows(db::Database& db, const QString& table, const Columns& columns,
                             const std::vector<Row>& rows) {
  db::ScopedTransaction transaction(db);
  createTable(db, table, columns);
  for (const auto& row : rows) db::insertRowWithoutId(db, table, row);
  transaction.commit();
}

}  // namespace schema
