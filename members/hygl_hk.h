/*
 * Declares the card change dialog, with its four input fields public and clearFields() emptying
 * them.
 */
#pragma once
#include "members/memberdialog.h"

class QLineEdit;
namespace grid {
class NumberEdit;
}

class TF_Hygl_Hk : public MemberDialog {
  Q_OBJECT
 public:
  explicit TF_Hygl_Hk(QWidget* parent = nullptr);
  void save() override;
  QLineEdit* edtCard;
  QLineEdit* edtPwd;
  QLineEdit* edtPwd2;
  QLineEdit* edtOld;

 protected:
  void clearFields() override;
};
