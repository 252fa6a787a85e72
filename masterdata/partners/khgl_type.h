#pragma once
#include "coreui/lists/editdialog.h"
#include "coreui/lists/listscreen.h"

class QLineEdit;

// "客户类型": the six price levels; they can only be renamed. Choosing one
// hands its code back (runPicker).
class TF_Khgl_Type : public lists::ListScreen {
  Q_OBJECT
 public:
  explicit TF_Khgl_Type(QWidget* parent = nullptr);
  void FormActivate() override;
  void btnModiClick();
  void btnOKClick();
  void confirmKey() override { btnOKClick(); }
};

// "客户类型修改": the new name of one type, also on its customers.
class TF_Khgl_Type_Sele : public lists::EditDialog {
  Q_OBJECT
 public:
  explicit TF_Khgl_Type_Sele(QWidget* parent = nullptr);
  void save() override;

  QLineEdit* edtName;
  qint64 editId = -1;
};
