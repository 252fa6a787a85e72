#pragma once
#include <QString>
#include <QStringList>
#include <memory>
#include <utility>
#include <vector>

#include "core/db/database.h"

namespace testsupport {

class PgDatabase;

// The database the workstations share: a fresh file in `dir` or a fresh
// database on the test server, by the test's engine, with the whole schema.
class SharedDatabase {
 public:
  explicit SharedDatabase(const QString& dir);
  ~SharedDatabase();
  db::Database& db() { return db_; }
  // Where the helpers find it, as their command line names it.
  QStringList where() const;

 private:
  QString dir_;
  std::unique_ptr<PgDatabase> server_;
  db::Database db_;
};

// Starts a workstation helper once per run, each with `where`, its own
// folder under `dir` and its own words; releases them at one moment (each
// writes "ready" into its folder and then waits for "go" in `dir`) and
// returns each one's standard output once all ended, expecting exit 0.
QStringList runWorkstationsTogether(const QString& helper, const QString& dir, const QStringList& where,
                                    const std::vector<std::pair<QString, QStringList>>& runs);

}  // namespace testsupport
