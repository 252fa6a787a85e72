#pragma once
#include "coreui/lists/editdialog.h"

class QLineEdit;

// "部门信息": a department's name, added (editMode "add") or changed for the
// focused row of the department list ("modi").
class TF_Dept_Sele : public lists::EditDialog {
  Q_OBJECT
 public:
  explicit TF_Dept_Sele(QWidget* parent = nullptr);
  void FormActivate() override;
  void save() override;

  QLineEdit* edtName;

 private:
  qint64 id_ = -1;
};
