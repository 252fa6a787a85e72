/*
 * Keeps a result table in memory and serves it to Qt views, with a style per column. Styles live
 * in a hash by lower-cased name, which outlasts the columns, and are copied into a vector in
 * column order that cell reads use. Whatever changes the columns or a style has to rebuild that
 * vector through indexStyles. Cell reads, shown text and alignment all go through the virtual
 * value(), so an override there reaches all of them.
 */
#include "platform/grid/resultmodel.h"

#include "platform/base/numberformat.h"

namespace grid {

ResultModel::ResultModel(QObject* parent) : QAbstractTableModel(parent) {}

void ResultModel::setTable(const QStringList& columns, std::vector<QVariantList> rows) {
  beginResetModel();
  columns_ = columns;
  rows_ = std::move(rows);
  // Runs before endResetModel, since views read cells and captions again as soon as the reset is
  // announced.
  indexStyles();
  endResetModel();
}

void ResultModel::clear() { setTable({}, {}); }

void ResultModel::setRow(int row, QVariantList values) {
  // A row number out of range is ignored without a signal.
  if (row < 0 || row >= int(rows_.size()) || rows_[size_t(row)] == values) return;
  rows_[size_t(row)] = std::move(values);
  if (!columns_.isEmpty()) emit dataChanged(index(row, 0), index(row, int(columns_.size()) - 1));
}

void ResultModel::appendRows(std::vector<QVariantList> rows) {
  if (rows.empty()) return;
  const int first = int(rows_.size());
  // The last row is inclusive: with 5 rows kept and 3 added, the range is 5 to 7.
  beginInsertRows({}, first, first + int(rows.size()) - 1);
  rows_.insert(rows_.end(), std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
  endInsertRows();
}

void ResultModel::updateRows(const QStringList& columns, std::vector<QVariantList> rows, const QString& key) {
  const int k = columnIndex(key);
  const size_t kept = rows_.size();
  bool inPlace = k >= 0 && columns == columns_ && rows.size() >= kept;
  // Keys are compared position by position. Kept keys 1, 2, 3 against new keys 1, 2, 3, 4 update
  // three rows and append one; new keys 1, 3, 4 differ at the second row and lead to a full reset,
  // as does a shorter list.
  for (size_t i = 0; inPlace && i < kept; ++i) inPlace = rows[i].value(k) == rows_[i].value(k);
  if (!inPlace) {
    setTable(columns, std::move(rows));
    return;
  }
  for (size_t i = 0; i < kept; ++i) setRow(int(i), std::move(rows[i]));
  // The leading rows have been handed to setRow, so only the added ones may remain for appendRows.
  rows.erase(rows.begin(), rows.begin() + std::ptrdiff_t(kept));
  appendRows(std::move(rows));
}

int ResultModel::columnIndex(const QString& name) const {
  for (int i = 0; i < columns_.size(); ++i)
    if (columns_[i].compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

QVariant ResultModel::value(int row, int column) const {
  if (row < 0 || row >= int(rows_.size()) || column < 0) return {};
  // A row shorter than the column list yields an invalid QVariant here, not an out-of-range
  // access.
  return rows_[size_t(row)].value(column);
}

// Numbers count as set when not 0. Text is tried as a number first, so "0.0" is not set and "1"
// is; otherwise only "true" in any letter case counts, so "yes" does not.
bool isTicked(const QVariant& flag) {
  if (flag.isNull()) return false;
  if (num::isNumber(flag)) return flag.toDouble() != 0;
  const QString text = flag.toString().trimmed();
  bool ok = false;
  const double d = text.toDouble(&ok);
  return ok ? d != 0 : text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

QString ResultModel::displayText(int row, int column) const {
  if (column < 0 || size_t(column) >= byColumn_.size()) return num::formatValue(value(row, column), {});
  const QString& pattern = byColumn_[size_t(column)].format;
  if (pattern == kTickFormat) return isTicked(value(row, column)) ? kTick : QString();
  return num::formatValue(value(row, column), pattern);
}

const ResultModel::ColumnStyle* ResultModel::style(const QString& column) const {
  auto it = styles_.find(column.toLower());
  return it == styles_.end() ? nullptr : &*it;
}

// Creates a default entry when the name is new, which lets a style be set before its column
// arrives.
ResultModel::ColumnStyle& ResultModel::styleFor(const QString& column) { return styles_[column.toLower()]; }

void ResultModel::indexStyles() {
  byColumn_.assign(size_t(columns_.size()), {});
  for (int c = 0; c < columns_.size(); ++c)
    if (const ColumnStyle* s = style(columns_[c])) byColumn_[size_t(c)] = *s;
}

void ResultModel::columnChanged(const QString& column) {
  indexStyles();
  const int c = columnIndex(column);
  // The style stays in styles_ for a column not loaded yet; there is just nothing to tell the
  // views.
  if (c < 0) return;
  emit headerDataChanged(Qt::Horizontal, c, c);
  if (rowCount() > 0) emit dataChanged(index(0, c), index(rowCount() - 1, c));
}

void ResultModel::setCaption(const QString& column, const QString& caption) {
  styleFor(column).caption = caption;
  columnChanged(column);
}

QString ResultModel::caption(int column) const {
  if (column < 0 || size_t(column) >= byColumn_.size()) return {};
  const QString& c = byColumn_[size_t(column)].caption;
  // Without a caption of its own, a column shows its name.
  return c.isEmpty() ? columns_[column] : c;
}

void ResultModel::setFormat(const QString& column, const QString& pattern) {
  styleFor(column).format = pattern;
  columnChanged(column);
}

QString ResultModel::format(const QString& column) const {
  const ColumnStyle* s = style(column);
  return s ? s->format : QString();
}

void ResultModel::setEditor(const QString& column, Editor editor) {
  styleFor(column).editor = editor;
  columnChanged(column);
}

ResultModel::Editor ResultModel::editor(const QString& column) const {
  const ColumnStyle* s = style(column);
  return s ? s->editor : Editor::Text;
}

void ResultModel::setColor(const QString& column, const QColor& color) {
  styleFor(column).color = color;
  columnChanged(column);
}

QColor ResultModel::color(const QString& column) const {
  const ColumnStyle* s = style(column);
  return s ? s->color : QColor();
}

int ResultModel::rowCount(const QModelIndex& parent) const {
  // Rows have no children, so any valid parent reports zero.
  return parent.isValid() ? 0 : int(rows_.size());
}

int ResultModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(columns_.size());
}

QVariant ResultModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || size_t(index.column()) >= byColumn_.size()) return {};
  const ColumnStyle& s = byColumn_[size_t(index.column())];
  switch (role) {
    case Qt::DisplayRole: return displayText(index.row(), index.column());
    case Qt::EditRole:
    case RawRole: return value(index.row(), index.column());
    case Qt::TextAlignmentRole: {
      if (s.format == kTickFormat) return int(Qt::AlignCenter);
      const QVariant v = value(index.row(), index.column());
      // Decided cell by cell from the stored type: a number held as text, such as "12", goes left
      // unless the column's editor is Currency.
      const bool number = v.typeId() == QMetaType::Double || v.typeId() == QMetaType::LongLong ||
                          v.typeId() == QMetaType::Int;
      if (number || s.editor == Editor::Currency) return int(Qt::AlignRight | Qt::AlignVCenter);
      return int(Qt::AlignLeft | Qt::AlignVCenter);
    }
    case Qt::ForegroundRole: return s.color.isValid() ? QVariant(s.color) : QVariant();
    default: return {};
  }
}

QVariant ResultModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  if (orientation == Qt::Horizontal) return caption(section);
  return section + 1;
}

}  // namespace grid
