#pragma once
#include <QDateTime>
#include <functional>

#include "coreui/stats/statsscreen.h"
#include "platform/base/wallclock.h"
#include "till/rules/cashvouchers.h"

class QComboBox;
class QLabel;
class QPushButton;
namespace grid {
class NumberEdit;
}

// "POS 出入款管理": the till's paid-in and paid-out vouchers of a period,
// per cashier, and the back office's own vouchers for a cashier.
class TF_Posxs_Crk : public stats::StatsScreen {
  Q_OBJECT
 public:
  explicit TF_Posxs_Crk(QWidget* parent = nullptr);

  QComboBox* comAdmin = nullptr;
  // "入款" / "出款": the voucher dialog in mode "r" or "c".
  void btnRkClick();
  void btnCkClick();
  void printView();  // "打印": report/poscrk.fr3 over the list
  // The chosen cashier, empty for "所有收银员".
  QString cashier() const;

 protected:
  void prepare() override;

 private:
  void addVoucher(const QString& mode);
};

// The back office's voucher for a chosen cashier; its mode ("r" paid in,
// "c" paid out) comes in docFormTag.
class TF_Posxs_Crk_Add : public BaseDialog {
  Q_OBJECT
 public:
  explicit TF_Posxs_Crk_Add(QWidget* parent = nullptr);

  QLabel* gldjh;
  grid::NumberEdit* tje;
  QComboBox* comAdmin;
  QPushButton *btnOK, *btnCancel;
  std::function<QDateTime()> now = [] { return wallclock::now(); };

  void FormActivate() override;
  void confirmKey() override { btnOKClick(); }
  // Asks, saves and closes; false when refused or answered No.
  bool btnOKClick();
  till::CashKind kind() const { return kind_; }
  QString savedNumber;

 private:
  till::CashKind kind_ = till::CashKind::In;
};
