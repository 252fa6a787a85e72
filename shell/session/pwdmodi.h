/*
 * Declares the password form, whose three entry boxes are emptied by FormActivate.
 */
#pragma once
#include "platform/ui/basedialog.h"

class QLabel;
class QLineEdit;
class QPushButton;

// "修改密码": the logged-in operator changes the own password.
class TF_PwdModi : public BaseDialog {
  Q_OBJECT
 public:
  explicit TF_PwdModi(QWidget* parent = nullptr);

  QLabel* aname;
  QLineEdit* tOldPwd;
  QLineEdit* tnewpwd;
  QLineEdit* tnewpwd2;
  QPushButton* btnOK;
  QPushButton* btnExit;

  void FormActivate() override;
  void btnOKClick();

  // Leads to the same handler as the button, which guards its own work.
  void confirmKey() override { btnOKClick(); }
};
