#pragma once
#include <QString>
#include <optional>

#include "core/db/database.h"

namespace db {

// SQLite's sync level (PRAGMA synchronous) and automatic checkpoint pages
// (PRAGMA wal_autocheckpoint) set while it lives, and what it changed set
// back when it ends (tried twice). The connection remembers both, so a
// setting already as wanted costs no statement and the others cost one.
// Only outside a transaction: SQLite keeps the sync level of a
// transaction's start. Nothing on the server.
class SqliteCommitSettings {
 public:
  SqliteCommitSettings(Database& db, int synchronous, int checkpointPages);
  ~SqliteCommitSettings();
  SqliteCommitSettings(const SqliteCommitSettings&) = delete;
  SqliteCommitSettings& operator=(const SqliteCommitSettings&) = delete;

 private:
  void apply(int synchronous, int checkpointPages, bool sync, bool pages);
  void restore() noexcept;
  Database& db_;
  int syncBefore_ = -1;   // set back at the end when not -1
  int pagesBefore_ = -1;
};

// For a long repair made of many short transactions that a second run
// redoes: while it lives, the connection's commits stop waiting for the
// disk (SQLite's write-ahead log is synced at checkpoints, which come
// less often meanwhile; the server flushes its log a moment later). A
// crashed program loses nothing; a crash of the machine may lose the last
// transactions, each one whole. Restores the connection's settings when it
// ends.
class LazyCommits {
 public:
  explicit LazyCommits(Database& db);
  ~LazyCommits();
  LazyCommits(const LazyCommits&) = delete;
  LazyCommits& operator=(const LazyCommits&) = delete;

 private:
  Database& db_;
  QString before_;  // the server's setting
  std::optional<SqliteCommitSettings> sqlite_;
};

// One short write that a later commit may make durable for it, e.g. a
// till's working line: its commit does not wait for the disk, and on
// SQLite it does not copy the write-ahead log back into the file either
// (the next ordinary commit does both, and its sync covers these writes
// too). It is whole or absent as any transaction is; a crashed program
// loses nothing it committed, a crash of the machine or the server may
// lose the last of these, each whole. Inside another transaction it is a
// plain savepoint: the outer commit decides.
class LazyTransaction {
 public:
  explicit LazyTransaction(Database& db);
  ~LazyTransaction();
  LazyTransaction(const LazyTransaction&) = delete;
  LazyTransaction& operator=(const LazyTransaction&) = delete;

  void commit();

 private:
  Database& db_;
  // SQLite's safety level cannot change inside a transaction, so it is
  // set around it.
  std::optional<SqliteCommitSettings> sqlite_;
  std::optional<ScopedTransaction> tx_;
};

// Copies what SQLite's write-ahead log holds into the file now, without
// waiting for readers (nothing to do on the server): e.g. after a set-up
// whose automatic checkpoint must not land in what is timed next.
void foldJournal(Database& db);

}  // namespace db
