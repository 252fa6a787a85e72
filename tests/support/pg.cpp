#include "tests/support/pg.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QThread>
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

bool plainName(const QString& name) {
  return QRegularExpression(QStringLiteral("^[a-z_][a-z0-9_]{0,62}$")).match(name).hasMatch();
}

// While the run's pool keeper holds this lock, copies of each template in
// use wait in garm_test_pool, made ahead, and the databases of ended cases
// are dropped by the keeper from garm_test_dropped: each copy and each drop
// forces a checkpoint of the whole cluster, which the cases no longer wait for.
constexpr qint64 kPoolLock = 0x6761726d706f6f6cLL;
constexpr int kPoolSize = 8;

bool poolKept(db::Database& admin) {
  return admin
      .scalar(QStringLiteral("SELECT to_regclass('garm_test_pool') IS NOT NULL AND EXISTS (SELECT 1 FROM pg_locks "
                             "WHERE locktype = 'advisory' AND granted AND objsubid = 1 AND "
                             "((classid::bigint << 32) | objid::bigint) = ?)"),
              {kPoolLock})
      .toBool();
}

QString newDatabaseName() { return QStringLiteral("t_") + QUuid::createUuid().toString(QUuid::Id128).left(20); }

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
    : PgDatabase(contents == Contents::Schema ? pgTemplate() : QStringLiteral("template0")) {}

PgDatabase::PgDatabase(const QString& from) {
  if (!plainName(from)) throw std::runtime_error("a template database that is not a plain name");
  db::Database admin;
  admin.openServer(pgServer(QStringLiteral("postgres")));
  if (poolKept(admin)) {
    admin.exec(QStringLiteral("INSERT INTO garm_test_templates (name) VALUES (?) ON CONFLICT DO NOTHING"), {from});
    // A copy nobody has opened since it was made from the template.
    const auto taken = admin.query(
        QStringLiteral("DELETE FROM garm_test_pool WHERE datname = (SELECT datname FROM garm_test_pool WHERE "
                       "template = ? ORDER BY made LIMIT 1 FOR UPDATE SKIP LOCKED) RETURNING datname"),
        {from});
    if (!taken.empty()) {
      name_ = taken.text(0, QStringLiteral("datname"));
      if (!plainName(name_)) throw std::runtime_error("the pool holds a database that is not a plain name");
      return;
    }
  }
  name_ = newDatabaseName();
  admin.exec(createDatabaseStatement(name_, from));
}

db::Database& PgDatabase::db() {
  if (!db_.isOpen()) db_.openServer(server());
  return db_;
}

PgDatabase::~PgDatabase() {
  db_.close();
  try {
    db::Database admin;
    admin.openServer(pgServer(QStringLiteral("postgres")));
    // A keeper that is behind (more cases end than it drops) leaves the
    // drop to the case, so that neither the disk nor the wait grows.
    if (poolKept(admin) &&
        admin.scalar(QStringLiteral("SELECT count(*) FROM garm_test_dropped")).toInt() < kPoolSize)
      admin.exec(QStringLiteral("INSERT INTO garm_test_dropped (datname) VALUES (?) ON CONFLICT DO NOTHING"), {name_});
    else
      admin.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name_));
  } catch (...) {
  }
}

int keepDatabasePool(const std::atomic<bool>& stop) {
  db::Database admin;
  admin.openServer(pgServer(QStringLiteral("postgres")));
  if (!admin.scalar(QStringLiteral("SELECT pg_try_advisory_lock(?)"), {kPoolLock}).toBool()) return 1;
  for (const char* table : {"garm_test_templates (name text PRIMARY KEY, "
                            "filled timestamptz NOT NULL DEFAULT '-infinity')",
                            "garm_test_pool (datname text PRIMARY KEY, template text NOT NULL, "
                            "made timestamptz NOT NULL DEFAULT clock_timestamp())",
                            "garm_test_dropped (datname text PRIMARY KEY, "
                            "ended timestamptz NOT NULL DEFAULT clock_timestamp())"})
    admin.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS ") + QString::fromLatin1(table));
  while (!stop) {
    bool worked = false;
    // Drops first, so that the cluster's disk holds little more than the
    // databases in use; the oldest first, so that none waits on newer ones.
    const auto dropped =
        admin.query(QStringLiteral("SELECT datname FROM garm_test_dropped ORDER BY ended, datname LIMIT 1"));
    if (!dropped.empty()) {
      const QString name = dropped.text(0, QStringLiteral("datname"));
      // One that cannot be dropped is left to the cluster's removal rather
      // than holding up the others.
      if (plainName(name)) admin.tryExec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
      admin.exec(QStringLiteral("DELETE FROM garm_test_dropped WHERE datname = ?"), {name});
      worked = true;
    }
    // The template with the fewest copies ready is filled first, and among
    // those the one filled longest ago: when the cases take copies as fast as
    // they are made, every template still gets its turn.
    const auto short_ = admin.query(
        QStringLiteral("SELECT t.name FROM garm_test_templates t JOIN pg_database d ON d.datname = t.name "
                       "WHERE (SELECT count(*) FROM garm_test_pool p WHERE p.template = t.name) < ? "
                       "ORDER BY (SELECT count(*) FROM garm_test_pool p WHERE p.template = t.name), t.filled, t.name "
                       "LIMIT 1"),
        {kPoolSize});
    if (!short_.empty()) {
      const QString from = short_.text(0, QStringLiteral("name"));
      if (plainName(from)) {
        // A copy refused (someone connected to the template) is tried again.
        const QString name = newDatabaseName();
        if (admin.tryExec(createDatabaseStatement(name, from))) {
          admin.exec(QStringLiteral("INSERT INTO garm_test_pool (datname, template) VALUES (?, ?)"), {name, from});
          worked = true;
        }
        admin.exec(QStringLiteral("UPDATE garm_test_templates SET filled = clock_timestamp() WHERE name = ?"), {from});
      }
    }
    if (!worked) QThread::msleep(20);
  }
  return 0;
}

}  // namespace testsupport
