#pragma once
#include <QString>
#include <QTemporaryDir>
#include <memory>

#include "core/db/database.h"

namespace sqltest {

// The PostgreSQL server the tests may use, from GARM_PG_HOST and its
// companions; empty host when none is set.
db::ServerSpec serverFromEnvironment();
bool serverAvailable();

// A new database for one test: a SQLite file in a temporary folder, or a
// PostgreSQL database created (UTF8, collation C) on the test server and
// dropped again when this goes.
class EngineDb {
 public:
  explicit EngineDb(db::Engine engine);
  ~EngineDb();
  db::Database& db() { return db_; }

 private:
  db::Engine engine_;
  QTemporaryDir dir_;
  QString name_;
  db::Database db_;
};

// Tables, columns and rows of a fresh SQLite database made by the schema,
// copied into `to` with the PostgreSQL types of the same columns.
void copyFreshSchema(db::Database& to);

const char* engineName(db::Engine engine);

}  // namespace sqltest
