#pragma once
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QThread>
#include <optional>
#include <stdexcept>

#include "core/db/database.h"

// What the workstation helpers share: where the database is, given on the
// command line as --file <database file> or --host <h> --port <p>
// --database <d> --user <u> [--passfile <f>], ahead of the helper's own words.
namespace workstation {

struct Where {
  QString file;
  db::ServerSpec server;

  void open(db::Database& db) const {
    if (!file.isEmpty()) db.open(file);
    else db.openServer(server);
  }
};

// Takes the options off the front of `args`; nothing for wrong options or
// for neither or both of a file and a server.
inline std::optional<Where> takeWhere(QStringList& args) {
  Where w;
  while (!args.isEmpty() && args.first().startsWith("--")) {
    const QString option = args.takeFirst();
    if (args.isEmpty()) return std::nullopt;
    const QString value = args.takeFirst();
    if (option == "--file") w.file = value;
    else if (option == "--host") w.server.host = value;
    else if (option == "--port") w.server.port = value.toInt();
    else if (option == "--database") w.server.database = value;
    else if (option == "--user") w.server.user = value;
    else if (option == "--passfile") w.server.passFile = value;
    else return std::nullopt;
  }
  if (w.file.isEmpty() == w.server.host.isEmpty()) return std::nullopt;
  return w;
}

// The command line's words after the program's name.
inline QStringList arguments(int argc, char** argv) {
  QStringList args;
  for (int i = 1; i < argc; ++i) args << QString::fromUtf8(argv[i]);
  return args;
}

// Writes "ready" into the run's folder, then waits for "go" beside it so
// that every workstation starts at one moment.
inline void awaitGo(const QString& folder) {
  QFile ready(QDir(folder).filePath("ready"));
  if (!ready.open(QIODevice::WriteOnly)) throw std::runtime_error("cannot write ready");
  ready.close();
  while (!QFile::exists(QDir(folder).filePath("../go"))) QThread::msleep(2);
}

}  // namespace workstation
