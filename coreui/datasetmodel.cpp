#include "coreui/datasetmodel.h"

DatasetModel::DatasetModel(db::Dataset& dataset, QObject* parent)
    : grid::ResultModel(parent), dataset_(&dataset) {
  connect(&dataset, &db::Dataset::changed, this, &DatasetModel::reload);
  reload();
}

void DatasetModel::reload() {
  if (!dataset_ || !dataset_->isActive()) {
    // Closed: keep the columns so that the grid's arrangement stays.
    setTable(columnNames(), {});
    return;
  }
  const db::ResultSet& rs = dataset_->result();
  setTable(rs.columns, rs.rows);
}
