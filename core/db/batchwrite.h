#pragma once
#include <QString>
#include <QStringList>
#include <vector>

#include "core/db/database.h"
#include "core/db/statement.h"

namespace db {

// New values of some number columns for rows picked by id.
struct RowValues {
  qint64 id;
  std::vector<double> values;  // one per column
};

// Writes the values set-based instead of one statement per row: on SQLite
// an update joined to a VALUES list per batch of rows, on PostgreSQL one
// update joined to the unnested arrays of the columns (one round trip for
// a whole history). Table and column names are program constants.
void updateById(Database& db, const QString& table, const QStringList& columns,
                const std::vector<RowValues>& rows);

}  // namespace db
