#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>
#include <stdexcept>
#include <vector>

#include "platform/base/table.h"

struct sqlite3;

namespace db {

// Raised for every failure of the database library. Besides the whole text
// (what was being done, SQLite's own text, the statement) it keeps the parts
// apart, so that the operator gets a short message by kind and the details
// go to the log.
class DbError : public std::runtime_error {
 public:
  enum class Kind { Busy, ReadOnly, Corrupt, Constraint, Full, Other };

  // A failure of our own making (no SQLite code).
  explicit DbError(const QString& text);
  // code: SQLite's (extended) result code.
  DbError(int code, const QString& sqliteText, const QString& statement = {}, const QString& context = {});

  QString text() const { return QString::fromUtf8(what()); }
  Kind kind() const { return kindOf(code_); }
  int code() const { return code_; }
  const QString& sqliteText() const { return sqliteText_; }
  const QString& statement() const { return statement_; }
  const QString& context() const { return context_; }

  // The same failure with what was being done in front.
  DbError withContext(const QString& context) const;

  static Kind kindOf(int code);

 private:
  static QString compose(const QString& context, const QString& sqliteText, const QString& statement);
  int code_ = 0;
  QString sqliteText_;
  QString statement_;
  QString context_;
};

using Params = QVariantList;

// A whole result, read at once so that no statement stays open.
using ResultSet = DataTable;

// A value as text, the way the old provider wrote it: null is empty,
// 13.0 is "13", 0.1 is "0.1".
inline QString valueText(const QVariant& v) { return DataTable::cellText(v); }

class Database {
 public:
  Database() = default;
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  // Opens an existing file read-write; a missing file is an error unless
  // create is set. WAL journal, a busy timeout, no foreign keys. Reading the
  // header makes a file that is not a database fail here.
  void open(const QString& path, bool create = false);
  void close();
  bool isOpen() const { return handle_ != nullptr; }
  const QString& path() const { return path_; }

  ResultSet query(const QString& sql, const Params& params = {}) const;
  // First column of the first row; null when there is no row.
  QVariant scalar(const QString& sql, const Params& params = {}) const;
  // A statement without rows; returns the number of rows changed.
  int exec(const QString& sql, const Params& params = {});
  // Several statements without parameters, e.g. a schema script.
  void execScript(const QString& sql);
  qint64 lastInsertId() const;

  bool inTransaction() const;
  bool tableExists(const QString& table) const;
  QStringList indexes(const QString& table) const;  // names, sorted
  QStringList columns(const QString& table) const;

  sqlite3* handle() const { return handle_; }

 private:
  sqlite3* handle_ = nullptr;
  QString path_;
};

// One unit of work: commits on commit(), rolls back when left without it.
// Nested inside another transaction it becomes a savepoint.
class ScopedTransaction {
 public:
  enum class Mode { Deferred, Immediate };
  explicit ScopedTransaction(Database& db, Mode mode = Mode::Deferred);
  ~ScopedTransaction();
  ScopedTransaction(const ScopedTransaction&) = delete;
  ScopedTransaction& operator=(const ScopedTransaction&) = delete;

  void commit();

 private:
  Database& db_;
  QString savepoint_;
  bool done_ = false;
};

}  // namespace db
