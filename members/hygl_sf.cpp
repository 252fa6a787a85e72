/*
 * Takes one payment split over four tenders and works out the change. The opener calls
 * setAmountDue before showing; each keystroke then runs recalcChange, which writes the change
 * label. That label and the amount due label are the stored state: recalcChange reads the due
 * amount from one, and tenders() and btnOKClick take the change from the other.
 */
#include "members/hygl_sf.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include "core/state/state.h"
#include "coreui/formats.h"
#include "platform/base/messages.h"
#include "platform/grid/numberedit.h"

namespace {

const QString kShortPaid = QStringLiteral("付款金额不足，不能保存！");

// What the editor holds now, typed text included.
double amountOf(const grid::NumberEdit* e) {
  // The typed text counts first, with commas removed, so "1,234.50" gives 1234.5. Text that is no
  // number, such as an empty field, falls back to the editor's value.
  bool ok = false;
  const double typed = e->text().remove(',').toDouble(&ok);
  return ok ? typed : e->value();
}

}  // namespace

TF_Hygl_Sf::TF_Hygl_Sf(QWidget* parent) : BaseDialog(parent) {
  setObjectName("TF_Hygl_Sf");
  setWindowTitle(QStringLiteral("收费窗口"));
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  layout->addLayout(form);
  yfje = new QLabel(this);
  form->addRow(QStringLiteral("应付金额："), yfje);
  // Addresses of the member pointers, so the loop can create each editor and store it in its
  // member.
  const std::pair<grid::NumberEdit**, const char*> tenders[] = {
      {&tfkje, "现金："}, {&tyhk, "信用卡："}, {&twx, "微信："}, {&tzfb, "支付宝："}};
  for (const auto& [edit, label] : tenders) {
    *edit = new grid::NumberEdit(this);
    form->addRow(QString::fromUtf8(label), *edit);
    // textEdited fires for typing only, not for values set by code.
    connect(*edit, &QLineEdit::textEdited, this, [this] { recalcChange(); });
  }
  zlje = new QLabel(QStringLiteral("0"), this);
  form->addRow(QStringLiteral("找零："), zlje);
  auto* print = new QHBoxLayout;
  chkXp = new QCheckBox(QStringLiteral("打印小票(F4)"), this);
  lblXp = new QLabel(QStringLiteral("份数："), this);
  txp = new QLineEdit(QStringLiteral("1"), this);
  txp->setValidator(new QIntValidator(0, 99, txp));
  txp->setMaximumWidth(40);
  print->addWidget(chkXp);
  print->addWidget(lblXp);
  print->addWidget(txp);
  print->addStretch(1);
  layout->addLayout(print);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  btnOK = new QPushButton(QStringLiteral("确定(F5)"), this);
  btnCancel = new QPushButton(QStringLiteral("取消(Esc)"), this);
  for (QPushButton* b : {btnOK, btnCancel}) {
    b->setAutoDefault(false);
    buttons->addWidget(b);
  }
  layout->addLayout(buttons);
  connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
  connect(btnCancel, &QPushButton::clicked, this, [this] { closeKey(); });
  auto* f4 = new QShortcut(Qt::Key_F4, this);
  connect(f4, &QShortcut::activated, this, [this] { printKey(); });
}

void TF_Hygl_Sf::setAmountDue(double amount) {
  yfje->setText(QString::number(amount, 'f', 2));
  tfkje->setValue(amount);
}

void TF_Hygl_Sf::setPrintShown(bool shown) {
  for (QWidget* w : std::initializer_list<QWidget*>{chkXp, txp, lblXp}) w->setVisible(shown);
}

// Leaves the cash field's amount alone, since setAmountDue has already filled it. With cash equal
// to the amount due and the rest at 0, the change is 0.
void TF_Hygl_Sf::FormActivate() {
  for (grid::NumberEdit* e : {tfkje, tyhk, twx, tzfb}) formats::setAmountEditFormat(e);
  for (grid::NumberEdit* e : {tyhk, twx, tzfb}) e->setValue(0);
  zlje->setText(QStringLiteral("0"));
  tfkje->setFocus();
  tfkje->selectAll();
}

void TF_Hygl_Sf::recalcChange() {
  // With 100.00 due, 60 by card and 50 in cash, the change is 10.00; a negative result means too
  // little was paid.
  const double change = amountOf(tyhk) + amountOf(tfkje) + amountOf(tzfb) + amountOf(twx) - yfje->text().toDouble();
  zlje->setText(QString::number(change, 'f', 2));
}

members::Tenders TF_Hygl_Sf::tenders() const {
  const QString change = zlje->text().trimmed();
  // The order is cash, credit card, WeChat, Alipay, change, and differs from the order of the sum
  // in recalcChange.
  return {amountOf(tfkje), amountOf(tyhk), amountOf(twx), amountOf(tzfb), change.isEmpty() ? 0 : change.toDouble()};
}

// An empty field or 0 still gives one copy.
int TF_Hygl_Sf::copies() const { return std::max(1, txp->text().toInt()); }

bool TF_Hygl_Sf::btnOKClick() {
  // The change has two decimals, so the smallest shortfall is -0.01; the tolerance only keeps a
  // zero from counting as negative.
  if (tenders().change < -1e-9) {
    msg::notify(kShortPaid);
    tfkje->setFocus();
    return false;
  }
  // Set before accept(), so the opener finds the mark as soon as the dialog closes.
  state::editMode = QStringLiteral("1");
  accept();
  return true;
}

void TF_Hygl_Sf::printKey() {
  chkXp->setChecked(true);
  if (!txp->isHidden()) txp->setFocus();
}

void TF_Hygl_Sf::done(int r) {
  BaseDialog::done(r);
  // Runs for OK and cancel alike, so an opener that hid the print row does not leave it hidden for
  // the next one.
  setPrintShown(true);
}
