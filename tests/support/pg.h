#pragma once
#include <QString>

#include "core/db/database.h"

namespace testsupport {

// The throw-away PostgreSQL cluster of the test run (scripts/pg-cluster),
// when there is one: GARM_PG_HOST, GARM_PG_PORT and GARM_PG_USER.
bool pgAvailable();
db::ServerSpec pgServer(const QString& database);

// A new, empty database on that cluster (UTF8, collation C) for one test,
// dropped again at the end.
class PgDatabase {
 public:
  PgDatabase();
  ~PgDatabase();
  PgDatabase(const PgDatabase&) = delete;
  PgDatabase& operator=(const PgDatabase&) = delete;

  const QString& name() const { return name_; }
  db::ServerSpec server() const { return pgServer(name_); }
  // A connection of the test's own.
  db::Database& db() { return db_; }

 private:
  QString name_;
  db::Database db_;
};

}  // namespace testsupport
