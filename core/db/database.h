#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>
#include <stdexcept>
#include <vector>

struct sqlite3;

namespace db {

// Raised for every failure of the database library; the text is SQLite's
// own, prefixed with what was being done.
class DbError : public std::runtime_error {
 public:
  explicit DbError(const QString& text) : std::runtime_error(text.toStdString()) {}
  QString text() const { return QString::fromUtf8(what()); }
};

// The file exists but cannot be written (permissions, a read-only medium).
class ReadOnlyFile : public DbError {
 public:
  explicit ReadOnlyFile(const QString& path) : DbError("read-only database file " + path), path_(path) {}
  const QString& path() const { return path_; }

 private:
  QString path_;
};

using Params = QVariantList;

// A whole result, read at once so that no statement stays open.
struct ResultSet {
  QStringList columns;
  std::vector<QVariantList> rows;

  int size() const { return int(rows.size()); }
  bool empty() const { return rows.empty(); }
  int columnIndex(const QString& name) const;  // case-insensitive, -1 when absent
  QVariant value(int row, int column) const;
  QVariant value(int row, const QString& column) const;
  QString text(int row, const QString& column) const;
  double number(int row, const QString& column) const;
};

// A value as text, the way the old provider wrote it: null is empty,
// 13.0 is "13", 0.1 is "0.1".
QString valueText(const QVariant& v);

class Database {
 public:
  Database() = default;
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  // Opens an existing file read-write; a missing file is an error unless
  // create is set, and a file that cannot be written throws ReadOnlyFile.
  // WAL journal, a busy timeout, no foreign keys. Reading the header makes
  // a file that is not a database fail here.
  void open(const QString& path, bool create = false);
  // Checkpoints what the journal holds into the file, then closes.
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
