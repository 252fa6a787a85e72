#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

#include "core/db/database.h"

// Many rows into one server table in one statement: COPY ... FROM STDIN in
// its text form, one line a row, instead of thousands of bound values per
// insert that the server parses and plans again.
namespace db {

// Rows as COPY text: fields joined by tabs, NULL as \N, and a backslash,
// tab, newline or carriage return inside a text escaped, so that the server
// reads back exactly the text given.
class CopyRows {
 public:
  explicit CopyRows(int columns) : columns_(columns) {}
  // One value per column; throws DbError for another number.
  void add(const Params& row);
  qsizetype size() const { return rows_; }
  const QByteArray& text() const { return text_; }

  static void appendField(QByteArray& out, const QVariant& value);

 private:
  int columns_;
  qsizetype rows_ = 0;
  QByteArray text_;
};

// PostgreSQL only, inside a write transaction: the rows into `table`'s
// `columns` (program constants, never user text), counted as one
// statement. On SQLite it throws DbError: a file takes batched inserts.
void copyIn(Database& server, const QString& table, const QStringList& columns, const CopyRows& rows);

}  // namespace db
