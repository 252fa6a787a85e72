#pragma once
#include "coreui/lists/listscreen.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;

// "基本资料设置": the regions on the shared query Q_Zone, browsed in the
// list and edited in the panel below it.
class TF_Zone : public lists::ListScreen {
  Q_OBJECT
 public:
  explicit TF_Zone(QWidget* parent = nullptr);
  void FormActivate() override;

  void btnAddClick();
  void btnModiClick();
  void btnDelClick();
  void btnOKClick();
  void btnCancelClick();
  bool editing() const;

  QPushButton* btnAdd;
  QPushButton* btnModi;
  QGroupBox* panel;
  QLineEdit* edtName;
  QCheckBox* chkDefault;

 private:
  void setEditing(bool on);
  qint64 editId_ = -1;  // -1: a new region
};
