/*
 * Declares the dialog for changing an average cost, which works on a copy of the row given to it.
 */
#pragma once
#include <QString>

#include "platform/ui/basedialog.h"

class QLabel;
namespace grid {
class NumberEdit;
}

// "修改当前库存均价": a new average cost in one warehouse or in all ("-1").
class TF_Kccx_Jj : public BaseDialog {
  Q_OBJECT
 public:
  explicit TF_Kccx_Jj(QWidget* parent = nullptr);

  struct Row {
    QString goodsSn, goodsName, warehouseSn, warehouseName;
    double cost = 0;
  };
  // Call before the dialog is activated: FormActivate() fills the fields from this copy, and
  // btnOKClick() takes goods and warehouse from it.
  void setRow(const Row& row) { row_ = row; }
  void FormActivate() override;
  void btnOKClick();
  void btnCancelClick() { reject(); }
  void confirmKey() override { btnOKClick(); }

  QLabel *gsn = nullptr, *gname = nullptr, *gkc = nullptr, *gbz = nullptr;
  grid::NumberEdit* txjj = nullptr;

 private:
  Row row_;
};
