#include "posting/ledgers/runningbalance.h"

#include "core/db/batchwrite.h"
#include "platform/base/rounding.h"

namespace posting {

namespace {
double num(const QVariant& v) { return v.isNull() ? 0.0 : v.toDouble(); }
}  // namespace

double rewriteRunningBalances(db::Database& db, const QString& table, const QString& balanceColumn, double start,
                              const db::ResultSet& rows) {
  double balance = start;
  std::vector<db::RowValues> writes;
  for (const auto& r : rows.rows) {
    // Kept at the columns' six decimals, so that a long run of cents adds
    // up to the decimal sum instead of drifting in binary.
    balance = roundTo(num(r[1]) + balance + num(r[2]) - num(r[3]), 6);
    if (r[4].isNull() || r[4].toDouble() != balance) writes.push_back({r[0].toLongLong(), {balance}});
  }
  db::updateById(db, table, {balanceColumn}, writes);
  return balance;
}

}  // namespace posting
