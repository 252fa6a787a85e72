#pragma once
#include <optional>

#include "core/db/database.h"

namespace db {

// A write transaction whose parts all commit with it or none does, e.g. a
// payment that nothing inside catches and carries on after: the
// ScopedTransactions nested in it set no savepoint (two statements each,
// round trips on the server). A part left without its commit cannot be
// undone alone, so it fails the whole: commit() then throws and nothing is
// written. A failure a caller inside does carry on after keeps its own
// savepoint through Database::tryExec / tryQuery. Nested inside another
// transaction it is a ScopedTransaction like any other.
class WholeTransaction {
 public:
  explicit WholeTransaction(Database& db);
  ~WholeTransaction();
  WholeTransaction(const WholeTransaction&) = delete;
  WholeTransaction& operator=(const WholeTransaction&) = delete;

  void commit();

 private:
  void unjoin() noexcept;
  Database& db_;
  bool joined_ = false;
  std::optional<ScopedTransaction> tx_;
};

}  // namespace db
