#include "core/db/batchwrite.h"

#include "core/db/prepared.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>


namespace db {

namespace {

// Kept well below SQLite's limit on bound values per statement.
constexpr int kBatchRows = 400;
// On the server each column travels as one array, so a statement's size
// is bounded only to keep one message of a long history moderate.
constexpr size_t kServerBatchRows = 50000;

QString setList(const QString& table, const QStringList& columns) {
  checkedName(table);
  QStringList sets;
  for (int c = 0; c < columns.size(); ++c)
    sets << checkedName(columns[c]) + "=v.column" + QString::number(c + 2);
  return sets.join(",");
}

// A double as an element of an array literal, exact to the last bit.
void appendNumber(QByteArray& out, double v) {
  if (std::isnan(v)) {
    out += "NaN";
  } else if (std::isinf(v)) {
    out += v > 0 ? "Infinity" : "-Infinity";
  } else {
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", v);
    out += text;
  }
}

// The server: one update joined to the unnested columns, each column one
// array parameter, so a history of ten thousand rows is one statement and
// one round trip rather than a statement per few hundred rows.
void updateOnServer(db::Database& db, const QString& table, const QStringList& columns,
                    const std::vector<RowValues>& rows) {
  QStringList arrays{"CAST(? AS bigint[])"}, names{"column1"};
  for (int c = 0; c < columns.size(); ++c) {
    arrays << "CAST(? AS double precision[])";
    names << "column" + QString::number(c + 2);
  }
  const QString statement = "UPDATE " + table + " SET " + setList(table, columns) + " FROM unnest(" +
                            arrays.join(",") + ") AS v(" + names.join(",") + ") WHERE " + table + ".id=v.column1";
  for (size_t start = 0; start < rows.size(); start += kServerBatchRows) {
    const size_t end = std::min(rows.size(), start + kServerBatchRows);
    std::vector<QByteArray> texts(columns.size() + 1, QByteArray("{"));
    for (auto& t : texts) t.reserve(int(end - start) * 20);
    for (size_t i = start; i < end; ++i) {
      const RowValues& r = rows[i];
      if (r.values.size() != size_t(columns.size())) throw std::logic_error("updateById: one value per column");
      const char* sep = i == start ? "" : ",";
      texts[0] += sep;
      texts[0] += QByteArray::number(r.id);
      for (size_t c = 0; c < r.values.size(); ++c) {
        texts[c + 1] += sep;
        appendNumber(texts[c + 1], r.values[c]);
      }
    }
    db::Params params;
    params.reserve(qsizetype(texts.size()));
    for (auto& t : texts) params << QString::fromLatin1(t + '}');
    Prepared(db, statement).exec(params);
  }
}

}  // namespace

void updateById(db::Database& db, const QString& table, const QStringList& columns,
                const std::vector<RowValues>& rows) {
  if (rows.empty()) return;
  if (db.engine() == db::Engine::Postgres) {
    updateOnServer(db, table, columns, rows);
    return;
  }
  const QString sets = setList(table, columns);
  // The casts give the list its column types.
  QStringList cells{"CAST(? AS INTEGER)"};
  for (int c = 0; c < columns.size(); ++c) cells << "CAST(? AS DOUBLE PRECISION)";
  const QString tuple = "(" + cells.join(",") + ")";

  QString statement;
  const size_t whole = rows.size() - rows.size() % kBatchRows;
  for (size_t start = 0; start < whole; start += kBatchRows) {
    if (statement.isEmpty()) {
      QStringList tuples;
      tuples.reserve(kBatchRows);
      for (int i = 0; i < kBatchRows; ++i) tuples << tuple;
      statement = "UPDATE " + table + " SET " + sets + " FROM (VALUES " + tuples.join(",") + ") AS v WHERE " +
                  table + ".id=v.column1";
    }
    db::Params params;
    params.reserve(kBatchRows * (columns.size() + 1));
    for (size_t i = start; i < start + kBatchRows; ++i) {
      params << rows[i].id;
      for (double v : rows[i].values) params << v;
    }
    Prepared(db, statement).exec(params);
  }
  // The rest, fewer than a batch, one prepared statement per row: a list of
  // each length would be parsed afresh, or kept per length by the
  // connection, which costs more than the rows' few lookups by id.
  if (whole == rows.size()) return;
  QStringList oneRow;
  for (const QString& c : columns) oneRow << c + "=?";
  const Prepared single(db, "UPDATE " + table + " SET " + oneRow.join(",") + " WHERE id=?");
  for (size_t i = whole; i < rows.size(); ++i) {
    db::Params params;
    params.reserve(columns.size() + 1);
    for (double v : rows[i].values) params << v;
    params << rows[i].id;
    single.exec(params);
  }
}

}  // namespace db
