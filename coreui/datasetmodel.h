#pragma once
#include <QPointer>

#include "core/db/dataset.h"
#include "platform/grid/resultmodel.h"

// A grid model that shows a named dataset and follows it: every open,
// close or refresh of the dataset reloads the rows.
class DatasetModel : public grid::ResultModel {
  Q_OBJECT
 public:
  explicit DatasetModel(db::Dataset& dataset, QObject* parent = nullptr);
  db::Dataset* dataset() const { return dataset_; }

 private:
  void reload();
  QPointer<db::Dataset> dataset_;
};
