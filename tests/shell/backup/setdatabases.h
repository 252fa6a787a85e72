#pragma once
// Reaching an account set's database from a test, on either engine.
#include "core/accountsets/accountsets.h"
#include "platform/base/paths.h"
#include "shell/rules/ztglsteps.h"

namespace setdatabases {

inline void openSet(db::Database& set, const ztgl::Server& server, const QString& dbName) {
  if (server) {
    db::ServerSpec spec = *server;
    spec.database = dbName;
    set.openServer(spec);
  } else {
    set.open(paths::dataFile(dbName));
  }
}

// The catalogue on the cluster is not dropped with the main database.
inline void dropCatalogue(const db::ServerSpec& server) {
  db::ServerSpec admin = server;
  admin.database = QStringLiteral("postgres");
  db::Database a;
  a.openServer(admin);
  a.exec("DROP DATABASE IF EXISTS " + accountsets::codeInfoDatabaseName(server.database));
}

}  // namespace setdatabases
