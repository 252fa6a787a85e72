#pragma once
#include <QString>
#include <memory>
#include <vector>

#include "core/db/database.h"

namespace db {

// A test seam: while one of these lives, the statements of one connection
// are counted and the one numbered `failAt` (1 = the next statement) fails
// with an I/O error, as a full disk or a lost server would make it fail.
// Every query, exec, script, catalogue look-up, BEGIN, SAVEPOINT, RELEASE
// and COMMIT counts; a rollback never fails, since it is what a failure
// leads to. On PostgreSQL
// the failure also aborts the open transaction on the server, as a real
// one does. failAt 0 only counts (and keeps what ran: a test may look at
// the statements a routine sends, e.g. at their query plans).
//
// The programs never make one: an unarmed connection runs untouched, at no
// cost. Ending it (or closing the database) leaves the connection as it was.
class FailureInjection {
 public:
  FailureInjection(Database& db, int failAt);
  ~FailureInjection();
  FailureInjection(const FailureInjection&) = delete;
  FailureInjection& operator=(const FailureInjection&) = delete;

  // Statements counted so far, the failing one included.
  int statements() const;
  bool fired() const;
  // The statement that was made to fail, empty until then.
  QString failedStatement() const;
  // Every statement counted, with the values bound to it.
  struct Counted {
    QString sql;
    Params params;
  };
  const std::vector<Counted>& counted() const;

  struct State;

 private:
  Database& db_;
  std::shared_ptr<State> state_;
};

}  // namespace db
