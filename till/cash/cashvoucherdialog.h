#pragma once
#include <QDateTime>
#include <functional>

#include "platform/ui/basedialog.h"
#include "till/rules/cashvouchers.h"

class QLabel;
class QPushButton;
namespace grid {
class NumberEdit;
}

// The one-line cash voucher of the till, for either kind; TF_Posxs_Rk and
// TF_Posxs_Ck are its two configurations.
class CashVoucherDialog : public BaseDialog {
  Q_OBJECT
 public:
  CashVoucherDialog(till::CashKind kind, QWidget* parent = nullptr);

  QLabel *lblName, *lblNumber;
  grid::NumberEdit* tje;
  QPushButton *btnOK, *btnCancel;
  std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };

  void FormActivate() override;
  void confirmKey() override { btnOKClick(); }
  bool enterKey(QWidget* field) override;
  // Saves and closes; false when refused (told).
  bool btnOKClick();
  // The amount as typed so far.
  double amount() const;
  // The number of the voucher saved last.
  QString savedNumber;

 private:
  till::CashKind kind_;
};
