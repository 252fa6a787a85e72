#pragma once
#include <QString>
#include <QVariant>
#include <utility>
#include <vector>

#include "core/db/database.h"

// Tables that hold one row (the company, the system settings, the notepad,
// the branch): the first row is updated in place, and made only when the
// table has none. Table and column names are the caller's own constants;
// the caller holds the write transaction.
namespace firstrow {

using Values = std::vector<std::pair<QString, QVariant>>;

// `onInsert` adds values that only a new row gets.
void write(db::Database& db, const QString& table, const Values& values, const Values& onInsert = {});

}  // namespace firstrow
