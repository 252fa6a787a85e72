/*
 * Turns column lists into SQLite tables and inserts rows. createTable first runs
 * dropTableIfExists, then the statement in which createStatement has mapped the declared types
 * through sqliteType, and last builds the indexes. The layout helpers work on copies, so deriving
 * a layout leaves its source unchanged.
 */
#include "core/schema/table.h"

#include "core/schema/indexes.h"

#include <QStringList>

namespace schema {

QString sqliteType(const QString& declared) {
  // Case and outer blanks do not matter, and lengths are lost: "VarChar(32)" becomes TEXT, which
  // SQLite does not limit to 32 characters.
  const QString t = declared.trimmed().toLower();
  if (t == "counter" || t == "autoincrement") return "INTEGER PRIMARY KEY AUTOINCREMENT";
  if (t.startsWith("numeric") || t.startsWith("decimal") || t == "money" || t == "float" || t == "real" ||
      t == "double")
    return "REAL";
  if (t == "bit" || t == "int" || t == "integer" || t == "smallint" || t == "long" || t == "byte")
    return "INTEGER";
  if (t.startsWith("varchar") || t.startsWith("nvarchar") || t.startsWith("char") || t == "text" ||
      t == "memo" || t == "ntext" || t == "longtext")
    return "TEXT";
  // "int(11)" also ends here, because int is compared as a whole word.
  throw db::DbError("unknown column type " + declared);
}

QString createStatement(const QString& table, const Columns& columns) {
  QStringList parts;
  for (const auto& c : columns) parts << c.name + " " + sqliteType(c.type);
  return "CREATE TABLE " + table + " (" + parts.join(", ") + ")";
}

void dropTableIfExists(db::Database& db, const QString& table) {
  try {
    if (db.tableExists(table)) db.exec("DROP TABLE " + table);
  } catch (...) {
  }
}

void createTable(db::Database& db, const QString& table, const Columns& columns) {
  dropTableIfExists(db, table);
  db.exec(createStatement(table, columns));
  // SQLite removes indexes along with their table, so they have to be built again, after the
  // CREATE.
  createIndexesOf(db, table);
}

void insertRow(db::Database& db, const QString& table, const Row& row) {
  QStringList names, marks;
  db::Params values;
  // One pass fills all three lists, so the nth mark and value belong to the nth name: columns a
  // and b give "(a,b) VALUES (?,?)".
  for (const auto& [name, value] : row) {
    names << name;
    marks << "?";
    values << value;
  }
  db.exec("INSERT INTO " + table + " (" + names.join(",") + ") VALUES (" + marks.join(",") + ")", values);
}

Columns slice(const Columns& columns, const QString& first, const QString& last) {
  Columns out;
  bool in = false;
  for (const auto& c : columns) {
    if (c.name == first) in = true;
    if (in) out.push_back(c);
    if (in && c.name == last) return out;
  }
  // Also reached when last stands before first, since the search for last begins only at first.
  throw db::DbError("layout slice " + first + ".." + last + " not found");
}

Columns renamePrefix(const Columns& columns, const QString& from, const QString& to) {
  Columns out = columns;
  for (auto& c : out)
    if (c.name.startsWith(from)) c.name = to + c.name.mid(from.size());
  return out;
}

Columns insertAfter(const Columns& columns, const QString& after, const Columns& extra) {
  Columns out;
  bool found = false;
  for (const auto& c : columns) {
    out.push_back(c);
    if (c.name == after) {
      out.insert(out.end(), extra.begin(), extra.end());
      found = true;
    }
  }
  if (!found) throw db::DbError("layout has no column " + after);
  return out;
}

Columns concat(std::initializer_list<Columns> parts) {
  Columns out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

Columns numbered(const QString& stem, int from, int to, const QString& type, int width) {
  Columns out;
  for (int i = from; i <= to; ++i) out.push_back({stem + QString("%1").arg(i, width, 10, QChar('0')), type});
  return out;
}

}  // namespace schema
