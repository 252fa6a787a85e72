#include "core/accountsets/accountsets.h"

#include <QRegularExpression>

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
