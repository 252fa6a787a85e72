#pragma once
#include <QString>

#include "platform/ui/basedialog.h"
#include "sales/rules/smzf_gateway.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// "微信支付宝付款": the customer's payment code scanned, the charge sent
// to the payment gateway and, when the customer still has to confirm,
// queried. The opener hands in number, amount and its mark and takes back
// handBack(): the charged amount after a verified payment, its own amount
// otherwise. The till can call it the same way with the mark "pos".
class TF_Wxfk : public BaseDialog {
  Q_OBJECT
 public:
  explicit TF_Wxfk(QWidget* parent = nullptr);

  void setCharge(const QString& docNo, const QString& amount, const QString& tag);
  void FormActivate() override;
  void btnPayClick();
  void btnQueryClick();
  // What the opener puts into its paid field.
  QString handBack() const { return handBack_; }
  // Where the gateway is; tests point it at their own.
  std::function<smzf::GatewayConfig()> gateway = [] { return smzf::gatewayConfig(); };

  void confirmKey() override { btnPayClick(); }

  QLineEdit *tsqm, *tddh, *tzje;
  QPlainTextEdit* rfk;
  QPushButton *btnPay, *btnQuery;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  smzf::Charge charge() const;
  void show(const smzf::Outcome& o);

  QString docNo_, amount_, tag_, handBack_;
  bool pending_ = false;
};
