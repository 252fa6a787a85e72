#include "core/schema/schema.h"

// Placeholder until the table catalogue lands: just enough for start-up.
namespace schema {
void createAllTables(db::Database& db) {
  db.exec("CREATE TABLE qmx_xtcs (id INTEGER PRIMARY KEY AUTOINCREMENT)");
}
void createCodeInfo(db::Database& db) {
  db.exec("CREATE TABLE qmx_xtzt (id INTEGER PRIMARY KEY AUTOINCREMENT)");
}
}  // namespace schema
