/*
 * Folds opening, due and paid amounts into the running balances of a ledger table.
 * rewriteRunningBalances recomputes a run of rows, while appendRunningBalance handles a single new
 * last row and returns no value when it cannot, leaving the rewrite to its caller. Both expect
 * rows as id, opening, due, paid and stored balance.
 */
#include "posting/ledgers/runningbalance.h"

#include "core/db/batchwrite.h"
#include "core/db/prepared.h"
#include "platform/base/rounding.h"

namespace posting {

namespace {
double num(const QVariant& v) { return v.isNull() ? 0.0 : v.toDouble(); }

// Kept at the columns' six decimals, so that a long run of cents adds up to
// the decimal sum instead of drifting in binary.
double folded(double before, const QVariantList& r) {
  return roundTo(num(r[1]) + before + num(r[2]) - num(r[3]), 6);
}

// Exact comparison works because balances are rounded to six decimals before they are stored; rows
// that already agree are not written again.
bool stale(const QVariant& stored, double balance) { return stored.isNull() || stored.toDouble() != balance; }
}  // namespace

double rewriteRunningBalances(db::Database& db, const QString& table, const QString& balanceColumn, double start,
                              const db::ResultSet& rows) {
  double balance = start;
  std::vector<db::RowValues> writes;
  for (const auto& r : rows.rows) {
    balance = folded(balance, r);
    // The chain goes on from the computed balance, so a wrong stored value is not carried forward.
    if (stale(r[4], balance)) writes.push_back({r[0].toLongLong(), {balance}});
  }
  db::updateById(db, table, {balanceColumn}, writes);
  return balance;
}

std::optional<double> appendRunningBalance(db::Database& db, const QString& table, const QString& balanceColumn,
                                           qint64 id, const db::ResultSet& tail) {
  if (tail.empty() || tail.rows[0][0].toLongLong() != id) return std::nullopt;
  // Without a balance on the row before, there is nothing to add to.
  if (tail.size() > 1 && tail.rows[1][4].isNull()) return std::nullopt;
  const double balance = folded(tail.size() > 1 ? tail.rows[1][4].toDouble() : 0.0, tail.rows[0]);
  if (stale(tail.rows[0][4], balance))
    db::Prepared(
        db, QStringLiteral("UPDATE %1 SET %2=? WHERE id=?").arg(db::checkedName(table), db::checkedName(balanceColumn)))
        .exec({balance, id});
  return balance;
}

}  // namespace posting
