#pragma once
#include <QString>
#include <QStringList>

#include "core/db/database.h"

// The database a helper process works on, from the front of its command
// line: --file <database file>, or --host <h> --port <p> --database <d>
// --user <u> [--passfile <f>] for a PostgreSQL database.
struct HelperWhere {
  QString file;
  db::ServerSpec server;

  // Takes the options off `args`; false for an unknown option, a missing
  // value, or neither or both of a file and a server.
  bool parse(QStringList& args) {
    while (!args.isEmpty() && args.first().startsWith("--")) {
      const QString option = args.takeFirst();
      if (args.isEmpty()) return false;
      const QString value = args.takeFirst();
      if (option == "--file") file = value;
      else if (option == "--host") server.host = value;
      else if (option == "--port") server.port = value.toInt();
      else if (option == "--database") server.database = value;
      else if (option == "--user") server.user = value;
      else if (option == "--passfile") server.passFile = value;
      else return false;
    }
    return file.isEmpty() != server.host.isEmpty();
  }
  void open(db::Database& db) const {
    if (!file.isEmpty()) db.open(file);
    else db.openServer(server);
  }
};
