#pragma once
#include <QtGlobal>

#include "core/db/database.h"

namespace db {

// How many statements the connection has run so far: the round trips a
// routine costs, whichever engine. For benchmarks.
qint64 statementsRun(const Database& db);

}  // namespace db
