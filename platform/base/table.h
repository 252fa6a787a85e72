#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

// Rows of cells under named columns: a query's whole result, a worksheet,
// the data a report prints. Cells are numbers, texts or null.
struct DataTable {
  QStringList columns;
  std::vector<QVariantList> rows;

  int size() const { return int(rows.size()); }
  bool empty() const { return rows.empty(); }
  int columnIndex(const QString& name) const;  // case-insensitive, -1 when absent
  // Null outside the table.
  QVariant value(int row, int column) const;
  QVariant value(int row, const QString& column) const;
  // The cell as text the way the old provider wrote it: null is empty,
  // 13.0 is "13", 0.1 is "0.1".
  QString text(int row, const QString& column) const;
  double number(int row, const QString& column) const;

  // A value as text() shows it.
  static QString cellText(const QVariant& value);
};
