/*
 * Builds the till's small cash voucher form and hands its input to the voucher rules for saving.
 * The voucher kind given to the constructor picks the title, labels and length limit, and later
 * the number series and the saved kind. Each activation proposes a fresh number and clears the
 * amount. Enter in the amount box and the OK button both end in btnOKClick, which closes the
 * dialog only after a successful save and leaves the new number in savedNumber.
 */
#include "till/cash/cashvoucherdialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "core/datamodule/datamodule.h"
#include "core/state/state.h"
#include "core/state/tillhandover.h"
#include "platform/base/messages.h"
#include "platform/base/usererror.h"
#include "platform/grid/numberedit.h"

CashVoucherDialog::CashVoucherDialog(till::CashKind kind, QWidget* parent) : BaseDialog(parent), kind_(kind) {
  const till::CashVoucherKind& k = till::cashVoucherKind(kind);
  setWindowTitle(QString::fromUtf8(k.title));
  auto* v = new QVBoxLayout(this);
  auto* g = new QGridLayout;
  lblName = new QLabel(this);
  lblName->setObjectName("lblName");
  lblNumber = new QLabel(this);
  lblNumber->setObjectName("lblNumber");
  tje = new grid::NumberEdit(this);
  tje->setObjectName("tje");
  tje->setDecimalPlaces(2);
  tje->setDisplayFormat(QStringLiteral("￥,0.00;-￥,0.00"));
  // Digits and two decimals only, at most the box's length; no sign.
  tje->setValidator(new QRegularExpressionValidator(
      QRegularExpression(QStringLiteral("^(?=.{0,%1}$)\\d*(\\.\\d{0,2})?$").arg(k.maxLength)), tje));
  QFont big = tje->font();
  big.setPointSize(big.pointSize() + 6);
  tje->setFont(big);
  g->addWidget(new QLabel(QStringLiteral("收银员："), this), 0, 0, Qt::AlignRight);
  g->addWidget(lblName, 0, 1);
  g->addWidget(new QLabel(QString::fromUtf8(k.numberLabel), this), 1, 0, Qt::AlignRight);
  g->addWidget(lblNumber, 1, 1);
  g->addWidget(new QLabel(QString::fromUtf8(k.amountLabel), this), 2, 0, Qt::AlignRight);
  g->addWidget(tje, 2, 1);
  v->addLayout(g);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  btnOK = new QPushButton(QStringLiteral("确定(F5)"), this);
  btnOK->setObjectName("btnOK");
  btnCancel = new QPushButton(QStringLiteral("取消(Esc)"), this);
  btnCancel->setObjectName("btnCancel");
  buttons->addWidget(btnOK);
  buttons->addWidget(btnCancel);
  v->addLayout(buttons);
  connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  resize(340, 170);
}

// Empties savedNumber first, so a caller that finds it filled afterwards knows that a voucher was
// saved in this showing. The number on the label is a proposal only; the one that counts is
// returned by the save.
void CashVoucherDialog::FormActivate() {
  savedNumber.clear();
  lblName->setText(state::curOperatorName);
  lblNumber->setText(till::proposeCashVoucherNo(dm().db(), kind_, now().date()));
  tje->setValue(0);
  tje->setFocus();
  tje->selectAll();
}

// Returns true when the key was used up here, even if the voucher was refused; other fields are
// left to the caller.
bool CashVoucherDialog::enterKey(QWidget* field) {
  if (field != tje) return false;
  btnOKClick();
  return true;
}

// Reads the text rather than the editor's value, which may lag behind the typing. "￥1,234.50"
// loses its sign and comma and gives 1234.5; text that is no number, such as an empty box, falls
// back to the editor's value.
double CashVoucherDialog::amount() const {
  QString typed = tje->text();
  typed.remove(QStringLiteral("￥")).remove(QLatin1Char(','));
  bool ok = false;
  const double v = typed.toDouble(&ok);
  return ok ? v : tje->value();
}

bool CashVoucherDialog::btnOKClick() {
  till::CashVoucherInput in;
  in.kind = kind_;
  in.amount = amount();
  in.cashier = state::curOperatorName;
  in.supervisor = state::supervisorName;
  try {
    savedNumber = till::saveCashVoucher(dm().db(), in, now());
  } catch (const UserError& e) {
    msg::notify(e.text());
    tje->setFocus();
    tje->selectAll();
    return false;
  }
  accept();
  return true;
}
