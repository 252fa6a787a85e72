#pragma once
// The PostgreSQL server a benchmark measures against, named by GARM_PG_HOST,
// GARM_PG_PORT and GARM_PG_USER (scripts/pg-cluster makes a throw-away one);
// the benchmarks start none.
#include <QString>
#include <cstdio>
#include <exception>

#include "core/db/database.h"

namespace benchpg {

inline const char* const kEngineNames[] = {"sqlite", "postgresql"};

inline db::ServerSpec serverFor(const QString& database) {
  db::ServerSpec s;
  s.host = qEnvironmentVariable("GARM_PG_HOST");
  s.port = qEnvironmentVariableIntValue("GARM_PG_PORT");
  s.user = qEnvironmentVariable("GARM_PG_USER");
  s.database = database;
  return s;
}

// Whether a server is named; says on stderr that its figures are left out
// when none is.
inline bool serverGiven() {
  const bool given = !qEnvironmentVariable("GARM_PG_HOST").isEmpty();
  if (!given)
    std::fprintf(stderr,
                 "GARM_PG_HOST is not set: PostgreSQL figures left out "
                 "(scripts/pg-cluster start makes a throw-away server)\n");
  return given;
}

// CREATE and DROP DATABASE run outside any transaction, on the server's
// maintenance database.
inline void onMaintenance(const QString& statement) {
  db::Database admin;
  admin.openServer(serverFor(QStringLiteral("postgres")));
  admin.exec(statement);
}

// A new empty database (UTF8, collation C) of the given plain name.
inline void createDatabase(const QString& name) {
  onMaintenance(
      QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8' LC_COLLATE 'C' LC_CTYPE 'C'").arg(name));
}

// Drops it again; a failure is reported and the benchmark goes on.
inline void dropDatabase(const QString& name) {
  try {
    onMaintenance(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "could not drop %s: %s\n", qPrintable(name), e.what());
  }
}

// Opens a benchmark's shop: engine 0 a new file at `file`, 1 a new
// database of that name on the server.
inline void openShop(db::Database& db, int engine, const QString& file, const QString& serverDatabase) {
  if (engine == 0) {
    db.open(file, true);
  } else {
    createDatabase(serverDatabase);
    db.openServer(serverFor(serverDatabase));
  }
}

}  // namespace benchpg
