/*
 * Hands a statement's text and new values to the connection's prepared calls, counting the run in
 * statementsRun beforehand.
 */
#include "core/db/prepared.h"

#include "core/db/connection.h"

namespace db {

ResultSet Prepared::query(const Params& params) const {
  Connection& c = db_.connection();
  ++c.statementsRun;
  return c.queryPrepared(sql_, params);
}

int Prepared::exec(const Params& params) const {
  Connection& c = db_.connection();
  ++c.statementsRun;
  return c.execPrepared(sql_, params);
}

}  // namespace db
