#pragma once
#include <QString>

#include "core/db/database.h"

namespace db {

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
  QString before_;
  int checkpointPagesBefore_ = 0;
};

}  // namespace db
