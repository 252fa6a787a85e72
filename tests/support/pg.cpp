#include "tests/support/pg.h"

#include <QCoreApplication>
#include <QUuid>

namespace testsupport {

bool pgAvailable() { return !qEnvironmentVariable("GARM_PG_HOST").isEmpty(); }

db::ServerSpec pgServer(const QString& database) {
  db::ServerSpec s;
  s.host = qEnvironmentVariable("GARM_PG_HOST");
  s.port = qEnvironmentVariableIntValue("GARM_PG_PORT");
  s.user = qEnvironmentVariable("GARM_PG_USER");
  s.database = database;
  return s;
}

namespace {
void onMaintenance(const QString& statement) {
  db::Database admin;
  admin.openServer(pgServer(QStringLiteral("postgres")));
  admin.exec(statement);
}
}  // namespace

PgDatabase::PgDatabase()
    : name_(QStringLiteral("t_") + QUuid::createUuid().toString(QUuid::Id128).left(20)) {
  onMaintenance(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8' LC_COLLATE 'C' LC_CTYPE 'C'")
                    .arg(name_));
  db_.openServer(server());
}

PgDatabase::~PgDatabase() {
  db_.close();
  try {
    onMaintenance(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name_));
  } catch (...) {
  }
}

}  // namespace testsupport
