#pragma once
#include <QString>
#include <QStringList>
#include <algorithm>
#include <vector>

#include "core/db/database.h"

// Rows of values handed to one statement as a table, "(VALUES …) AS v",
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

  // Calls run(table, params) once per chunk of rows, table being the
  // "(VALUES …) AS v" text for that chunk and params its values.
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
      run(QStringLiteral("(VALUES ") + tuples.join(QLatin1Char(',')) + QStringLiteral(") AS v"), params);
    }
  }

 private:
  // Well below either engine's limit on bound values per statement.
  static constexpr size_t kChunkRows = 400;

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

}  // namespace posting
