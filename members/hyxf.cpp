/*
 * Tops up the stored value of a single member. Activation takes the member's code from
 * state::editMode and shows the card data; confirming opens the payment window, and only its
 * positive answer leads to the database write, followed by the text message, the optional receipt
 * and closing. The same editMode string later carries the payment window's answer, so the code is
 * copied out first.
 */
#include "members/hyxf.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include "core/datamodule/datamodule.h"
#include "core/state/state.h"
#include "coreui/formats.h"
#include "members/hygl_sf.h"
#include "members/topupreceipt.h"
#include "members/rules/sms.h"
#include "members/rules/topup.h"
#include "platform/base/messages.h"
#include "platform/grid/numberedit.h"
#include "platform/ui/forms.h"
#include "platform/ui/guard.h"
#include "platform/ui/windowing.h"

TF_Hyxf::TF_Hyxf(QWidget* parent) : BaseDialog(parent) {
  setObjectName("TF_Hyxf");
  setWindowTitle(QStringLiteral("储值续费"));
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  layout->addLayout(form);
  lblBh = new QLabel(this);
  lblName = new QLabel(this);
  lblZhje = new QLabel(this);
  lblYhfs = new QLabel(this);
  form->addRow(QStringLiteral("会员卡号："), lblBh);
  form->addRow(QStringLiteral("会员姓名："), lblName);
  form->addRow(QStringLiteral("卡内余额："), lblZhje);
  form->addRow(QStringLiteral("优惠方式："), lblYhfs);
  tje = new grid::NumberEdit(this);
  form->addRow(QStringLiteral("储值金额："), tje);
  tsjje = new QLabel(this);
  form->addRow(QStringLiteral("实际续费："), tsjje);
  tnote = new QLineEdit(this);
  tnote->setMaxLength(100);
  form->addRow(QStringLiteral("备注："), tnote);
  chkPrint = new QCheckBox(QStringLiteral("保存后打印小票(F4)"), this);
  layout->addWidget(chkPrint);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  btnOK = new QPushButton(QStringLiteral("保存(F5)"), this);
  btnClose = new QPushButton(QStringLiteral("退出(Esc)"), this);
  for (QPushButton* b : {btnOK, btnClose}) {
    b->setAutoDefault(false);
    buttons->addWidget(b);
  }
  layout->addLayout(buttons);
  // textEdited reacts to typing only; the setValue call in FormActivate does not trigger it, so
  // that method resets the result label itself.
  connect(tje, &QLineEdit::textEdited, this, [this] { tjeChange(); });
  connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
  connect(btnClose, &QPushButton::clicked, this, [this] { closeKey(); });
  auto* f4 = new QShortcut(Qt::Key_F4, this);
  connect(f4, &QShortcut::activated, this, [this] { chkPrint->toggle(); });
}

void TF_Hyxf::FormActivate() {
  memberSn_ = state::editMode;
  db::Database& db = dm().db();
  const db::ResultSet r = db.query(
      QStringLiteral("select hy_bh,hy_name,coalesce(hy_zhje,0) as zhje,hh_sn from qmx_hyxx where hy_sn=? "
                     "order by id limit 1"),
      {memberSn_});
  // An unknown member is looked up with an empty method code, and the card labels stay blank.
  const members::DiscountMethod m = members::methodOf(db, r.empty() ? QString() : r.text(0, "hh_sn"));
  multiplier_ = m.multiplier;
  lblBh->setText(r.empty() ? QString() : r.text(0, "hy_bh"));
  lblName->setText(r.empty() ? QString() : r.text(0, "hy_name"));
  lblZhje->setText(r.empty() ? QString() : QString::number(r.number(0, "zhje"), 'f', 2));
  lblYhfs->setText(m.name);
  formats::setAmountEditFormat(tje);
  tje->setValue(0);
  tsjje->setText(QString::number(0.0, 'f', 2));
  tnote->clear();
  tje->setFocus();
}

// Works on the raw text so the preview follows each keystroke: "1,250.5" loses its comma and reads
// as 1250.5. Text that is no number yet, such as "-", falls back to the editor's value. With a
// multiplier of 1.2, typing 100 shows 120.00.
void TF_Hyxf::tjeChange() {
  bool ok = false;
  const double typed = tje->text().remove(',').toDouble(&ok);
  const double a = ok ? typed : tje->value();
  // A withdrawal is taken as it stands: no multiplier.
  tsjje->setText(QString::number(a > 0 ? a * multiplier_ : a, 'f', 2));
}

// Zero is refused before any window opens, while a negative amount goes on as a withdrawal. The
// payment window and topUp both receive the amount as typed, not the multiplied preview.
bool TF_Hyxf::btnOKClick() {
  bool ok = false;
  const double typed = tje->text().remove(',').toDouble(&ok);
  const double amount = ok ? typed : tje->value();
  if (amount == 0) {
    msg::notify(members::kSingleZero);
    tje->setFocus();
    tje->selectAll();
    return false;
  }
  // With editMode emptied here, a "1" found after the modal run can only have been set during it.
  state::docFormTag.clear();
  state::detailTable.clear();
  state::editMode.clear();
  TF_Hygl_Sf& pay = forms::get<TF_Hygl_Sf>();
  pay.setAmountDue(amount);
  pay.setPrintShown(false);
  windowing::runModal(pay);
  // Without a confirmed payment nothing is stored, and this window stays open with its input
  // intact.
  if (state::editMode != QLatin1String("1")) return false;
  state::editMode.clear();

  members::TopUpResult result;
  // The tenders are read from the payment form after it has closed, which works because pay refers
  // to the form itself, not a copy. A false result skips the message, the receipt and the closing.
  const bool saved = ui::guard(this, [&] {
    result = members::topUp(dm().db(), memberSn_, amount, pay.tenders(), tnote->text().trimmed(),
                            members::TopUpContext::fromSettings());
  });
  if (!saved) return false;
  // The gateway is asked only once the top-up is stored; its outcome is not the operator's concern here.
  if (result.sms) members::sendSms(members::smsAccount(dm().db()), result.sms->mobile, result.sms->text);
  state::openerTag = QStringLiteral("ok");
  // Has to follow the save, which supplies the document number.
  if (chkPrint->isChecked()) members::printTopUpReceipt(dm().db(), result.docNo, 1);
  accept();
  return true;
}
