#pragma once
#include <QString>
#include <atomic>

#include "core/db/database.h"

namespace testsupport {

// The throw-away PostgreSQL cluster of the test run (scripts/pg-cluster),
// when there is one: GARM_PG_HOST, GARM_PG_PORT and GARM_PG_USER.
bool pgAvailable();
db::ServerSpec pgServer(const QString& database);

// The database that every fixture database on the cluster is copied from:
// the whole schema, made once per run by whichever test process needs it
// first while the others wait. GARM_PG_TEMPLATE names it (default
// "garm_template"); scripts/test gives each run its own name, and a cluster
// kept across a change of the schema needs a new one too.
QString pgTemplate();
// CREATE DATABASE <name> as a copy of <from>, both plain names the tests made.
QString createDatabaseStatement(const QString& name, const QString& from);

// A new database on that cluster (UTF8, collation C) for one test, dropped
// again at the end: empty, or a copy of pgTemplate(). When the run keeps a
// pool (keepDatabasePool), the copy is one made ahead that nobody has opened,
// and the drop is left to the pool's keeper.
class PgDatabase {
 public:
  enum class Contents { Empty, Schema };
  explicit PgDatabase(Contents contents = Contents::Empty);
  // A copy of another template database of the test's own (a plain name).
  explicit PgDatabase(const QString& fromTemplate);
  ~PgDatabase();
  PgDatabase(const PgDatabase&) = delete;
  PgDatabase& operator=(const PgDatabase&) = delete;

  const QString& name() const { return name_; }
  db::ServerSpec server() const { return pgServer(name_); }
  // A connection of the test's own, opened on first use.
  db::Database& db();

 private:
  QString name_;
  db::Database db_;
};

// The pool's keeper (tests/support/pgpool, started by scripts/pg-cluster):
// keeps a few copies of each template that cases used ready, and drops the
// databases of ended cases oldest first, until `stop`. Returns 1 when another
// keeper runs. When it falls behind, cases drop their own databases again.
int keepDatabasePool(const std::atomic<bool>& stop);

}  // namespace testsupport
