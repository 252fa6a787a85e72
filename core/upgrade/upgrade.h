#pragma once
#include <QString>
#include <functional>
#include <vector>

#include "core/db/database.h"

namespace upgrade {

class Steps;

// What the steps need besides the database.
struct Context {
  QString operatorName;  // writes the opening ledger rows
  QString today;         // "yyyy-MM-dd", the date of those rows
};

// One dated gate: it runs when the stored version is older than `date`
// and, once its steps are done, stores `written` in the same commit.
struct Gate {
  int number;
  QString date;
  QString written;
  std::function<void(Steps&)> run;
  // Its steps are written for both engines, so it runs on a server too.
  bool onServer = false;
};

// The gates in the order they run (not strictly by date).
const std::vector<Gate>& gates();
// The version a fully upgraded database holds.
QString currentVersion();

struct Report {
  QString before;           // version read under the write lock
  QString after;            // version stored at the end
  std::vector<int> ran;     // numbers of the gates that ran, in order
  int passwordsHashed = 0;  // clear-text operator passwords replaced by hashes
};

// Runs every gate newer than the stored version under the write lock, each
// in a savepoint of its own. A failing gate is rolled back, the gates before
// it stay committed with their version, and the error goes on to the caller.
Report runGates(db::Database& db, const std::vector<Gate>& gates, const Context& context);

// Replaces every operator password still held in clear by its hash, in one
// transaction; the empty password stays empty. Returns how many changed.
int hashClearPasswords(db::Database& db);

// True while another workstation upgrades this database: the stored version
// is older than the current one and another connection holds the write
// lock. Asks without waiting.
bool upgradeRunning(db::Database& db);

}  // namespace upgrade

// Brings a database of an older schema to the current one at login, then
// hashes the passwords an older database held in clear (on a current
// database too). On a server only the gates written for both engines run:
// a server database older than one of the others is refused (UserError).
// The operator and the date default to the logged-in operator and today.
upgrade::Report upgradeDatabase(db::Database& db, const QString& operatorName = {}, const QString& today = {});

// Rewrites the system parameters with their default row, as the settings
// screen's "restore defaults" does, but keeps the schema version it found:
// a stored version that fell back would make the next login rerun
// destructive upgrade steps on live data.
void restoreDefaultSystemParams(db::Database& db);
