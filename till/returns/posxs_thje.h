#pragma once
#include "platform/ui/basedialog.h"
#include "till/rules/tillreturn.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// "退货金额": the refund R split over the tenders. The caller sets R and
// whether a member may be refunded to the stored-value card, clears
// `confirmed`, shows it and reads `refund()` and the receipt box after.
class TF_Posxs_Thje : public BaseDialog {
  Q_OBJECT
 public:
  explicit TF_Posxs_Thje(QWidget* parent = nullptr);

  QLabel *posyfje, *zlje;
  QLineEdit *tfkje, *tczk, *tyhk, *tdjq, *tzfbje, *twxje, *tnote;
  QCheckBox* chkXp;
  QPushButton *btnOk, *btnExit;

  // Set by the caller before showing.
  till::Micros due = 0;
  bool withMember = false;
  bool confirmed = false;

  void FormActivate() override;
  void confirmKey() override { btnOkClick(); }
  // True when the refund covers R and the dialog closed.
  bool btnOkClick();
  void tenderEdited(QLineEdit* box);
  const till::Refund& refund() const { return r_; }

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  QLineEdit* tenderBox(int tender) const;
  void readBoxes();
  till::Refund r_;
};
