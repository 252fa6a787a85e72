#pragma once
#include <QString>
#include <QVariant>
#include <utility>

#include "core/db/database.h"

namespace db {

// A statement run many times with new values, e.g. once per imported row:
// the engine parses and plans its text once per connection and then only
// takes the values. It behaves as Database::query/exec with the same text
// (? placeholders, bound values, the same errors), and outside a
// transaction a write still takes the writers' lock on the server.
class Prepared {
 public:
  Prepared(Database& db, QString sql) : db_(db), sql_(std::move(sql)) {}

  ResultSet query(const Params& params = {}) const;
  // First column of the first row; null when there is no row.
  QVariant scalar(const Params& params = {}) const { return query(params).value(0, 0); }
  // Returns the number of rows changed.
  int exec(const Params& params = {}) const;
  const QString& sql() const { return sql_; }

 private:
  Database& db_;
  QString sql_;
};

}  // namespace db
