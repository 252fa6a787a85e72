#pragma once
#include "coreui/lists/editdialog.h"

class QLineEdit;

// "快递公司设置": a new company ("add") or the selected one renamed ("modi").
class TF_Kdgs_Add : public lists::EditDialog {
  Q_OBJECT
 public:
  explicit TF_Kdgs_Add(QWidget* parent = nullptr);
  void FormActivate() override;
  void save() override;
  QLineEdit* edtName;

 private:
  qint64 id_ = -1;
};
