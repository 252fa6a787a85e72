/*
 * Declares the password prompt, a single field checked by save().
 */
#pragma once
#include "members/memberdialog.h"

class QLineEdit;
namespace grid {
class NumberEdit;
}

class TF_Hygl_Zz : public MemberDialog {
  Q_OBJECT
 public:
  explicit TF_Hygl_Zz(QWidget* parent = nullptr);
  void save() override;
  QLineEdit* edtPwd;

 protected:
  void clearFields() override;
};
