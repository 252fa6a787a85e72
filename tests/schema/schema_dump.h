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

inline QStringList userTables(const db::Database& db) {
  const auto rs = db.query(
      "SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite_%' ORDER BY name");
  QStringList names;
  for (int r = 0; r < rs.size(); ++r) names << rs.text(r, "name");
  return names;
}

}  // namespace schematest
