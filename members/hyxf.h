#pragma once
#include "platform/ui/basedialog.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
namespace grid {
class NumberEdit;
}

// "储值续费": tops up the member whose code the opener put in editMode,
// through the payment window; answers openerTag "ok" once saved.
class TF_Hyxf : public BaseDialog {
  Q_OBJECT
 public:
  explicit TF_Hyxf(QWidget* parent = nullptr);
  void FormActivate() override;
  void confirmKey() override { btnOKClick(); }
  // true when the top-up was saved and the window closed.
  bool btnOKClick();
  void tjeChange();

  QLabel* lblBh;
  QLabel* lblName;
  QLabel* lblZhje;
  QLabel* lblYhfs;
  grid::NumberEdit* tje;
  QLabel* tsjje;
  QLineEdit* tnote;
  QCheckBox* chkPrint;
  QPushButton* btnOK;
  QPushButton* btnClose;

  QString memberSn() const { return memberSn_; }

 private:
  QString memberSn_;
  double multiplier_ = 1;
};
