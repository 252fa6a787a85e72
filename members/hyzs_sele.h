#pragma once
#include "coreui/lists/editdialog.h"

class QComboBox;
class QLabel;
namespace grid {
class NumberEdit;
}

// "充值赠送设置": one top-up bonus rule, new ("add") or `editSn` ("modi")
// as state::editMode says.
class TF_Hyzs_Sele : public lists::EditDialog {
  Q_OBJECT
 public:
  explicit TF_Hyzs_Sele(QWidget* parent = nullptr);
  void FormActivate() override;
  void save() override;
  void modeChosen(int mode);

  QString editSn;
  grid::NumberEdit* edtCz;
  grid::NumberEdit* edtZs;
  QComboBox* cbMode;
  QLabel* lblMonthly;
  grid::NumberEdit* edtMonthly;
};
