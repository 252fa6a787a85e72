/*
 * Declares the one-field dialog that adds a unit; its name field is cleared on each activation.
 */
#pragma once
#include "coreui/lists/editdialog.h"

class QLineEdit;

// "增加单位".
class TF_Dwgl_Add : public lists::EditDialog {
  Q_OBJECT
 public:
  explicit TF_Dwgl_Add(QWidget* parent = nullptr);
  void FormActivate() override;
  void save() override;
  QLineEdit* edtName;
};
