#pragma once
#include <QString>
#include <optional>

#include "core/db/database.h"

namespace testsupport {

// The throw-away PostgreSQL cluster that scripts/pg-cluster started (its
// GARM_PG_* variables), pointed at `database`; none when it is not set.
std::optional<db::ServerSpec> pgCluster(const QString& database = QStringLiteral("postgres"));

// Writes data/connection.ini for `server` into `path`, private to its owner.
void writeConnectionFile(const QString& path, const db::ServerSpec& server);

// A new empty database on the cluster (UTF8, collation C, from template0),
// dropped again, connections and all, when this ends.
class ServerDatabase {
 public:
  // options: what follows the name in CREATE DATABASE.
  explicit ServerDatabase(const db::ServerSpec& cluster,
                          const QString& options = QStringLiteral(
                              "TEMPLATE template0 ENCODING 'UTF8' LC_COLLATE 'C' LC_CTYPE 'C'"));
  ~ServerDatabase();
  ServerDatabase(const ServerDatabase&) = delete;
  ServerDatabase& operator=(const ServerDatabase&) = delete;
  const db::ServerSpec& spec() const { return spec_; }
  // Ends every other session on this database, as a server restart or a
  // broken network does.
  void terminateSessions();
  // A statement on the cluster's maintenance database (roles and the like).
  void onCluster(const QString& sql);

 private:
  db::ServerSpec admin_;
  db::ServerSpec spec_;
};

}  // namespace testsupport

// Skips the test when no cluster is set up.
#define GARM_REQUIRE_PG(cluster)                                                     \
  const std::optional<db::ServerSpec> cluster = testsupport::pgCluster();            \
  if (!cluster) GTEST_SKIP() << "GARM_PG_HOST is not set: no PostgreSQL to test on"
