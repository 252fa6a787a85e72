#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include "core/db/statement.h"
#include "platform/base/table.h"

namespace db {

class Connection;
class FailureInjection;

// Where the data lives: one SQLite file on this computer, or a PostgreSQL
// database that several workstations share.
enum class Engine { Sqlite, Postgres };

struct ServerSpec {
  QString host;
  int port = 5432;
  QString database;
  QString user;
  QString password;  // empty: libpq's password file or none
  QString passFile;  // a libpq password file, when given
  QString label() const { return QStringLiteral("%1:%2/%3").arg(host).arg(port).arg(database); }
};

// Raised for every failure of the database library. Besides the whole text
// (what was being done, the engine's own text, the statement) it keeps the parts
// apart, so that the operator gets a short message by kind and the details
// go to the log.
class DbError : public std::runtime_error {
 public:
  // Unusable: the server cannot be reached or the connection was lost.
  enum class Kind { Busy, ReadOnly, Corrupt, Constraint, Full, Unusable, Other };

  // A failure of our own making (no engine code).
  explicit DbError(const QString& text);
  // code: SQLite's (extended) result code; engineText: the engine's own words.
  DbError(int code, const QString& engineText, const QString& statement = {}, const QString& context = {});
  // A failure the PostgreSQL server reported (its SQLSTATE), or a lost
  // connection (Unusable).
  static DbError fromServer(const QString& sqlState, const QString& serverText, const QString& statement = {},
                            bool connectionLost = false);

  QString text() const { return QString::fromUtf8(what()); }
  Kind kind() const;
  Engine engine() const { return engine_; }
  const QString& sqlState() const { return sqlState_; }
  int code() const { return code_; }
  const QString& statement() const { return statement_; }
  const QString& context() const { return context_; }

  // The same failure with what was being done in front.
  DbError withContext(const QString& context) const;
  // The engine's own text, whichever engine.
  const QString& engineText() const { return engineText_; }

  static Kind kindOf(int code);

 private:
  static QString compose(const QString& context, const QString& engineText, const QString& statement);
  int code_ = 0;
  Engine engine_ = Engine::Sqlite;
  QString sqlState_;
  bool lost_ = false;
  QString engineText_;
  QString statement_;
  QString context_;
};

// The file exists but cannot be written (permissions, a read-only medium).
class ReadOnlyFile : public DbError {
 public:
  explicit ReadOnlyFile(const QString& path) : DbError("read-only database file " + path), path_(path) {}
  const QString& path() const { return path_; }

 private:
  QString path_;
};

// A whole result, read at once so that no statement stays open.
using ResultSet = DataTable;

// A value as text, the way the old provider wrote it: null is empty,
// 13.0 is "13", 0.1 is "0.1".
inline QString valueText(const QVariant& v) { return DataTable::cellText(v); }

class Database {
 public:
  Database();
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  // Opens an existing SQLite file read-write; a missing file is an error
  // unless create is set, and a file that cannot be written throws
  // ReadOnlyFile. WAL journal, a busy timeout, no foreign keys. Reading the
  // header makes a file that is not a database fail here.
  void open(const QString& path, bool create = false);
  // Connects to a PostgreSQL database; refuses one whose encoding is not
  // UTF8 or whose collation is not "C".
  void openServer(const ServerSpec& server);
  // SQLite: checkpoints what the journal holds into the file, then closes.
  void close();
  bool isOpen() const;
  Engine engine() const { return engine_; }
  // The file, or host:port/database of a server.
  const QString& path() const { return path_; }
  const ServerSpec& server() const { return server_; }

  // Statements take ? placeholders and bound values on both engines.
  ResultSet query(const QString& sql, const Params& params = {}) const;
  // First column of the first row; null when there is no row.
  QVariant scalar(const QString& sql, const Params& params = {}) const;
  // A statement without rows; returns the number of rows changed.
  int exec(const QString& sql, const Params& params = {});
  // The same for a statement value.
  ResultSet query(const Statement& s) const { return query(s.sql, s.params); }
  QVariant scalar(const Statement& s) const { return scalar(s.sql, s.params); }
  int exec(const Statement& s) { return exec(s.sql, s.params); }
  // Several statements without parameters, e.g. a schema script.
  void execScript(const QString& sql);
  // A statement whose failure the caller carries on after: it runs in a
  // savepoint of its own, so on PostgreSQL the failure does not abort the
  // caller's transaction. False when it failed.
  bool tryExec(const QString& sql, const Params& params = {});
  // The same for a query; empty when it failed.
  std::optional<ResultSet> tryQuery(const QString& sql, const Params& params = {});

  bool inTransaction() const;
  // True while a read-only transaction refuses writes on this connection.
  bool readOnly() const;
  // True when another connection holds the write lock at this moment; asks
  // without waiting. Outside a transaction only (false inside one).
  bool writeLockedElsewhere();
  // How long a statement waits for another connection's lock; open() sets
  // the default of five seconds.
  void setBusyTimeout(int milliseconds);
  int busyTimeout() const;

  // The catalogue, on both engines.
  struct ColumnInfo {
    QString name;
    QString type;  // as the engine reports it, lower case
  };
  QStringList tables() const;  // lower-case names, sorted
  bool tableExists(const QString& table) const;
  QStringList columns(const QString& table) const;  // in table order
  std::vector<ColumnInfo> columnInfo(const QString& table) const;
  QStringList indexes(const QString& table) const;  // names, sorted
  // The last id handed out by the table's counter column (0 when none).
  qint64 idSequence(const QString& table) const;
  // Makes the counter continue after `lastId` (never below the highest id
  // of the table's rows on SQLite).
  void setIdSequence(const QString& table, qint64 lastId);

  // The engine behind this connection (core/db only).
  Connection& connection() const;

 private:
  friend class ScopedTransaction;
  friend class FailureInjection;
  std::unique_ptr<Connection> conn_;
  // How many ScopedTransactions are open as savepoints: each is named by
  // its depth, so the same few statements serve every nesting.
  int savepointDepth_ = 0;
  Engine engine_ = Engine::Sqlite;
  QString path_;
  ServerSpec server_;
};

// One unit of work: commits on commit(), rolls back when left without it.
// Nested inside another transaction it becomes a savepoint.
//
// Immediate (the default) takes the write lock at its start, so a second
// workstation waits its turn (busy timeout) instead of failing with
// "database is locked" at its first write after a read; on PostgreSQL that
// lock is one database-wide advisory lock, so writers run one at a time as
// on SQLite. ReadOnly holds no lock against writers, sees one snapshot and
// refuses any write; a write transaction cannot nest inside it.
class ScopedTransaction {
 public:
  enum class Mode { Immediate, ReadOnly };
  explicit ScopedTransaction(Database& db, Mode mode = Mode::Immediate);
  ~ScopedTransaction();
  ScopedTransaction(const ScopedTransaction&) = delete;
  ScopedTransaction& operator=(const ScopedTransaction&) = delete;

  void commit();

 private:
  void leaveDepth();
  Database& db_;
  QString savepoint_;
  bool deep_ = false;  // counted in the database's savepoint depth
  bool done_ = false;
  bool nestedReadOnly_ = false;
};

}  // namespace db
