/*
 * Lets chosen columns of a result take typed text without storing it in the model. The tags are
 * kept by lower-cased name and looked up through tagOf, so they do not depend on column positions.
 * setData passes the text to the owner's callback, and the cell keeps its value until the owner
 * changes the rows.
 */
#include "platform/grid/editablemodel.h"

#include <QMetaObject>

#include "platform/base/table.h"

namespace grid {

EditableModel::EditableModel(QObject* parent, Start start, Report report, Accept accept)
    : ResultModel(parent), start_(start), report_(report), accept_(accept) {}

void EditableModel::setEditable(const std::vector<std::pair<QString, int>>& columns) {
  tags_.clear();
  // tagOf uses -1 for read-only, so a negative tag is not stored.
  for (const auto& [column, tag] : columns)
    if (tag >= 0) tags_.insert(column.toLower(), tag);
}

void EditableModel::setEditable(const QStringList& columns) {
  std::vector<std::pair<QString, int>> tagged;
  for (const QString& c : columns) tagged.emplace_back(c, 0);
  setEditable(tagged);
}

int EditableModel::tagOf(int column) const {
  if (column < 0 || column >= columnCount()) return -1;
  return tags_.value(columnName(column).toLower(), -1);
}

Qt::ItemFlags EditableModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags f = ResultModel::flags(index);
  if (tagOf(index.column()) >= 0) f |= Qt::ItemIsEditable;
  return f;
}

QVariant EditableModel::data(const QModelIndex& index, int role) const {
  if (role == Qt::EditRole) {
    if (start_ == Start::Text) return DataTable::cellText(value(index.row(), index.column()));
    if (tagOf(index.column()) >= 0) return value(index.row(), index.column());
  }
  return ResultModel::data(index, role);
}

bool EditableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  const int tag = tagOf(index.column());
  if (role != Qt::EditRole || !edited_ || (tag < 0 && accept_ == Accept::EditableOnly)) return false;
  const int row = index.row();
  const QString column = columnName(index.column());
  const QString typed = value.toString();
  if (report_ == Report::AtOnce) {
    edited_(row, column, tag, typed);
  } else {
    // The call holds copies because the index may no longer be valid when it runs. With the model
    // as its context, it is dropped if the model is destroyed first.
    QMetaObject::invokeMethod(
        this, [this, row, column, tag, typed] { edited_(row, column, tag, typed); }, Qt::QueuedConnection);
  }
  // True means that the text was handed over, not that the owner took it.
  return true;
}

}  // namespace grid
