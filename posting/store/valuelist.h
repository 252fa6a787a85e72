#pragma once
#include <QString>
#include <QStringList>
#include <algorithm>
#include <type_traits>
#include <vector>

#include "core/db/database.h"
#include "core/db/prepared.h"

// Rows of values handed to one statement as a table, "(… VALUES …) AS v",
// whose columns read v.column1, v.column2 … on both engines, so that a
// posting reads or writes the rows of a whole document in one round trip
// instead of one statement per line. Each value is cast to its column's
// type, so the server types the list as the statement needs.
namespace posting {

enum class ValueType { Text, Number, Id };

class ValueList {
 public:
  explicit ValueList(std::vector<ValueType> types) : types_(std::move(types)) {}

  void add(db::Params row) { rows_.push_back(std::move(row)); }
  bool empty() const { return rows_.empty(); }
  size_t size() const { return rows_.size(); }

  // Well below either engine's limit on bound values per statement.
  static constexpr size_t kChunkRows = 400;

  // Calls run(table, params) once per chunk of rows (or run(table, params,
  // full), full telling a chunk of the full size), table being the
  // "(SELECT * FROM (VALUES …) AS w LIMIT n) AS v" text for that chunk
  // and params its values.
  template <typename F>
  void forChunks(F&& run) const {
    for (size_t start = 0; start < rows_.size(); start += kChunkRows) {
      const size_t end = std::min(rows_.size(), start + kChunkRows);
      QStringList tuples;
      db::Params params;
      for (size_t i = start; i < end; ++i) {
        tuples << tuple();
        params += rows_[i];
      }
      // The LIMIT tells SQLite's planner how many rows the list holds:
      // left to guess, it took the list for larger than the ledger and had
      // each statement scan a whole joined table for a Bloom filter.
      const QString table = QStringLiteral("(SELECT * FROM (VALUES ") + tuples.join(QLatin1Char(',')) +
                            QStringLiteral(") AS w LIMIT ") + QString::number(end - start) + QStringLiteral(") AS v");
      if constexpr (std::is_invocable_v<F, const QString&, const db::Params&, bool>)
        run(table, params, end - start == kChunkRows);
      else
        run(table, params);
    }
  }

 private:
  QString tuple() const {
    QStringList cells;
    for (ValueType t : types_)
      cells << (t == ValueType::Text     ? QStringLiteral("CAST(? AS text)")
                : t == ValueType::Number ? QStringLiteral("CAST(? AS double precision)")
                                         : QStringLiteral("CAST(? AS bigint)"));
    return QLatin1Char('(') + cells.join(QLatin1Char(',')) + QLatin1Char(')');
  }

  std::vector<ValueType> types_;
  std::vector<db::Params> rows_;
};

// A chunk's statement: every full chunk of a list has the same text, so
// the engine keeps it prepared instead of parsing and planning thousands of
// values again per chunk; the shorter last one runs as text, so that the
// connection keeps one statement per kind, not one per length.
inline db::ResultSet chunkQuery(db::Database& db, const QString& sql, const db::Params& params, bool full) {
  return full ? db::Prepared(db, sql).query(params) : db.query(sql, params);
}
inline int chunkExec(db::Database& db, const QString& sql, const db::Params& params, bool full) {
  return full ? db::Prepared(db, sql).exec(params) : db.exec(sql, params);
}

}  // namespace posting
