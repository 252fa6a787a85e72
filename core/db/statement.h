#pragma once
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace db {

class Database;

using Params = QVariantList;

// A statement as a value: its text with ? placeholders and the values they
// take, so that a routine can build one and hand it on whole.
struct Statement {
  QString sql;
  Params params;

  // Adds a piece of SQL (program text) and the values of its placeholders.
  Statement& add(const QString& part, const Params& values = {}) {
    sql += part;
    params += values;
    return *this;
  }
};

// Column values of one row by column name. Names come from the program's
// own constants only and are checked to be plain identifiers; the values
// are always bound.
using Row = std::vector<std::pair<QString, QVariant>>;

// Returns the name unchanged when it is a plain identifier (ASCII letters,
// digits and '_', not starting with a digit); throws std::invalid_argument
// otherwise, so that a mistaken caller cannot turn a name into SQL.
const QString& checkedName(const QString& name);

// INSERT INTO table (columns…) VALUES (?,…) with the row's values.
Statement insertStatement(const QString& table, const Row& row);
// The same statement run: returns the new row's id
// (the table's counter column "id").
qint64 insertRow(Database& db, const QString& table, const Row& row);
// The same statement without reading back an id, for tables without one.
void insertRowWithoutId(Database& db, const QString& table, const Row& row);
// One column of an INSERT … SELECT: its name and the expression (program
// text, never typed text) that fills it, with the values of its ?s.
struct SelectedColumn {
  QString name;
  QString expr;
  Params params{};
};
using SelectedColumns = std::vector<SelectedColumn>;
// INSERT INTO table (names…) SELECT expressions… followed by `from` (its
// FROM, WHERE and ORDER BY): the columns' values are bound in column order,
// then from's.
Statement insertSelectStatement(const QString& table, const SelectedColumns& columns, const Statement& from);

// UPDATE table SET columns…=? WHERE keyColumn=?: returns the rows changed.
int updateRow(Database& db, const QString& table, const Row& row, const QString& keyColumn, const QVariant& key);

// A number typed or imported for an integer column, rounded as amounts
// are: empty when it is not finite or lies outside the 32-bit range that
// integer columns hold on the server (SQLite would store anything, and a
// double beyond 64 bits as its smallest integer).
std::optional<int> integerColumnValue(double value);

// Runs the work inside the caller's transaction (in a savepoint of it), or
// in a write transaction of its own when there is none; the work never
// commits a caller's writes, and a failure takes back only its own.
void inTransaction(Database& db, const std::function<void()>& work);

}  // namespace db
