#include "core/db/lazycommits.h"

#include <exception>

#include "core/db/connection.h"

namespace db {

namespace {
constexpr int kCheckpointPages = 20000;
constexpr int kNormal = 1;  // PRAGMA synchronous=NORMAL
}  // namespace

// SQLite only: the connection's sync level and checkpoint pages, read once
// and then known to the connection, set to what is wanted in one statement
// where they differ, and the changed ones set back in one.
SqliteCommitSettings::SqliteCommitSettings(Database& db, int synchronous, int checkpointPages) : db_(db) {
  if (db_.engine() != Engine::Sqlite) return;
  Connection& c = db_.connection();
  int sync = c.knownSynchronous, pages = c.knownCheckpointPages;
  // Each read makes the connection forget both: they are stored after.
  if (sync < 0) sync = db_.scalar(QStringLiteral("PRAGMA synchronous")).toInt();
  if (pages < 0) pages = db_.scalar(QStringLiteral("PRAGMA wal_autocheckpoint")).toInt();
  c.knownSynchronous = sync;
  c.knownCheckpointPages = pages;
  if (sync != synchronous) syncBefore_ = sync;
  if (pages != checkpointPages) pagesBefore_ = pages;
  try {
    apply(synchronous, checkpointPages, syncBefore_ >= 0, pagesBefore_ >= 0);
  } catch (...) {
    restore();
    throw;
  }
}

SqliteCommitSettings::~SqliteCommitSettings() { restore(); }

void SqliteCommitSettings::apply(int synchronous, int checkpointPages, bool sync, bool pages) {
  QString script;
  if (sync) script += QStringLiteral("PRAGMA synchronous=%1;").arg(synchronous);
  if (pages) script += QStringLiteral("PRAGMA wal_autocheckpoint=%1;").arg(checkpointPages);
  if (script.isEmpty()) return;
  db_.execScript(script);
  Connection& c = db_.connection();
  c.knownSynchronous = synchronous;
  c.knownCheckpointPages = checkpointPages;
}

void SqliteCommitSettings::restore() noexcept {
  if (syncBefore_ < 0 && pagesBefore_ < 0) return;
  // A connection left without its sync would let a payment's commit skip
  // it too: a failed restore is tried once more.
  for (int attempt = 0; attempt < 2; ++attempt) {
    try {
      if (!db_.isOpen()) break;
      const Connection& c = db_.connection();
      apply(syncBefore_ >= 0 ? syncBefore_ : c.knownSynchronous,
            pagesBefore_ >= 0 ? pagesBefore_ : c.knownCheckpointPages, syncBefore_ >= 0, pagesBefore_ >= 0);
      break;
    } catch (const std::exception&) {
      // A lost connection has no setting left to restore.
    }
  }
  syncBefore_ = pagesBefore_ = -1;
}

LazyCommits::LazyCommits(Database& db) : db_(db) {
  if (db_.inTransaction()) return;  // the outer transaction's commit decides
  if (db_.engine() == Engine::Postgres) {
    before_ = db_.scalar(QStringLiteral("SELECT current_setting('synchronous_commit')")).toString();
    db_.query(QStringLiteral("SELECT set_config('synchronous_commit', 'off', false)"));
  } else {
    // Each checkpoint syncs the file; copying back every thousand pages
    // would cost the run more than its commits did.
    sqlite_.emplace(db_, kNormal, kCheckpointPages);
  }
}

LazyCommits::~LazyCommits() {
  try {
    if (!before_.isEmpty()) {
      db_.query(QStringLiteral("SELECT set_config('synchronous_commit', ?, false)"), {before_});
    } else if (sqlite_) {
      sqlite_.reset();
      foldJournal(db_);
    }
  } catch (const std::exception&) {
    // A lost connection has no setting left to restore.
  }
}

LazyTransaction::LazyTransaction(Database& db) : db_(db) {
  const bool outer = !db_.inTransaction();
  try {
    if (outer && db_.engine() == Engine::Sqlite) sqlite_.emplace(db_, kNormal, 0);
    tx_.emplace(db_);
    // Reverted by the commit or the rollback itself.
    if (outer && db_.engine() == Engine::Postgres) db_.exec(QStringLiteral("SET LOCAL synchronous_commit TO OFF"));
  } catch (...) {
    tx_.reset();
    sqlite_.reset();
    throw;
  }
}

LazyTransaction::~LazyTransaction() {
  tx_.reset();
  sqlite_.reset();
}

void LazyTransaction::commit() { tx_->commit(); }

void foldJournal(Database& db) {
  if (db.engine() == Engine::Sqlite) db.query(QStringLiteral("PRAGMA wal_checkpoint(PASSIVE)"));
}

}  // namespace db
