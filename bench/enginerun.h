#pragma once
// A screen benchmark's shop, and its run through the data module on the
// shop's file and, when a server is given (bench/pgserver.h), on a copy
// there made before the file's run changes anything, dropped at the end.
#include <QElapsedTimer>
#include <QString>
#include <functional>

#include "bench/pgserver.h"
#include "bench/servercopy.h"
#include "core/datamodule/datamodule.h"
#include "core/db/database.h"
#include "core/schema/schema.h"
#include "platform/base/paths.h"

namespace benchpg {

// The shop's file made with every table and filled; the milliseconds it took.
inline qint64 makeShop(const QString& file, const std::function<void(db::Database&)>& fill) {
  QElapsedTimer filling;
  filling.start();
  db::Database made;
  made.open(file, true);
  schema::createAllTables(made);
  fill(made);
  made.close();
  return filling.elapsed();
}

inline void runOnEngines(const QString& prefix, const std::function<void(const char* engine)>& run) {
  QString server;
  if (serverGiven()) server = copyToServer(paths::dataFile("qmx.mdb"), prefix);
  dm().connectDB("qmx.mdb");
  run("sqlite");
  if (server.isEmpty()) return;
  dm().closeConnections();
  dm().setServer(serverFor(server));
  dm().connectDB("qmx.mdb");
  run("postgresql");
  dm().closeConnections();
  dropDatabase(server);
}

}  // namespace benchpg
