/*
 * Runs one wallet charge from the operator's side. The opener calls setCharge, FormActivate then
 * puts the charge into the fields, and the pay and query handlers send what charge() reads back
 * from them. show puts each outcome on screen and decides which button remains usable and what
 * handBack() returns.
 */
#include "sales/smzf.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/datamodule/datamodule.h"
#include "platform/base/messages.h"
#include "platform/base/usererror.h"
#include "posting/store/linearith.h"

TF_Wxfk::TF_Wxfk(QWidget* parent) : BaseDialog(parent) {
  setWindowTitle(QStringLiteral("微信支付宝付款"));
  auto* lay = new QVBoxLayout(this);
  lay->addWidget(new QLabel(QStringLiteral("手机微信钱包或支付宝付款的二维码")));
  auto* form = new QFormLayout;
  tsqm = new QLineEdit;
  tsqm->setMaxLength(64);
  tddh = new QLineEdit;
  tddh->setMaxLength(32);
  tddh->setReadOnly(true);
  tzje = new QLineEdit;
  tzje->setMaxLength(10);
  auto* amount = new QHBoxLayout;
  amount->addWidget(tzje);
  amount->addWidget(new QLabel(QStringLiteral("元")));
  form->addRow(QStringLiteral("授权码："), tsqm);
  form->addRow(QStringLiteral("销售单号："), tddh);
  form->addRow(QStringLiteral("付款金额："), amount);
  rfk = new QPlainTextEdit;
  rfk->setReadOnly(true);
  form->addRow(QStringLiteral("返回信息："), rfk);
  lay->addLayout(form);
  auto* buttons = new QHBoxLayout;
  btnPay = new QPushButton(QStringLiteral("付款(F5)"));
  btnQuery = new QPushButton(QStringLiteral("付款查询(F6)"));
  auto* exit = new QPushButton(QStringLiteral("退出(Esc)"));
  buttons->addStretch(1);
  for (QPushButton* b : {btnPay, btnQuery, exit}) buttons->addWidget(b);
  lay->addLayout(buttons);
  connect(btnPay, &QPushButton::clicked, this, &TF_Wxfk::btnPayClick);
  connect(btnQuery, &QPushButton::clicked, this, &TF_Wxfk::btnQueryClick);
  connect(exit, &QPushButton::clicked, this, &TF_Wxfk::reject);
}

void TF_Wxfk::setCharge(const QString& docNo, const QString& amount, const QString& tag) {
  docNo_ = docNo;
  amount_ = amount;
  tag_ = tag;
  // Starts as the opener's own amount, so leaving without a verified payment gives it back
  // unchanged.
  handBack_ = amount;
}

void TF_Wxfk::FormActivate() {
  rfk->clear();
  btnQuery->hide();
  btnPay->setEnabled(true);
  tsqm->clear();
  tddh->setText(docNo_);
  tzje->setText(amount_);
  pending_ = false;
  tsqm->setFocus();
}

smzf::Charge TF_Wxfk::charge() const {
  double amount = 0;
  try {
    // Text that cannot be read as a number leaves the amount at 0, which pay refuses before
    // anything is sent.
    amount = posting::typedNumber(tzje->text()).value_or(0);
  } catch (const UserError&) {
  }
  return {tsqm->text(), tddh->text().trimmed(), amount, tag_};
}

void TF_Wxfk::show(const smzf::Outcome& o) {
  rfk->setPlainText(o.text);
  if (o.pending) {
    pending_ = true;
    btnQuery->show();
  }
  // Only a verified charge goes back to the opener, and it is not sent twice.
  if (o.paid) {
    pending_ = false;
    // The amount is taken from the field, which the operator may have changed since setCharge.
    handBack_ = tzje->text();
    btnPay->setEnabled(false);
  }
  msg::notify(o.text);
}

void TF_Wxfk::btnPayClick() {
  // confirmKey calls this without a click, so the disabled button has to be checked here to stop a
  // second charge.
  if (!btnPay->isEnabled()) return;
  show(smzf::pay(dm().db(), charge(), gateway()));
}

void TF_Wxfk::btnQueryClick() {
  // F6 arrives here even while the button is hidden; isHidden looks at the button's own flag, not
  // at whether the dialog is visible.
  if (btnQuery->isHidden()) return;
  show(smzf::query(dm().db(), charge(), gateway()));
}

void TF_Wxfk::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F6) {
    btnQueryClick();
    return;
  }
  BaseDialog::keyPressEvent(event);
}
