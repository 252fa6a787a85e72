#pragma once
#include "platform/ui/basedialog.h"

class QLineEdit;
class QPushButton;

// "分店名设置": the branch code and name of this shop (qmx_fd).
class TF_Fdsz : public BaseDialog {
  Q_OBJECT
 public:
  explicit TF_Fdsz(QWidget* parent = nullptr);

  QLineEdit* edtSn;
  QLineEdit* edtName;
  QPushButton* btnOK;
  QPushButton* btnExit;

  void FormActivate() override;
  void btnOKClick();

  void confirmKey() override { btnOKClick(); }
};
