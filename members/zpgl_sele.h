#pragma once
#include "coreui/lists/editdialog.h"

class QLabel;
class QSpinBox;

// "赠品设置": the points one piece of a gift costs; puts the product on the
// gift list ("add") or changes its points ("modi") as state::editMode says.
class TF_Zpgl_Sele : public lists::EditDialog {
  Q_OBJECT
 public:
  explicit TF_Zpgl_Sele(QWidget* parent = nullptr);
  void FormActivate() override;
  void save() override;

  QString goodsSn;
  QLabel* lblSn;
  QLabel* lblName;
  QLabel* lblStyle;
  QLabel* lblUnit;
  QLabel* lblMaker;
  QLabel* lblColour;
  QLabel* lblStock;
  QLabel* lblRemark;
  QSpinBox* edtPoints;
};
