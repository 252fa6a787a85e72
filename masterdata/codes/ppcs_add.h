/*
 * An edit dialog with one name field, cleared on activation and stored by save.
 */
#pragma once
#include "coreui/lists/editdialog.h"

class QLineEdit;

// "增加品牌".
class TF_Ppcs_Add : public lists::EditDialog {
  Q_OBJECT
 public:
  explicit TF_Ppcs_Add(QWidget* parent = nullptr);
  void FormActivate() override;
  void save() override;
  QLineEdit* edtName;
};
