#pragma once
#include <QString>
#include <optional>

#include "core/db/database.h"

namespace db {

// data/connection.ini says which engine holds the business database. It is
// the one setting kept outside the database: the engine must be known
// before the database can be opened.
//
//   engine=postgresql      (or sqlite)
//   host=192.168.1.10
//   port=5432
//   database=shop
//   user=garm
//   passfile=pgpass        (a libpq password file, relative to data/)
//
// A password is never written here in the clear. The file and its password
// file must be readable by their owner only (mode 0600).
//
// Returns the server to connect to, or nothing for the SQLite file (no
// connection.ini, or engine=sqlite). A file that cannot be used throws
// UserError with the message for the operator.
std::optional<ServerSpec> readConnectionFile(const QString& iniPath);

}  // namespace db
