#include "posting/batchwrite.h"

#include "core/services/sqlnames.h"

namespace posting {

void inTransaction(db::Database& db, const std::function<void()>& work) {
  // Inside a caller's transaction this is a savepoint: a routine that fails
  // half-way takes back its own writes and leaves the caller's to decide.
  db::ScopedTransaction tx(db);
  work();
  tx.commit();
}

namespace {
// Kept well below the engines' limits on bound values per statement.
constexpr int kBatchRows = 400;
}  // namespace

void updateById(db::Database& db, const QString& table, const QStringList& columns,
                const std::vector<RowValues>& rows) {
  if (rows.empty()) return;
  sqlnames::checked(table);
  QStringList sets;
  for (int c = 0; c < columns.size(); ++c)
    sets << sqlnames::checked(columns[c]) + "=v.column" + QString::number(c + 2);
  // The casts give the list its column types on either engine.
  QStringList cells{"CAST(? AS INTEGER)"};
  for (int c = 0; c < columns.size(); ++c) cells << "CAST(? AS DOUBLE PRECISION)";
  const QString tuple = "(" + cells.join(",") + ")";

  QString statement;
  int statementRows = -1;
  for (size_t start = 0; start < rows.size(); start += kBatchRows) {
    const int n = int(std::min<size_t>(kBatchRows, rows.size() - start));
    if (n != statementRows) {
      QStringList tuples;
      tuples.reserve(n);
      for (int i = 0; i < n; ++i) tuples << tuple;
      statement = "UPDATE " + table + " SET " + sets.join(",") + " FROM (VALUES " + tuples.join(",") +
                  ") AS v WHERE " + table + ".id=v.column1";
      statementRows = n;
    }
    db::Params params;
    params.reserve(n * (columns.size() + 1));
    for (int i = 0; i < n; ++i) {
      const RowValues& r = rows[start + i];
      params << r.id;
      for (double v : r.values) params << v;
    }
    db.exec(statement, params);
  }
}

}  // namespace posting
