#pragma once
#include <QString>
#include <QStringList>

#include "core/db/copystream.h"
#include "core/db/database.h"

// What each engine implements behind db::Database. Statements arrive with
// ? placeholders; the engine turns them into its own.
namespace db {

enum class TxMode { Immediate, ReadOnly };

// The first column of a catalogue listing, as texts.
inline QStringList firstColumn(const ResultSet& rs) {
  QStringList out;
  for (const auto& r : rs.rows) out << r[0].toString();
  return out;
}

class Connection {
 public:
  virtual ~Connection() = default;

  // Statements handed to the engine through Database (for measurements).
  qint64 statementsRun = 0;
  // While a WholeTransaction runs: the transactions nested in it open no
  // savepoint, and one of them left without its commit marks the whole as
  // failed, so that it cannot commit.
  bool nestingJoined = false;
  bool joinedPartFailed = false;
  // SQLite's sync level and automatic checkpoint pages as the commit
  // settings helper (lazycommits.cpp) last read or set them; -1 when not
  // known. Any PRAGMA run through Database forgets them.
  int knownSynchronous = -1;
  int knownCheckpointPages = -1;

  virtual Engine engine() const = 0;
  virtual void close() = 0;

  virtual ResultSet query(const QString& sql, const Params& params) = 0;
  virtual int exec(const QString& sql, const Params& params) = 0;
  virtual void execScript(const QString& sql) = 0;
  // The same statements through a statement the engine keeps prepared on
  // this connection, keyed by its text, until the connection closes. An
  // engine (or wrapper) without its own runs them as text.
  virtual ResultSet queryPrepared(const QString& sql, const Params& params) { return query(sql, params); }
  virtual int execPrepared(const QString& sql, const Params& params) { return exec(sql, params); }
  // Bulk rows (copystream.h). The default writer binds QVariants and runs
  // execPrepared; an engine without COPY refuses copyOut.
  virtual std::unique_ptr<RowWriter> rowWriter(const QString& insertSql);
  virtual void copyOut(const QString& query, const CopyLineSink& sink);
  // COPY ... FROM STDIN of rows in COPY text (copyin.h); an engine without
  // COPY refuses.
  virtual void copyIn(const QString& copySql, const QByteArray& rows);

  virtual bool inTransaction() const = 0;
  virtual void begin(TxMode mode) = 0;
  // Ends the outermost transaction.
  virtual void commit() = 0;
  virtual void rollback() = 0;
  virtual bool readOnly() const = 0;
  // A read-only savepoint inside a write transaction: true when the engine
  // now refuses writes until endNestedReadOnly (SQLite); the server keeps
  // the transaction's own access mode.
  virtual bool beginNestedReadOnly() { return false; }
  virtual void endNestedReadOnly() {}
  virtual bool writeLockedElsewhere() = 0;
  virtual void setBusyTimeout(int milliseconds) = 0;
  virtual int busyTimeout() const = 0;

  virtual QStringList tables() = 0;
  virtual bool tableExists(const QString& table) = 0;
  virtual std::vector<Database::ColumnInfo> columnInfo(const QString& table) = 0;
  virtual QStringList indexes(const QString& table) = 0;
  virtual qint64 idSequence(const QString& table) = 0;
  virtual void setIdSequence(const QString& table, qint64 lastId) = 0;
};

std::unique_ptr<Connection> openSqlite(const QString& path, bool create);
std::unique_ptr<Connection> openPostgres(const ServerSpec& server);

// The first word of a statement decides whether it may write.
bool isReadStatement(const QString& sql);

}  // namespace db
