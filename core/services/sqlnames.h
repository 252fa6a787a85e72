#pragma once
#include <QString>

// Table and column names reach the statements only from program constants;
// this refuses anything that is not a plain identifier, so that a mistaken
// caller cannot turn a name into SQL.
namespace sqlnames {

// Returns the name unchanged; throws std::invalid_argument otherwise.
const QString& checked(const QString& name);

}  // namespace sqlnames
