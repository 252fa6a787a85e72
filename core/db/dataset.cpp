/*
 * Keeps a statement's whole result in memory for the forms and emits changed() whenever those rows
 * are replaced or dropped.
 */
#include "core/db/dataset.h"

namespace db {

Dataset::Dataset(const QString& name, Database* connection, const QString& defaultSql)
    : name_(name), defaultSql_(defaultSql), sql_(defaultSql), connection_(connection) {}

void Dataset::setSQL(const QString& sql, const Params& params) {
  close();
  sql_ = sql;
  params_ = params;
}

void Dataset::open() {
  if (!connection_) throw DbError("dataset " + name_ + " has no connection");
  if (sql_.isEmpty()) throw DbError("dataset " + name_ + " has no statement");
  // Read into a local first: when the query throws, the old rows and active_ stay and no changed()
  // goes out.
  ResultSet rs = connection_->query(sql_, params_);
  result_ = std::move(rs);
  active_ = true;
  emit changed();
}

void Dataset::assign(ResultSet result) {
  result_ = std::move(result);
  active_ = true;
  emit changed();
}

void Dataset::close() {
  if (!active_) return;
  active_ = false;
  result_ = ResultSet{};
  emit changed();
}

}  // namespace db
