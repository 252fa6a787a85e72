#pragma once
#include <QString>
#include <QVariant>
#include <utility>
#include <vector>

#include "core/db/database.h"

// Building blocks of the table catalogue: each table's layout is a list of
// columns with the types as declared (column order is part of the layout),
// turned into SQLite types here in one place.
namespace schema {

struct Column {
  QString name;
  QString type;  // as declared: "Counter", "varchar(32)", "nvarchar(50)", "text", "int", "bit", "numeric(28,6)"
};
using Columns = std::vector<Column>;

// Counter -> INTEGER PRIMARY KEY AUTOINCREMENT, numeric/money/float -> REAL,
// varchar/nvarchar/text/memo -> TEXT, bit/int/integer/smallint -> INTEGER.
QString sqliteType(const QString& declared);
QString createStatement(const QString& table, const Columns& columns);

// Drops the table when present; a missing table is no error, any other
// failure (a lock held by another workstation) is.
void dropTableIfExists(db::Database& db, const QString& table);
// Drops the table when present and creates it empty with the layout.
void createTable(db::Database& db, const QString& table, const Columns& columns);

// One default row: column names with their values (bound, never spliced).
using Row = std::vector<std::pair<QString, QVariant>>;
void insertRow(db::Database& db, const QString& table, const Row& row);

// Layout helpers for the shorthand of derived layouts.
// Columns from `first` to `last` inclusive (by name), in order.
Columns slice(const Columns& columns, const QString& first, const QString& last);
// The same layout with each column's prefix `from` replaced by `to`
// (only where the column name starts with it).
Columns renamePrefix(const Columns& columns, const QString& from, const QString& to);
// Inserts `extra` right after the column named `after`.
Columns insertAfter(const Columns& columns, const QString& after, const Columns& extra);
Columns concat(std::initializer_list<Columns> parts);
// name + from..to with two-digit numbers, e.g. ("cs_cs", 21, 30, "bit").
Columns numbered(const QString& stem, int from, int to, const QString& type, int width = 3);

}  // namespace schema
