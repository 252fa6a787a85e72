/*
 * Declares the dialog that corrects the cost of one stock row.
 */
#pragma once
#include <QString>

#include "platform/ui/basedialog.h"

class QLabel;
namespace grid {
class NumberEdit;
}

// "修改当前库存均价": a new cost for one stock row; the opener names the row.
class TF_Spjjxg_Modi : public BaseDialog {
  Q_OBJECT
 public:
  explicit TF_Spjjxg_Modi(QWidget* parent = nullptr);

  struct Row {
    // Key of the stock row that the correction is written to.
    qint64 kcspId = 0;
    QString goodsSn, goodsName, warehouseName;
    double cost = 0;
  };
  // Stores a copy only; the labels and the edit follow at the next FormActivate, so call it before
  // showing.
  void setRow(const Row& row) { row_ = row; }
  void FormActivate() override;
  void btnOKClick();
  void confirmKey() override { btnOKClick(); }

  QLabel* lblCode = nullptr;
  QLabel* lblName = nullptr;
  QLabel* lblWarehouse = nullptr;
  QLabel* lblCost = nullptr;
  grid::NumberEdit* edtCost = nullptr;

 private:
  Row row_;
};
