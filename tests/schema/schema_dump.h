#pragma once
#include <QStringList>

#include "core/db/database.h"

namespace schematest {

// One row's values as text, null marked as "<null>", joined by ",".
inline QString rowText(const db::ResultSet& rs, int row) {
  QStringList values;
  for (int c = 0; c < rs.columns.size(); ++c) {
    const QVariant v = rs.value(row, c);
    values << (v.isNull() ? QStringLiteral("<null>") : db::valueText(v));
  }
  return values.join(",");
}

// Every row of a table in id order, so that two databases can be compared
// table by table.
inline QString dumpTable(const db::Database& db, const QString& table) {
  const auto rs = db.query("SELECT * FROM " + table + " ORDER BY id");
  QStringList out{rs.columns.join(",")};
  for (int r = 0; r < rs.size(); ++r) out << rowText(rs, r);
  return out.join("\n");
}

// The type of the value stored in the first row, in SQLite's words ("null",
// "integer", "real", "text"); on the server that is the column's type.
inline QString storedType(const db::Database& db, const QString& table, const QString& column) {
  if (db.engine() == db::Engine::Sqlite)
    return db.scalar("SELECT typeof(" + column + ") FROM " + table + " ORDER BY id LIMIT 1").toString();
  const QString type = db.scalar("SELECT CASE WHEN " + column + " IS NULL THEN 'null' ELSE pg_typeof(" + column +
                                 ")::text END FROM " + table + " ORDER BY id LIMIT 1")
                           .toString();
  if (type == "double precision" || type == "real" || type == "numeric") return "real";
  if (type == "integer" || type == "bigint" || type == "smallint") return "integer";
  return type;
}

inline QStringList userTables(const db::Database& db) { return db.tables(); }

}  // namespace schematest
