/*
 * Declares the password dialog with its two entry fields, the new password and its repeat.
 */
#pragma once
#include "members/memberdialog.h"

class QLineEdit;
namespace grid {
class NumberEdit;
}

class TF_Hygl_Pwd : public MemberDialog {
  Q_OBJECT
 public:
  explicit TF_Hygl_Pwd(QWidget* parent = nullptr);
  void save() override;
  QLineEdit* edtPwd;
  QLineEdit* edtPwd2;

 protected:
  void clearFields() override;
};
