#pragma once
#include <functional>
#include <optional>

#include "core/db/database.h"

namespace db {

// Runs `step`, statements whose failure the caller carries on after, in a
// savepoint of its own when a transaction is open, so that on PostgreSQL a
// failed statement does not abort the caller's transaction; what the step
// wrote is undone when it fails. Returns the database error that ended it,
// nothing when it ran through. Other exceptions pass on.
std::optional<DbError> tolerated(Database& db, const std::function<void()>& step);

}  // namespace db
