#pragma once
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVariant>
#include <vector>

#include "platform/base/table.h"

namespace lists {

// A whole result kept by column: a kind byte and eight bytes per cell,
// the texts in one pool of UTF-16 units. A cell becomes a QVariant only
// when it is asked for (a painted cell, a printout), so a list of 10^5
// products costs a small part of the same rows held as QVariants.
class ColumnStore {
 public:
  ColumnStore() = default;
  // Takes the table's rows, letting go of each one once it is copied, so
  // the two copies never stand side by side whole.
  explicit ColumnStore(DataTable&& table);

  const QStringList& columns() const { return columns_; }
  int size() const { return rows_; }
  bool empty() const { return rows_ == 0; }
  int columnIndex(const QString& name) const;  // case-insensitive, -1 when absent

  // As DataTable gives them: null outside the store, the stored type inside.
  QVariant value(int row, int column) const;
  QVariant value(int row, const QString& column) const { return value(row, columnIndex(column)); }
  QString text(int row, int column) const { return DataTable::cellText(value(row, column)); }
  QString text(int row, const QString& column) const { return text(row, columnIndex(column)); }
  double number(int row, const QString& column) const { return value(row, column).toDouble(); }
  bool isNull(int row, int column) const;
  // Null, or a text of blanks only: a cell that holds no value.
  bool isBlank(int row, int column) const;
  // A text cell without a copy; empty for every other cell.
  QStringView textView(int row, int column) const;

  // The rows back as a table, in the given order (printouts, dialogs).
  DataTable table(const std::vector<int>& rows) const;

 private:
  enum Kind : quint8 { Null, Integer, Real, Text, Other };
  struct Column {
    std::vector<quint8> kinds;
    std::vector<quint64> bits;  // the number, or a text's pool offset and length, or an index into others_
  };
  bool inside(int row, int column) const {
    return row >= 0 && row < rows_ && column >= 0 && column < int(cols_.size());
  }

  QStringList columns_;
  std::vector<Column> cols_;
  std::vector<char16_t> pool_;
  std::vector<QVariant> others_;  // cells of rare types (bytes)
  int rows_ = 0;
};

}  // namespace lists
