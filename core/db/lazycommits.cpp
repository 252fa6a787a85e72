#include "core/db/lazycommits.h"

#include <exception>

namespace db {

LazyCommits::LazyCommits(Database& db) : db_(db) {
  if (db_.inTransaction()) return;  // the outer transaction's commit decides
  if (db_.engine() == Engine::Postgres) {
    before_ = db_.scalar(QStringLiteral("SELECT current_setting('synchronous_commit')")).toString();
    db_.query(QStringLiteral("SELECT set_config('synchronous_commit', 'off', false)"));
  } else {
    before_ = db_.scalar(QStringLiteral("PRAGMA synchronous")).toString();
    db_.exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
  }
}

LazyCommits::~LazyCommits() {
  if (before_.isEmpty()) return;
  try {
    if (db_.engine() == Engine::Postgres)
      db_.query(QStringLiteral("SELECT set_config('synchronous_commit', ?, false)"), {before_});
    else
      db_.exec(QStringLiteral("PRAGMA synchronous=%1").arg(before_.toInt()));
  } catch (const std::exception&) {
    // A lost connection has no setting left to restore.
  }
}

}  // namespace db
