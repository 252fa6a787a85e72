#pragma once
// Crash tests: an operation that writes must leave the database whole or
// without it, whichever statement fails and wherever the process dies.
//
//   crash::killAtRandom(db(), op, crash::wholeOrAbsent(db(), op, testsupport::expectLedgersAgree));
//   crash::failEachStatement(db(), op, crash::wholeOrAbsent(db(), op));
//
// Both hand the invariant a freshly opened database (on SQLite after its
// integrity check passed); a test that writes ledgers ends its invariant
// with testsupport::expectLedgersAgree.
#include <QString>
#include <QStringList>
#include <functional>
#include <map>

#include "core/db/database.h"

namespace crash {

struct Run {
  // The statement made to fail, or the number of the kill run (0 for the
  // first run, which is left to finish).
  int number = 0;
  // The operation returned: it must be whole.
  bool finished = false;
  // failEachStatement: the statement that failed.
  QString failedStatement;
};

using Operation = std::function<void(db::Database&)>;
using Invariant = std::function<void(db::Database&, const Run&)>;

// Where each run of failEachStatement starts: where the run before left the
// database, as a retry after a failure does (for an operation in one
// transaction that is where it started), or the database as it was at the
// call, put back before each run (an operation that commits in parts).
enum class Restart { WhereLeft, FromStart };

// Runs `op` on `db` with its 1st, 2nd, 3rd … statement failing, until a run
// that no failure reached. After each run no transaction may be left open;
// the database is reopened and handed to `check`. Stops at the first
// failing check. Returns the number of statements of the run that went
// through.
int failEachStatement(db::Database& db, const Operation& op, const Invariant& check,
                      Restart restart = Restart::WhereLeft);

// Runs `op` `runs` times in a forked child process on a connection of its
// own and kills the child with SIGKILL after a random delay; the first run
// is left to finish and measures the operation. Kill i falls into the i-th
// of `runs` equal slices of a little more than that length, so the kills
// cover the whole operation on a slow machine as on a fast one. The kills
// stop after kKillSeconds (GARM_CRASH_SECONDS) once kMinKills ran, in an
// order that leaves them spread over the operation; GARM_CRASH_KILLS=N
// runs N kills with no time budget (a soak).
// Before each run the database is put back as it was at the call. After
// each run it is reopened and handed to `check`; `db` is left open as the
// last run left it. The delays come from GARM_CRASH_SEED when set, a random
// seed otherwise; every failure names the seed and the run. `db` must be
// the only connection of this process to its database.
constexpr int kKillSeconds = 20;
constexpr int kMinKills = 6;
void killAtRandom(db::Database& db, const Operation& op, const Invariant& check, int runs = 100);

// Every row of the tables (all of them when none are named) as text, in id
// order, the id itself left out: a run that failed on PostgreSQL still used
// up the ids it took.
using Snapshot = std::map<QString, QStringList>;
Snapshot snapshot(db::Database& db, const QStringList& tables = {});
// A connection that reads what db has committed: while a crash loop runs on
// the server and db is outside a transaction, one kept open by the loop, so
// reads after each run find the catalog warm; otherwise db itself.
db::Database& committedReader(db::Database& db);
// The snapshot `op` leaves, taken inside a transaction that is then rolled
// back: the database stays as it was.
Snapshot outcomeOf(db::Database& db, const Operation& op, const QStringList& tables = {});

// The operation whole (`after`) or absent (`before`), and whole when the run
// finished; a failure names the tables that differ.
void expectWholeOrAbsent(const Snapshot& now, const Snapshot& before, const Snapshot& after, const Run& run);

// The invariant of an operation in one transaction, from the database as it
// is now: whole or absent (every table), then `more` (e.g. the ledger check).
Invariant wholeOrAbsent(db::Database& db, const Operation& op, const std::function<void(db::Database&)>& more = {});

// Closes the connection and opens the same database again.
void reopen(db::Database& db);

}  // namespace crash
