#pragma once
#include <QString>
#include <QTemporaryDir>
#include <memory>

#include "core/db/database.h"
#include "tests/support/pg.h"

namespace sqltest {

// A new database for one test: a SQLite file in a temporary folder, or an
// empty database on the run's PostgreSQL cluster, dropped again when this goes.
class EngineDb {
 public:
  explicit EngineDb(db::Engine engine);
  ~EngineDb();
  db::Database& db();

 private:
  QTemporaryDir dir_;
  db::Database db_;
  std::unique_ptr<testsupport::PgDatabase> server_;
};

// Tables, columns and rows of a fresh SQLite database made by the schema,
// copied into `to` with the PostgreSQL types of the same columns.
void copyFreshSchema(db::Database& to);

// The fresh schema with its default rows on both engines side by side: the
// SQLite file, and a PostgreSQL database with copyFreshSchema's copy of it.
class FreshOnBothEngines {
 public:
  FreshOnBothEngines();
  db::Database& lite() { return lite_; }
  db::Database& pg() { return pg_.db(); }

 private:
  QTemporaryDir dir_;
  db::Database lite_;
  EngineDb pg_;
};

const char* engineName(db::Engine engine);

}  // namespace sqltest
