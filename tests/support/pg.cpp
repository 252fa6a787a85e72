#include "tests/support/pg.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QUuid>

#include "core/schema/schema.h"

namespace testsupport {

bool pgAvailable() { return !qEnvironmentVariable("GARM_PG_HOST").isEmpty(); }

db::ServerSpec pgServer(const QString& database) {
  db::ServerSpec s;
  s.host = qEnvironmentVariable("GARM_PG_HOST");
  s.port = qEnvironmentVariableIntValue("GARM_PG_PORT");
  if (s.port == 0) s.port = 5432;
  s.user = qEnvironmentVariable("GARM_PG_USER");
  s.database = database;
  return s;
}

namespace {

// Serialises the making of the template among the run's test processes.
constexpr qint64 kTemplateLock = 0x6761726d74706cLL;

void onMaintenance(const QString& statement) {
  db::Database admin;
  admin.openServer(pgServer(QStringLiteral("postgres")));
  admin.exec(statement);
}

// From 15 on the server copies a small database faster file by file than
// through its write-ahead log (its default), which the tests pay per case.
bool copiesByFile() {
  static const bool byFile = [] {
    db::Database admin;
    admin.openServer(pgServer(QStringLiteral("postgres")));
    return admin.scalar(QStringLiteral("SELECT current_setting('server_version_num')::int")).toInt() >= 150000;
  }();
  return byFile;
}

}  // namespace

QString createDatabaseStatement(const QString& name, const QString& from) {
  return QStringLiteral("CREATE DATABASE %1 TEMPLATE %2 ENCODING 'UTF8' LC_COLLATE 'C' LC_CTYPE 'C'%3")
      .arg(name, from, copiesByFile() ? QStringLiteral(" STRATEGY FILE_COPY") : QString());
}

namespace {

QString makeTemplate() {
  const QString name = qEnvironmentVariable("GARM_PG_TEMPLATE", QStringLiteral("garm_template"));
  // The name goes into statements as an identifier.
  if (!QRegularExpression(QStringLiteral("^[a-z_][a-z0-9_]{0,40}$")).match(name).hasMatch())
    throw std::runtime_error("GARM_PG_TEMPLATE is not a plain lower-case name");
  db::Database admin;
  admin.openServer(pgServer(QStringLiteral("postgres")));
  admin.query(QStringLiteral("SELECT pg_advisory_lock(?)"), {kTemplateLock});
  try {
    if (admin.scalar(QStringLiteral("SELECT count(*) FROM pg_database WHERE datname = ?"), {name}).toInt() == 0) {
      // Built under another name and renamed when whole, so that a process
      // killed half-way leaves no template that lacks tables.
      const QString building = name + QStringLiteral("_building");
      admin.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(building));
      admin.exec(createDatabaseStatement(building, QStringLiteral("template0")));
      {
        db::Database fresh;
        fresh.openServer(pgServer(building));
        db::ScopedTransaction t(fresh);
        schema::createAllTables(fresh);
        t.commit();
      }
      admin.exec(QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(building, name));
    }
  } catch (...) {
    admin.query(QStringLiteral("SELECT pg_advisory_unlock(?)"), {kTemplateLock});
    throw;
  }
  admin.query(QStringLiteral("SELECT pg_advisory_unlock(?)"), {kTemplateLock});
  return name;
}

}  // namespace

QString pgTemplate() {
  static const QString name = makeTemplate();
  return name;
}

PgDatabase::PgDatabase(Contents contents)
    : name_(QStringLiteral("t_") + QUuid::createUuid().toString(QUuid::Id128).left(20)) {
  onMaintenance(createDatabaseStatement(name_, contents == Contents::Schema ? pgTemplate() : QStringLiteral("template0")));
}

db::Database& PgDatabase::db() {
  if (!db_.isOpen()) db_.openServer(server());
  return db_;
}

PgDatabase::~PgDatabase() {
  db_.close();
  try {
    onMaintenance(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name_));
  } catch (...) {
  }
}

}  // namespace testsupport
