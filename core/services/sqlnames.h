#pragma once
#include <QString>

#include "core/db/statement.h"

// Table and column names reach the statements only from program constants.
namespace sqlnames {

// Returns the name unchanged; throws std::invalid_argument otherwise.
inline const QString& checked(const QString& name) { return db::checkedName(name); }

}  // namespace sqlnames
