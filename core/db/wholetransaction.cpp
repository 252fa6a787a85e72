/*
 * Opens a ScopedTransaction and, when it is the outermost, marks the connection as joined until
 * commit or destruction; commit() rolls back and throws if the connection has recorded a failed
 * part by then.
 */
#include "core/db/wholetransaction.h"

#include "core/db/connection.h"

namespace db {

WholeTransaction::WholeTransaction(Database& db) : db_(db) {
  // Read before tx_ is opened, because inTransaction() would be true from then on.
  const bool outer = !db_.inTransaction();
  tx_.emplace(db_);
  if (outer) {
    Connection& c = db_.connection();
    c.nestingJoined = true;
    c.joinedPartFailed = false;
    joined_ = true;
  }
}

WholeTransaction::~WholeTransaction() {
  unjoin();
  tx_.reset();
}

void WholeTransaction::commit() {
  if (joined_ && db_.isOpen() && db_.connection().joinedPartFailed) {
    unjoin();
    tx_.reset();
    throw DbError(QStringLiteral("a part of the transaction was rolled back, so none of it is kept"));
  }
  unjoin();
  tx_->commit();
}

void WholeTransaction::unjoin() noexcept {
  if (!joined_) return;
  joined_ = false;
  // A connection closed meanwhile took the transaction with it.
  if (!db_.isOpen()) return;
  Connection& c = db_.connection();
  c.nestingJoined = false;
  c.joinedPartFailed = false;
}

}  // namespace db
