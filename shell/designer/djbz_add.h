#pragma once
#include "coreui/lists/editdialog.h"

class QLineEdit;

// "增加常用备注信息" / "修改常用备注信息": one remark text of the chooser.
class TF_Djbz_Add : public lists::EditDialog {
  Q_OBJECT
 public:
  explicit TF_Djbz_Add(QWidget* parent = nullptr);
  void FormActivate() override;
  void save() override;

  QString btnFlag = "1";  // "1" add, "2" modify the chooser's current row
  QLineEdit* edtName;

 private:
  QString sn_;
};
