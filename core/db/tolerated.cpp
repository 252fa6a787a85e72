#include "core/db/tolerated.h"

namespace db {

std::optional<DbError> tolerated(Database& db, const std::function<void()>& step) {
  if (!db.inTransaction()) {
    try {
      step();
      return std::nullopt;
    } catch (const DbError& e) {
      return e;
    }
  }
  // Inside a read-only transaction only a read-only savepoint may nest.
  ScopedTransaction savepoint(db, db.readOnly() ? ScopedTransaction::Mode::ReadOnly
                                                : ScopedTransaction::Mode::Immediate);
  try {
    step();
  } catch (const DbError& e) {
    return e;  // the savepoint rolls back as it goes
  }
  savepoint.commit();
  return std::nullopt;
}

}  // namespace db
