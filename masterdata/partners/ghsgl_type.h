#pragma once
#include "coreui/lists/listscreen.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;

// "基本资料设置": the supplier types, browsed in the list and edited in the
// panel below it. "退出" hands the focused type's name back; Esc does not.
class TF_Ghsgl_Type : public lists::ListScreen {
  Q_OBJECT
 public:
  explicit TF_Ghsgl_Type(QWidget* parent = nullptr);
  void FormActivate() override;

  void btnAddClick();
  void btnModiClick();
  void btnDelClick();
  void btnOKClick();
  void btnCancelClick();
  void btnExitClick();
  bool editing() const;

  QPushButton* btnAdd;
  QPushButton* btnModi;
  QGroupBox* panel;
  QLineEdit* edtName;
  QCheckBox* chkDefault;

  bool handedBack = false;
  QString chosenName;

 private:
  void setEditing(bool on);
  qint64 editId_ = -1;  // -1: a new type
};
