#include "core/db/lazycommits.h"

#include <exception>

namespace db {

namespace {
constexpr int kCheckpointPages = 20000;
}  // namespace

LazyCommits::LazyCommits(Database& db) : db_(db) {
  if (db_.inTransaction()) return;  // the outer transaction's commit decides
  if (db_.engine() == Engine::Postgres) {
    before_ = db_.scalar(QStringLiteral("SELECT current_setting('synchronous_commit')")).toString();
    db_.query(QStringLiteral("SELECT set_config('synchronous_commit', 'off', false)"));
  } else {
    before_ = db_.scalar(QStringLiteral("PRAGMA synchronous")).toString();
    db_.exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
    // Each checkpoint syncs the file; copying back every thousand pages
    // would cost the run more than its commits did.
    checkpointPagesBefore_ = db_.scalar(QStringLiteral("PRAGMA wal_autocheckpoint")).toInt();
    db_.query(QStringLiteral("PRAGMA wal_autocheckpoint=%1").arg(kCheckpointPages));
  }
}

LazyCommits::~LazyCommits() {
  if (before_.isEmpty()) return;
  try {
    if (db_.engine() == Engine::Postgres)
      db_.query(QStringLiteral("SELECT set_config('synchronous_commit', ?, false)"), {before_});
    else {
      db_.exec(QStringLiteral("PRAGMA synchronous=%1").arg(before_.toInt()));
      db_.query(QStringLiteral("PRAGMA wal_autocheckpoint=%1").arg(checkpointPagesBefore_));
      foldJournal(db_);
    }
  } catch (const std::exception&) {
    // A lost connection has no setting left to restore.
  }
}

LazyTransaction::LazyTransaction(Database& db) : db_(db) {
  const bool outer = !db_.inTransaction();
  try {
    if (outer && db_.engine() == Engine::Sqlite) {
      syncBefore_ = db_.scalar(QStringLiteral("PRAGMA synchronous")).toInt();
      checkpointPagesBefore_ = db_.scalar(QStringLiteral("PRAGMA wal_autocheckpoint")).toInt();
      db_.query(QStringLiteral("PRAGMA synchronous=NORMAL"));
      db_.query(QStringLiteral("PRAGMA wal_autocheckpoint=0"));
    }
    tx_.emplace(db_);
    // Reverted by the commit or the rollback itself.
    if (outer && db_.engine() == Engine::Postgres) db_.exec(QStringLiteral("SET LOCAL synchronous_commit TO OFF"));
  } catch (...) {
    tx_.reset();
    restore();
    throw;
  }
}

LazyTransaction::~LazyTransaction() {
  tx_.reset();
  restore();
}

void LazyTransaction::commit() { tx_->commit(); }

void LazyTransaction::restore() noexcept {
  // A connection left without its sync would let a payment's commit skip
  // it too: a failed restore is tried once more.
  const auto set = [this](const QString& pragma) {
    for (int attempt = 0; attempt < 2; ++attempt) {
      try {
        db_.query(pragma);
        return;
      } catch (const std::exception&) {
        // A lost connection has no setting left to restore.
      }
    }
  };
  if (syncBefore_ >= 0) set(QStringLiteral("PRAGMA synchronous=%1").arg(syncBefore_));
  if (checkpointPagesBefore_ >= 0) set(QStringLiteral("PRAGMA wal_autocheckpoint=%1").arg(checkpointPagesBefore_));
  syncBefore_ = checkpointPagesBefore_ = -1;
}

void foldJournal(Database& db) {
  if (db.engine() == Engine::Sqlite) db.query(QStringLiteral("PRAGMA wal_checkpoint(PASSIVE)"));
}

}  // namespace db
