#pragma once
#include "members/rules/topup.h"
#include "platform/ui/basedialog.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
namespace grid {
class NumberEdit;
}

// "收费窗口": collects how one payment is split over cash, credit card,
// WeChat and Alipay. It writes nothing; the opener writes after it
// confirmed (editMode "1") and reads the tenders from it.
class TF_Hygl_Sf : public BaseDialog {
  Q_OBJECT
 public:
  explicit TF_Hygl_Sf(QWidget* parent = nullptr);
  void FormActivate() override;
  void confirmKey() override { btnOKClick(); }

  // Sets the amount due and the cash to the amount, before showing.
  void setAmountDue(double amount);
  // The print box and copies are the opener's to hide (the single top-up).
  void setPrintShown(bool shown);
  // change = card + cash + Alipay + WeChat - amount due
  void recalcChange();
  bool btnOKClick();
  void printKey();
  members::Tenders tenders() const;
  int copies() const;

  QLabel* yfje;
  grid::NumberEdit* tfkje;
  grid::NumberEdit* tyhk;
  grid::NumberEdit* twx;
  grid::NumberEdit* tzfb;
  QLabel* zlje;
  QCheckBox* chkXp;
  QLineEdit* txp;
  QLabel* lblXp;
  QPushButton* btnOK;
  QPushButton* btnCancel;

 protected:
  void done(int r) override;
};
