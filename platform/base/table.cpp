/*
 * Finds cells by position or column name and turns them into text or numbers; an unknown name
 * becomes column -1 and so a null cell, which reads as empty text or 0.
 */
#include "platform/base/table.h"

int DataTable::columnIndex(const QString& name) const {
  for (int i = 0; i < columns.size(); ++i)
    if (columns[i].compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

QVariant DataTable::value(int row, int column) const {
  // A row may be shorter than the column list, so its own length is checked.
  if (row < 0 || row >= size() || column < 0 || column >= rows[size_t(row)].size()) return {};
  return rows[size_t(row)][column];
}

QVariant DataTable::value(int row, const QString& column) const { return value(row, columnIndex(column)); }
QString DataTable::text(int row, const QString& column) const { return cellText(value(row, column)); }
double DataTable::number(int row, const QString& column) const { return value(row, column).toDouble(); }

QString DataTable::cellText(const QVariant& v) {
  if (v.isNull() || !v.isValid()) return QString();
  // Fifteen significant digits hide binary noise: 0.1 + 0.2 is written as 0.3.
  if (v.typeId() == QMetaType::Double) return QString::number(v.toDouble(), 'g', 15);
  return v.toString();
}
