/*
 * Builds INSERT and UPDATE text from rows and column lists, and runs it. Names pass through
 * checkedName before they are joined into the SQL, because a placeholder cannot stand for an
 * identifier. Values travel apart from the text in Params, in the order of their ? marks. The
 * insert builders return a Statement without touching a database, and the row functions execute on
 * the connection they are given.
 */
#include "core/db/statement.h"

#include <cmath>
#include <limits>
#include <stdexcept>

#include "core/db/database.h"
#include "core/db/prepared.h"
#include "platform/base/rounding.h"

namespace db {

const QString& checkedName(const QString& name) {
  bool ok = !name.isEmpty() && !name.at(0).isDigit();
  // isLetterOrNumber also accepts letters such as é, so the 0x80 bound is what keeps names ASCII.
  for (QChar c : name)
    if (!(c.isLetterOrNumber() && c.unicode() < 0x80) && c != u'_') ok = false;
  if (!ok) throw std::invalid_argument("not a table or column name: " + name.toStdString());
  return name;
}

Statement insertStatement(const QString& table, const Row& row) {
  if (row.empty()) throw std::invalid_argument("insertRow: no columns for " + table.toStdString());
  QStringList names, marks;
  Params values;
  for (const auto& [name, value] : row) {
    names << checkedName(name);
    marks << QStringLiteral("?");
    values << value;
  }
  return {"INSERT INTO " + checkedName(table) + " (" + names.join(",") + ") VALUES (" + marks.join(",") + ")",
          values};
}

Statement insertSelectStatement(const QString& table, const SelectedColumns& columns, const Statement& from) {
  if (columns.empty()) throw std::invalid_argument("insertSelect: no columns for " + table.toStdString());
  QStringList names, exprs;
  Params values;
  for (const SelectedColumn& c : columns) {
    names << checkedName(c.name);
    exprs << c.expr;
    values += c.params;
  }
  return {"INSERT INTO " + checkedName(table) + " (" + names.join(",") + ") SELECT " + exprs.join(",") + " " + from.sql,
          values + from.params};
}

// A table's rows are written by a few fixed column lists: each is parsed
// once per connection.
qint64 insertRow(Database& db, const QString& table, const Row& row) {
  Statement s = insertStatement(table, row);
  s.sql += QStringLiteral(" RETURNING id");
  return Prepared(db, s.sql).scalar(s.params).toLongLong();
}

void insertRowWithoutId(Database& db, const QString& table, const Row& row) {
  const Statement s = insertStatement(table, row);
  Prepared(db, s.sql).exec(s.params);
}

int updateRow(Database& db, const QString& table, const Row& row, const QString& keyColumn, const QVariant& key) {
  // An UPDATE with an empty SET list would be a syntax error, so nothing is run.
  if (row.empty()) return 0;
  QStringList sets;
  Params values;
  for (const auto& [name, value] : row) {
    sets << checkedName(name) + "=?";
    values << value;
  }
  // The key's ? stands in the WHERE clause, after the SET list: with two columns it is the third
  // value.
  values << key;
  return db.exec("UPDATE " + checkedName(table) + " SET " + sets.join(",") + " WHERE " + checkedName(keyColumn) + "=?",
                 values);
}

std::optional<int> integerColumnValue(double value) {
  if (!std::isfinite(value)) return std::nullopt;
  // Rounding can carry a value past a limit, so the range is tested afterwards, and before the
  // cast, since converting an out-of-range double to int is undefined.
  const double rounded = roundTo(value, 0);
  if (rounded < double(std::numeric_limits<int>::min()) || rounded > double(std::numeric_limits<int>::max()))
    return std::nullopt;
  return int(rounded);
}

void inTransaction(Database& db, const std::function<void()>& work) {
  ScopedTransaction tx(db);
  // If the work throws, commit() is skipped and tx rolls back as it is destroyed.
  work();
  tx.commit();
}

}  // namespace db
