/*
 * Makes and drops scratch databases on the test cluster and writes the file that points a program
 * at a server. A ServerDatabase keeps two specs that differ only in the database name: the
 * maintenance database and its own. Creating, dropping and ending sessions each use a short-lived
 * connection to the maintenance database, because PostgreSQL does not drop a database from a
 * session connected to it.
 */
#include "tests/support/pgserver.h"

#include "tests/support/pg.h"

#include <QCoreApplication>
#include <QFile>
#include <stdexcept>
#include <atomic>

namespace testsupport {

std::optional<db::ServerSpec> pgCluster(const QString& database) {
  if (!pgAvailable()) return std::nullopt;
  return pgServer(database);
}

void writeConnectionFile(const QString& path, const db::ServerSpec& s) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) throw std::runtime_error("cannot write connection.ini");
  f.write(QStringLiteral("engine=postgresql\nhost=%1\nport=%2\ndatabase=%3\nuser=%4\n")
              .arg(s.host)
              .arg(s.port)
              .arg(s.database, s.user)
              .toUtf8());
  f.close();
  f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

ServerDatabase::ServerDatabase(const db::ServerSpec& cluster, const QString& options)
    : admin_(cluster), spec_(cluster) {
  static std::atomic<int> serial{0};
  admin_.database = QStringLiteral("postgres");
  // The process id keeps test processes apart and the counter keeps databases of one process
  // apart: process 4711 makes garm_t4711_1, then garm_t4711_2.
  spec_.database = QStringLiteral("garm_t%1_%2").arg(QCoreApplication::applicationPid()).arg(++serial);
  db::Database admin;
  admin.openServer(admin_);
  admin.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(spec_.database));
  admin.exec(QStringLiteral("CREATE DATABASE %1 %2").arg(spec_.database, options));
}

ServerDatabase::~ServerDatabase() {
  try {
    db::Database admin;
    admin.openServer(admin_);
    admin.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(spec_.database));
  } catch (const std::exception&) {
    // A cluster that went away takes its databases with it.
  }
}

void ServerDatabase::terminateSessions() {
  db::Database admin;
  admin.openServer(admin_);
  // The server waits up to 5000 ms for each session to end, so callers normally find them gone on
  // return.
  admin.query(QStringLiteral("SELECT pg_terminate_backend(pid, 5000) FROM pg_stat_activity WHERE datname=? AND "
                             "pid<>pg_backend_pid()"),
              {spec_.database});
}

}  // namespace testsupport

namespace testsupport {
void ServerDatabase::onCluster(const QString& sql) {
  db::Database admin;
  admin.openServer(admin_);
  admin.exec(sql);
}
}  // namespace testsupport
