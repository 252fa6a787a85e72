#include "core/accountsets/accountsets.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QThread>

#include "core/schema/schema.h"
#include "core/state/builtin.h"
#include "platform/base/usererror.h"

namespace accountsets {
namespace {

// SQLSTATEs of the server.
const QString kDuplicateDatabase = QStringLiteral("42P04");
const QString kObjectInUse = QStringLiteral("55006");

db::ServerSpec on(const db::ServerSpec& server, const QString& database) {
  db::ServerSpec s = server;
  s.database = database;
  return s;
}

void requireName(const QString& name) {
  if (!isDatabaseName(name)) throw db::DbError("not a database name: " + name);
}

QString quoted(const QString& name) { return "\"" + name + "\""; }

// CREATE and DROP DATABASE run outside any transaction, over a connection
// to the main database (a database cannot drop itself).
void maintenance(const db::ServerSpec& server, const QString& statement) {
  db::Database admin;
  admin.openServer(server);
  admin.exec(statement);
}

// False when the database exists already.
bool createDatabase(const db::ServerSpec& server, const QString& name) {
  requireName(name);
  try {
    maintenance(server, "CREATE DATABASE " + quoted(name) +
                            " TEMPLATE template0 ENCODING 'UTF8' LC_COLLATE 'C' LC_CTYPE 'C'");
  } catch (const db::DbError& e) {
    if (e.sqlState() == kDuplicateDatabase) return false;
    throw;
  }
  return true;
}

// Builds the new database; a failure drops it again, so no half-made set
// stays on the server.
template <typename F>
void buildOrDrop(const db::ServerSpec& server, const QString& name, F&& build) {
  try {
    db::Database fresh;
    fresh.openServer(on(server, name));
    build(fresh);
    fresh.close();
  } catch (...) {
    try {
      maintenance(server, "DROP DATABASE IF EXISTS " + quoted(name));
    } catch (...) {
    }
    throw;
  }
}

}  // namespace

bool isDatabaseName(const QString& name) {
  static const QRegularExpression pattern(QStringLiteral("^[a-z_][a-z0-9_]{0,62}$"));
  return pattern.match(name).hasMatch();
}

QString codeInfoDatabaseName(const QString& mainDatabase) { return mainDatabase + QStringLiteral("_codeinfo"); }

QString accountSetDatabaseName(const QString& mainDatabase, const QString& setCode) {
  return mainDatabase + "_" + setCode;
}

bool databaseExists(const db::ServerSpec& server, const QString& name) {
  db::Database admin;
  admin.openServer(server);
  return !admin.query(QStringLiteral("SELECT 1 FROM pg_database WHERE datname=?"), {name}).empty();
}

bool createCodeInfoDatabase(const db::ServerSpec& server) {
  const QString name = codeInfoDatabaseName(server.database);
  if (!createDatabase(server, name)) return false;
  buildOrDrop(server, name, [&](db::Database& catalogue) {
    db::ScopedTransaction t(catalogue);
    schema::createCodeInfo(catalogue);
    // The built-in set is the main database; sets are named by database.
    catalogue.exec(QStringLiteral("UPDATE qmx_xtzt SET zt_dbname=? WHERE zt_sn=?"), {server.database, kBuiltInCode});
    t.commit();
  });
  return true;
}

void createAccountSetDatabase(const db::ServerSpec& server, const QString& name) {
  requireName(name);
  if (name == server.database || name == codeInfoDatabaseName(server.database))
    throw db::DbError("an account set cannot take the name " + name);
  if (!createDatabase(server, name)) throw db::DbError("the database " + name + " exists already");
  buildOrDrop(server, name, [](db::Database& set) { schema::createAllTables(set); });
}

namespace {

// The advisory lock class of set builds, apart from the writers' lock.
constexpr int kBuildLockClass = 0x67617273;
// A server may need a moment to end the session of a connection closed
// just before a rename or drop.
constexpr int kInUseRetries = 50;
constexpr int kInUseWaitMs = 100;

QString buildPrefix(const QString& mainDatabase) { return mainDatabase + QStringLiteral("_new_"); }

QString randomSuffix() {
  return QString::number(QRandomGenerator::system()->generate(), 16).rightJustified(8, QLatin1Char('0'));
}

bool takeBuildLock(db::Database& admin, const QString& name, bool wait) {
  const QString sql = wait ? QStringLiteral("SELECT pg_advisory_lock(CAST(? AS integer), hashtext(CAST(? AS text)))")
                           : QStringLiteral("SELECT pg_try_advisory_lock(CAST(? AS integer), hashtext(CAST(? AS text)))");
  const QVariant got = admin.scalar(sql, {kBuildLockClass, name});
  return wait || got.toBool();
}

void releaseBuildLock(db::Database& admin, const QString& name) {
  admin.scalar(QStringLiteral("SELECT pg_advisory_unlock(CAST(? AS integer), hashtext(CAST(? AS text)))"),
               {kBuildLockClass, name});
}

// Runs a statement about a whole database, waiting out sessions that are
// just ending.
void whenUnused(db::Database& admin, const QString& statement) {
  for (int attempt = 0;; ++attempt) {
    try {
      admin.exec(statement);
      return;
    } catch (const db::DbError& e) {
      if (e.sqlState() != kObjectInUse || attempt >= kInUseRetries) throw;
    }
    QThread::msleep(kInUseWaitMs);
  }
}

}  // namespace

SetBuild::SetBuild(const db::ServerSpec& server) : server_(server) {
  name_ = buildPrefix(server.database) + randomSuffix();
  admin_.openServer(server);
  // Taken before the database exists: a cleaner never sees it unlocked.
  takeBuildLock(admin_, name_, true);
  createAccountSetDatabase(server, name_);
}

SetBuild::~SetBuild() {
  try {
    if (movedTo_.isEmpty() && !name_.isEmpty()) {
      whenUnused(admin_, "DROP DATABASE IF EXISTS " + quoted(name_));
      releaseBuildLock(admin_, name_);
    }
  } catch (...) {
    // A lost server: the lock ends with the session, and the next program
    // to look removes the build.
  }
}

bool SetBuild::moveTo(const QString& name) {
  requireName(name);
  try {
    whenUnused(admin_, "ALTER DATABASE " + quoted(name_) + " RENAME TO " + quoted(name));
  } catch (const db::DbError& e) {
    if (e.sqlState() == kDuplicateDatabase) return false;
    throw;
  }
  movedTo_ = name;
  return true;
}

void SetBuild::removeMoved() {
  if (movedTo_.isEmpty()) return;
  whenUnused(admin_, "DROP DATABASE IF EXISTS " + quoted(movedTo_));
  movedTo_.clear();
  name_.clear();
}

void removeAbandonedBuilds(const db::ServerSpec& server) {
  db::Database admin;
  admin.openServer(server);
  QString pattern = buildPrefix(server.database);
  pattern.replace(QLatin1String("_"), QLatin1String("\\_"));
  const auto rows = admin.query(QStringLiteral("SELECT datname FROM pg_database WHERE datname LIKE ? ESCAPE '\\'"),
                                {pattern + QLatin1Char('%')});
  for (const auto& row : rows.rows) {
    const QString name = row.value(0).toString();
    if (!isDatabaseName(name) || !takeBuildLock(admin, name, false)) continue;
    try {
      admin.exec("DROP DATABASE IF EXISTS " + quoted(name));
    } catch (const db::DbError&) {
      // Still in use by a session that is ending: removed next time.
    }
    releaseBuildLock(admin, name);
  }
}

void dropAccountSetDatabase(const db::ServerSpec& server, const QString& name) {
  requireName(name);
  if (name == server.database || name == codeInfoDatabaseName(server.database)) throw UserError(kBuiltInAccountSet);
  db::Database admin;
  admin.openServer(server);
  const qint64 sessions =
      admin.scalar(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE datname=? AND pid<>pg_backend_pid()"),
                   {name})
          .toLongLong();
  if (sessions > 0) throw UserError(kAccountSetInUse);
  try {
    // Without FORCE: a workstation that connects meanwhile makes the drop
    // fail instead of losing its connection.
    admin.exec("DROP DATABASE IF EXISTS " + quoted(name));
  } catch (const db::DbError& e) {
    if (e.sqlState() == kObjectInUse) throw UserError(kAccountSetInUse);
    throw;
  }
}

}  // namespace accountsets
