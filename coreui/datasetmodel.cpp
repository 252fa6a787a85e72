/*
 * Presents rows through two maps: shown_ leads from model row to source row, where_ back again.
 * Cells come from table_ when it is set and from store_ otherwise. New rows go through
 * replaceRows, which resets the grid or, under equal columns, only announces a layout change; a
 * filter goes through setShownRows and leaves the source alone. DatasetModel drives this from its
 * dataset's changed signal.
 */
#include "coreui/datasetmodel.h"

#include <numeric>

namespace lists {

ListModel::ListModel(QObject* parent) : grid::ResultModel(parent) {}

void ListModel::resetTo(const QStringList& columns) {
  where_.clear();
  // setTable resets the grid with the new column names; the rows are ours.
  setTable(columns, {});
}

template <class Swap>
void ListModel::replaceRows(const QStringList& columns, Swap swap) {
  const QStringList& now = columnNames();
  // Columns are compared by position, ignoring case: id, name against ID, Name keeps the grid,
  // while name, id resets it. An empty column list also resets, as on the first fill.
  bool same = now.size() == columns.size() && !now.isEmpty();
  for (int i = 0; same && i < now.size(); ++i) same = now[i].compare(columns[i], Qt::CaseInsensitive) == 0;
  if (!same) {
    // The swap comes before the reset because views ask for rowCount again after it, and that
    // reads shown_.
    swap();
    resetTo(columns);
    return;
  }
  // Other rows under the same columns: nothing that pointed at a row
  // points at one any longer.
  const auto hint = QAbstractItemModel::VerticalSortHint;
  emit layoutAboutToBeChanged({}, hint);
  // Taken after the signal, since views may create persistent indexes in answer to it.
  const QModelIndexList before = persistentIndexList();
  swap();
  where_.clear();
  // A list of that many invalid indexes; both lists must have the same length, as they are matched
  // by position.
  changePersistentIndexList(before, QModelIndexList(before.size()));
  emit layoutChanged({}, hint);
}

void ListModel::setRows(ColumnStore rows) {
  // Copied now, because the swap moves rows away.
  const QStringList columns = rows.columns();
  replaceRows(columns, [&] {
    table_ = nullptr;
    tableColumns_.clear();
    store_ = std::move(rows);
    shown_.resize(size_t(store_.size()));
    std::iota(shown_.begin(), shown_.end(), 0);
  });
}

// Null rows leave both sources empty, so the list shows the given columns with nothing under them.
void ListModel::setRows(const DataTable* rows, const QStringList& columns) {
  replaceRows(columns, [&] {
    store_ = ColumnStore();
    table_ = rows;
    tableColumns_.clear();
    for (const QString& c : columns) tableColumns_.push_back(rows ? rows->columnIndex(c) : -1);
    shown_.resize(size_t(rows ? rows->size() : 0));
    std::iota(shown_.begin(), shown_.end(), 0);
  });
}

void ListModel::clearRows() {
  const QStringList columns = columnNames();
  store_ = ColumnStore();
  table_ = nullptr;
  tableColumns_.assign(size_t(columns.size()), -1);
  shown_.clear();
  resetTo(columns);
}

int ListModel::sourceSize() const { return table_ ? table_->size() : store_.size(); }

void ListModel::setShownRows(std::vector<int> rows) {
  if (rows == shown_) return;
  // Only rows change, never columns: the horizontal header keeps its
  // sections, and the selection follows rows, not cells.
  const auto hint = QAbstractItemModel::VerticalSortHint;
  emit layoutAboutToBeChanged({}, hint);
  const QModelIndexList before = persistentIndexList();
  // Each entry of rows must be a source row below sourceSize(), as it indexes next directly. With
  // 4 source rows and rows {3, 1}, next becomes {-1, 1, -1, 0}.
  std::vector<int> next(size_t(sourceSize()), -1);
  for (size_t i = 0; i < rows.size(); ++i) next[size_t(rows[i])] = int(i);
  QModelIndexList after;
  after.reserve(before.size());
  for (const QModelIndex& i : before) {
    const int src = sourceRow(i.row());
    const int to = src < 0 ? -1 : next[size_t(src)];
    after << (to < 0 ? QModelIndex() : index(to, i.column()));
  }
  shown_ = std::move(rows);
  where_ = std::move(next);
  changePersistentIndexList(before, after);
  emit layoutChanged({}, hint);
}

void ListModel::showAllRows() {
  std::vector<int> all(static_cast<size_t>(sourceSize()));
  std::iota(all.begin(), all.end(), 0);
  setShownRows(std::move(all));
}

int ListModel::sourceRow(int modelRow) const {
  return modelRow >= 0 && size_t(modelRow) < shown_.size() ? shown_[size_t(modelRow)] : -1;
}

int ListModel::modelRow(int sourceRow) const {
  // A new set of rows empties where_, and the differing size triggers the rebuild here;
  // setShownRows stores a full map, so no rebuild follows it.
  if (where_.size() != size_t(sourceSize())) {
    where_.assign(size_t(sourceSize()), -1);
    for (size_t i = 0; i < shown_.size(); ++i) where_[size_t(shown_[i])] = int(i);
  }
  return sourceRow >= 0 && size_t(sourceRow) < where_.size() ? where_[size_t(sourceRow)] : -1;
}

QVariant ListModel::value(int row, int column) const {
  const int src = sourceRow(row);
  if (src < 0 || column < 0) return {};
  // A table's columns may be in another order than the model's, hence the translation; the store's
  // are the model's own.
  if (table_) return size_t(column) < tableColumns_.size() ? table_->value(src, tableColumns_[size_t(column)]) : QVariant();
  return store_.value(src, column);
}

int ListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(shown_.size()); }

}  // namespace lists

DatasetModel::DatasetModel(db::Dataset& dataset, QObject* parent) : lists::ListModel(parent), dataset_(&dataset) {
  connect(&dataset, &db::Dataset::changed, this, &DatasetModel::reload);
  // A dataset that is already open sends no signal for it, so the first load is made here.
  reload();
}

void DatasetModel::reload() {
  if (!dataset_ || !dataset_->isActive()) {
    // Closed: keep the columns so that the grid's arrangement stays.
    clearRows();
    return;
  }
  const db::ResultSet& rs = dataset_->result();
  // Every source row shows again after this, so a filter set through setShownRows has to be
  // applied anew.
  setRows(&rs, rs.columns);
}
