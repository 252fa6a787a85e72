#pragma once
#include <QString>
#include <QVariant>

// Number display patterns: up to two sections split by ";" (positive and
// zero; negative). In a section "0" is a digit always shown, "#" a digit
// shown only when significant, "," before the point groups thousands, "."
// is the decimal point and the value is rounded to the places after it;
// text in double quotes and any other character are shown as they stand.
namespace num {

QString formatNumber(double value, const QString& pattern);

// A cell value under a pattern: numbers (and texts that read as numbers)
// are formatted, other texts shown as they are, null is empty. An empty
// pattern shows numbers plainly (13.0 as "13").
QString formatValue(const QVariant& value, const QString& pattern);

// The pattern as a spreadsheet number format code that shows a number the
// same way ("#,0.00;-#,0.00" as "#,##0.00;\"-\"#,##0.00"); texts are quoted,
// so a "%" stays a sign and does not scale. Empty for an empty pattern.
QString spreadsheetFormat(const QString& pattern);

// 13.0 as "13", 0.1 as "0.1".
QString plainNumber(double value);

// True for the numeric value types (shown and written as numbers, not texts).
bool isNumber(const QVariant& value);

}  // namespace num
