#pragma once
#include "platform/ui/basedialog.h"

class QCheckBox;
class QLineEdit;

// "FTP参数": the FTP server that receives the contract files; an empty
// address switches the FTP use off.
class TF_Htgl_Ftp : public BaseDialog {
  Q_OBJECT
 public:
  explicit TF_Htgl_Ftp(QWidget* parent = nullptr);

  void FormActivate();
  void btnSaveClick();
  void confirmKey() override;

  QLineEdit* tip;
  QLineEdit* tuser;
  QLineEdit* tpwd;
  QLineEdit* tport;
  QLineEdit* tfolder;
  QCheckBox* chkTls;

 protected:
  void showEvent(QShowEvent* e) override;
};
