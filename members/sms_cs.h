#pragma once
#include "coreui/lists/editdialog.h"

class QLineEdit;
class QPlainTextEdit;

// "短信参数定义": signature, gateway account, the gateway's host and the
// two message templates; one row.
class TF_Sms_Cs : public lists::EditDialog {
  Q_OBJECT
 public:
  explicit TF_Sms_Cs(QWidget* parent = nullptr);
  void FormActivate() override;
  void save() override;

  QLineEdit* edtSign;
  QLineEdit* edtUser;
  QLineEdit* edtPwd;
  QLineEdit* edtHost;
  QPlainTextEdit* memCz;
  QPlainTextEdit* memXf;
};
