#pragma once
// A benchmark's shop made as a SQLite file, copied to a new database on the
// PostgreSQL server of bench/pgserver.h table by table as garmmigrate does,
// and vacuumed: a fresh bulk load leaves every page to be rewritten by its
// first reader, which would otherwise fall into the first figure.
#include <QString>
#include <utility>
#include <QUuid>
#include <libpq-fe.h>
#include <stdexcept>
#include <string>

#include "bench/pgserver.h"
#include "core/migrate/migrate.h"
#include "core/schema/schema.h"

namespace benchpg {

// VACUUM runs outside any transaction, so not through db::Database.
inline void vacuumAnalyze(const QString& database) {
  const db::ServerSpec s = serverFor(database);
  const QByteArray host = s.host.toUtf8(), port = QByteArray::number(s.port), user = s.user.toUtf8(),
                   name = s.database.toUtf8();
  const char* keys[] = {"host", "port", "user", "dbname", nullptr};
  const char* values[] = {host.constData(), port.constData(), user.constData(), name.constData(), nullptr};
  PGconn* c = PQconnectdbParams(keys, values, 0);
  PGresult* r = PQstatus(c) == CONNECTION_OK ? PQexec(c, "VACUUM ANALYZE") : nullptr;
  const bool ok = r && PQresultStatus(r) == PGRES_COMMAND_OK;
  const std::string error = PQerrorMessage(c);
  PQclear(r);
  PQfinish(c);
  if (!ok) throw std::runtime_error(error);
}

// Returns the new database's name, `prefix` and a random part.
inline QString copyToServer(const QString& file, const QString& prefix) {
  const QString name = prefix + QUuid::createUuid().toString(QUuid::Id128).left(16);
  createDatabase(name);
  db::Database from, to;
  from.open(file);
  to.openServer(serverFor(name));
  {
    db::ScopedTransaction reading(from, db::ScopedTransaction::Mode::ReadOnly);
    db::ScopedTransaction writing(to);
    schema::createAllTables(to);
    migrate::copyTables(from, to);
    writing.commit();
  }
  to.close();
  vacuumAnalyze(name);
  return name;
}

// The shop's file and, once the server is first asked for, its copy there;
// drop() removes the copy at the end of the run.
class ShopCopies {
 public:
  explicit ShopCopies(QString prefix) : prefix_(std::move(prefix)) {}
  void open(db::Database& db, db::Engine engine, const QString& file) {
    if (engine == db::Engine::Sqlite) {
      db.open(file);
      return;
    }
    if (server_.isEmpty()) server_ = copyToServer(file, prefix_);
    db.openServer(serverFor(server_));
  }
  // The server's copy, for clients of its own.
  const QString& serverDatabase(const QString& file) {
    if (server_.isEmpty()) server_ = copyToServer(file, prefix_);
    return server_;
  }
  void drop() {
    if (server_.isEmpty()) return;
    dropDatabase(server_);
    server_.clear();
  }

 private:
  QString prefix_;
  QString server_;
};

}  // namespace benchpg
