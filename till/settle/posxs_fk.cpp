/*
 * Runs the payment dialog of the open sale, keeping one settlement object in step with the amount
 * boxes. Activation builds the settlement from the session's total and the balance handed over by
 * the caller, then fills the boxes from it. Each edit reads the boxes back into the settlement,
 * lets it adjust the amounts and shows the new change. Confirming reads the boxes once more,
 * checks them, pays, then sends the SMS, prints and resets the session. The caller must set the
 * armed flag before a confirmation can go through, because activation does not set it.
 */
#include "till/settle/posxs_fk.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include "core/db/database.h"
#include "core/state/settings.h"
#include "core/state/state.h"
#include "platform/base/messages.h"
#include "platform/base/usererror.h"
#include "platform/report/report.h"
#include "posting/print/tillreceipt.h"
#include "till/rules/session.h"

namespace {

QLineEdit* amountBox(QWidget* parent, const char* name, int maxLength = 10) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(QString::fromLatin1(name));
  e->setMaxLength(maxLength);
  e->setAlignment(Qt::AlignRight);
  return e;
}

}  // namespace

TF_Posxs_Fk::TF_Posxs_Fk(till::TillSession& session, till::SmsOutbox& sms, QWidget* parent)
    : BaseDialog(parent), session_(session), sms_(sms) {
  setObjectName("TF_Posxs_Fk");
  setWindowTitle(QStringLiteral("付款"));
  auto* v = new QVBoxLayout(this);
  auto* g = new QGridLayout;
  yfje = new QLabel(this);
  yfje->setObjectName("yfje");
  QFont big = yfje->font();
  big.setPointSize(big.pointSize() + 6);
  big.setBold(true);
  yfje->setFont(big);
  yfje->setStyleSheet("color: red");
  zhje = new QLabel(this);
  zhje->setObjectName("zhje");
  zlje = new QLabel(this);
  zlje->setObjectName("zlje");
  zlje->setFont(big);
  zlje->setStyleSheet("color: blue");
  tfkje = amountBox(this, "tfkje");
  tczk = amountBox(this, "tczk");
  tyhk = amountBox(this, "tyhk");
  tdjq = amountBox(this, "tdjq");
  twxje = amountBox(this, "twxje");
  tzfbje = amountBox(this, "tzfbje");
  tmlje = amountBox(this, "tmlje", 6);
  tmlje2 = amountBox(this, "tmlje2");
  tmlje2->hide();
  tnote = new QLineEdit(this);
  tnote->setObjectName("tnote");
  tnote->setMaxLength(32);
  chkXp = new QCheckBox(QStringLiteral("打印小票(F4)"), this);
  chkXp->setObjectName("chkXp");
  txp = new QLineEdit(this);
  txp->setObjectName("txp");
  txp->setMaxLength(1);
  txp->setInputMask("9");
  txp->setFixedWidth(40);

  int row = 0;
  // Captures row by reference, so each ++row moves the following pairs down. The caption goes in
  // col and its box in col + 1: the default 0 fills columns 0 and 1, and 2 fills columns 2 and 3.
  const auto put = [&](const char* caption, QWidget* w, int col = 0) {
    g->addWidget(new QLabel(QString::fromUtf8(caption), this), row, col, Qt::AlignRight);
    g->addWidget(w, row, col + 1);
  };
  put("应付金额：", yfje);
  put("账户余额：", zhje, 2);
  ++row;
  put("现金金额：", tfkje);
  put("储值卡：", tczk, 2);
  ++row;
  put("银行卡：", tyhk);
  put("代金券：", tdjq, 2);
  ++row;
  put("微信：", twxje);
  put("支付宝：", tzfbje, 2);
  ++row;
  put("抹零金额：", tmlje);
  put("找零金额：", zlje, 2);
  ++row;
  put("单据备注：", tnote);
  auto* printRow = new QHBoxLayout;
  printRow->addWidget(chkXp);
  printRow->addWidget(txp);
  printRow->addWidget(new QLabel(QStringLiteral("份"), this));
  printRow->addStretch();
  g->addLayout(printRow, row, 2, 1, 2);
  v->addLayout(g);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  btnSave = new QPushButton(QStringLiteral("确定(F5)"), this);
  btnExit = new QPushButton(QStringLiteral("取消(Esc)"), this);
  buttons->addWidget(btnSave);
  buttons->addWidget(btnExit);
  v->addLayout(buttons);
  setTabOrder(tfkje, tczk);
  setTabOrder(tczk, tyhk);
  setTabOrder(tyhk, tdjq);
  setTabOrder(tdjq, twxje);
  setTabOrder(twxje, tzfbje);
  setTabOrder(tzfbje, tmlje);
  setTabOrder(tmlje, tnote);
  setTabOrder(tnote, chkXp);
  setTabOrder(chkXp, txp);

  // textEdited fires only for the operator's typing, not for setText, so the handlers can rewrite
  // boxes without calling themselves again.
  for (int t = 0; t < till::kTenderCount; ++t) {
    QLineEdit* box = tenderBox(t);
    connect(box, &QLineEdit::textEdited, this, [this, box] { tenderEdited(box); });
  }
  connect(tmlje, &QLineEdit::textEdited, this, [this] { roundingEdited(); });
  connect(btnSave, &QPushButton::clicked, this, [this] { btnSaveClick(); });
  connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
  auto* f4 = new QShortcut(QKeySequence(Qt::Key_F4), this);
  connect(f4, &QShortcut::activated, this, [this] { togglePrint(); });
  // Only a default: it can be replaced after construction, and an empty function makes the
  // confirmation skip printing.
  printReceipt = [](const QString& number, int copies) {
    report::Report r;
    posting::printTillReceipt(r, number, copies);
  };
  resize(560, 300);
}

// Maps a tender index to its box, so loops up to kTenderCount stay aligned with s_.tenders. An
// index without its own case lands on tzfbje, so a new tender needs a case here.
QLineEdit* TF_Posxs_Fk::tenderBox(int tender) const {
  switch (tender) {
    case till::Cash: return tfkje;
    case till::StoredValue: return tczk;
    case till::BankCard: return tyhk;
    case till::Coupon: return tdjq;
    case till::WeChat: return twxje;
    default: return tzfbje;
  }
}

void TF_Posxs_Fk::FormActivate() {
  btnSave->setEnabled(true);
  paidNumber.clear();
  db::Database& db = session_.db();
  // balance must be set before activation, since it is read here and later changes to it do not
  // reach s_.
  s_ = till::Settlement::open(session_.hjje, settings::csPosfkws, balance,
                              till::roundingLimit(db, state::curOperatorName));
  zhje->setText(s_.balanceText);
  yfje->setText(till::microsText(s_.due));
  tmlje->setText(QStringLiteral("0"));
  tmlje2->setText(till::microsText(s_.limit));
  tnote->clear();
  tczk->setEnabled(s_.storedValueEnabled);
  showTenders();
  showChange();
  const db::ResultSet pp = db.query(QStringLiteral("select pp_zjdy, pp_fs from qmx_posprint order by id limit 1"));
  chkXp->setChecked(!pp.empty() && settings::isTrue(pp.text(0, "pp_zjdy")));
  // The box holds one digit, so a stored "12" would show as 1.
  txp->setText(pp.empty() ? QString() : pp.text(0, "pp_fs").left(1));
  tfkje->setFocus();
  tfkje->selectAll();
}

void TF_Posxs_Fk::readBoxes() {
  for (int t = 0; t < till::kTenderCount; ++t) s_.tenders[t] = till::parseMicros(tenderBox(t)->text());
  s_.rounding = till::parseMicros(tmlje->text());
}

void TF_Posxs_Fk::showTenders() {
  for (int t = 0; t < till::kTenderCount; ++t) tenderBox(t)->setText(till::microsText(s_.tenders[t]));
}

void TF_Posxs_Fk::showChange() { zlje->setText(till::microsText(s_.change())); }

void TF_Posxs_Fk::tenderEdited(QLineEdit* box) {
  readBoxes();
  // Only the stored-value box is rewritten, and only when above the balance, so the text under the
  // operator's cursor is otherwise left alone.
  if (box == tczk && s_.tenders[till::StoredValue] > s_.balance) {
    s_.capStoredValue();
    tczk->setText(till::microsText(s_.tenders[till::StoredValue]));
  }
  showChange();
}

void TF_Posxs_Fk::roundingEdited() {
  readBoxes();
  // Kept to detect whether applyRounding altered the amount; the box is rewritten only then, which
  // leaves a half-typed number undisturbed. The tenders are shown again in either case.
  const till::Micros typed = s_.rounding;
  s_.applyRounding();
  if (s_.rounding != typed) tmlje->setText(till::microsText(s_.rounding));
  showTenders();
  showChange();
}

void TF_Posxs_Fk::togglePrint() {
  chkXp->setChecked(!chkXp->isChecked());
  txp->setFocus();
}

bool TF_Posxs_Fk::btnSaveClick() {
  // confirmKey calls this directly, so a disabled button alone would not stop the key; the state
  // is tested here.
  if (!armed || !btnSave->isEnabled()) return false;
  readBoxes();
  if (const QString refusal = till::checkSettlement(s_); !refusal.isEmpty()) {
    msg::notify(refusal);
    return false;
  }
  const bool lowBalance = till::asksLowBalance(s_, session_.memberShown());
  if (lowBalance && !msg::ask(till::kLowBalanceQuestion)) return false;
  // Both locks must be set before processEvents, which may deliver a second click or key press;
  // that nested call then returns at the first test instead of paying again.
  btnSave->setEnabled(false);
  armed = false;
  QApplication::processEvents();
  till::Paid paid;
  try {
    paid = till::payTillSale(session_.db(),
                             till::paymentFor(session_, s_, tnote->text(), lowBalance, now()),
                             posting::PostingContext::current());
  } catch (const UserError& e) {
    // Nothing was written: the sale stays open and payable.
    btnSave->setEnabled(true);
    armed = true;
    msg::notify(e.text());
    return false;
  } catch (...) {
    // Any other exception also makes the dialog payable again before it passes to the caller.
    btnSave->setEnabled(true);
    armed = true;
    throw;
  }
  // From here the sale is paid. An exception while sending or printing is not caught here and
  // leaves the button disabled and armed false, so the same sale cannot be confirmed twice.
  paidNumber = paid.number;
  sms_.send(session_.db(), paid.sms);
  accept();
  // An empty copies box converts to 0, which is passed on as it is.
  if (chkXp->isEnabled() && chkXp->isChecked() && printReceipt) printReceipt(paid.number, txp->text().toInt());
  session_.setInitValue({});
  return true;
}
