#pragma once
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

#include "platform/base/table.h"
#include "platform/report/template.h"

namespace report {

// Rows of text or number cells under named columns.
using DataSet = DataTable;

// What an expression can see at the point where a band is placed.
struct EvalContext {
  const QHash<QString, QString>* variables = nullptr;  // name -> expression
  const QHash<QString, DataSet>* dataSets = nullptr;
  QHash<QString, int> currentRow;  // per data set; absent = first row
  int rangeFirst = 0, rangeLast = -1;  // rows that sums and counts run over
  bool wholeRange = true;              // sums over every row of the data set
  int line = 0;                        // Line#: 1-based row within the band
  int page = 1, totalPages = 0;
};

// The value of one expression: 'text', 12.5, name, ds."field",
// SUM(ds."field"), COUNT(ds), AVG/MIN/MAX, Page#, TotalPages#, Line#, Date,
// Time, combined with + - * / and parentheses. Throws std::runtime_error
// on a syntax error.
QVariant evaluate(const QString& expression, const EvalContext& ctx);

// Text with every [expression] replaced by its formatted value. A bracket
// that cannot be evaluated shows empty.
QString expandText(const QString& text, const EvalContext& ctx, FormatKind format = FormatKind::None,
                   const QString& formatString = {});

// A value as a literal text expression: 'text' with quotes doubled.
QString quoted(const QString& text);

// Formats one value: "#,##0.00", "0.##", "￥0.00" for numbers; a Qt date
// pattern for date texts. Numbers without a format print in general form.
QString formatValue(const QVariant& value, FormatKind format, const QString& formatString);

}  // namespace report
