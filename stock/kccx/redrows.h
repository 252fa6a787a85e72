#pragma once
#include <QStyledItemDelegate>

namespace grid {
class ResultModel;
}

namespace kccx {

// Draws a row in red while its stock is below its floor.
class BelowFloorDelegate : public QStyledItemDelegate {
 public:
  BelowFloorDelegate(grid::ResultModel* model, QString stockColumn, QString floorColumn, QObject* parent);

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

 private:
  grid::ResultModel* model_;
  QString stock_, floor_;
};

}  // namespace kccx
