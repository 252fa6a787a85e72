#pragma once
#include <QPointer>
#include <memory>
#include <vector>

#include "core/db/dataset.h"
#include "coreui/lists/rules/columnstore.h"
#include "platform/grid/resultmodel.h"

namespace lists {

// The grid model of every list, picker and pending list: a view over rows
// kept once, either a compact store of its own or a result kept elsewhere
// (a named dataset's), with the rows shown as source rows in order. A
// cell is read from the rows when the grid asks for it; nothing is copied
// per cell, and a filter changes only which rows show.
//
//   model->setRows(lists::ColumnStore(db.query(sql)));  // a new query: reset
//   model->setShownRows(index.rowsMatching(text));      // a keystroke: in place
class ListModel : public grid::ResultModel {
  Q_OBJECT
 public:
  explicit ListModel(QObject* parent = nullptr);

  // New rows, every one shown (a new query). Under the same columns the
  // grid keeps its columns as they are (hidden, widths) and only the
  // rows start over; other columns reset the grid.
  void setRows(ColumnStore rows);
  // Rows kept by someone else, which must stay until the next setRows;
  // the model's columns are the given ones, in that order (a column the
  // rows lack stays empty).
  void setRows(const DataTable* rows, const QStringList& columns);
  // No rows, the columns kept (a closed list).
  void clearRows();

  // The store of setRows(ColumnStore) (empty otherwise).
  const ColumnStore& store() const { return store_; }
  int sourceSize() const;

  // Which source rows show, in this order. In place: no reset, so the
  // grid keeps its columns, and the focused and selected rows that still
  // show stay so.
  void setShownRows(std::vector<int> rows);
  void showAllRows();
  const std::vector<int>& shownRows() const { return shown_; }
  // The source row of a model row, -1 outside.
  int sourceRow(int modelRow) const;
  // The model row showing a source row, -1 when it does not show.
  int modelRow(int sourceRow) const;

  using grid::ResultModel::value;
  QVariant value(int row, int column) const override;
  int rowCount(const QModelIndex& parent = {}) const override;

 private:
  void resetTo(const QStringList& columns);
  template <class Swap>
  void replaceRows(const QStringList& columns, Swap swap);

  ColumnStore store_;
  const DataTable* table_ = nullptr;
  std::vector<int> tableColumns_;  // model column -> table column
  std::vector<int> shown_;
  mutable std::vector<int> where_;  // source row -> model row, built when first asked
};

}  // namespace lists

// A grid model that shows a named dataset and follows it: every open,
// close or refresh of the dataset reloads the rows. The rows stay the
// dataset's; the model only points at them.
class DatasetModel : public lists::ListModel {
  Q_OBJECT
 public:
  explicit DatasetModel(db::Dataset& dataset, QObject* parent = nullptr);
  db::Dataset* dataset() const { return dataset_; }

 private:
  void reload();
  QPointer<db::Dataset> dataset_;
};
