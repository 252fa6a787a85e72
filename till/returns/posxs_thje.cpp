/*
 * Collects how a refund is split over the tenders and hands the result back as a `till::Refund`.
 * FormActivate builds the refund from `due` and `withMember`, so both must be set before the
 * dialog is shown. From then on the boxes hold the input: each edit and the final OK read them
 * into `r_` before anything is capped, checked or displayed. `confirmed` becomes true only after
 * the refund passes the check, which tells the caller an accepted split from a cancelled one.
 */
#include "till/returns/posxs_thje.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "platform/base/messages.h"
#include "platform/ui/guard.h"

TF_Posxs_Thje::TF_Posxs_Thje(QWidget* parent) : BaseDialog(parent) {
  setObjectName("TF_Posxs_Thje");
  setWindowTitle(QStringLiteral("退货金额"));
  auto* v = new QVBoxLayout(this);
  auto* g = new QGridLayout;
  const auto label = [this](const char* name) {
    auto* l = new QLabel(this);
    l->setObjectName(name);
    QFont f = l->font();
    f.setPointSize(f.pointSize() + 4);
    f.setBold(true);
    l->setFont(f);
    return l;
  };
  posyfje = label("posyfje");
  zlje = label("zlje");
  // The pattern also lets through an empty box and a lone point, so the parsing in readBoxes meets
  // both.
  const auto box = [this](const char* name) {
    auto* e = new QLineEdit(this);
    e->setObjectName(name);
    // Amounts as typed: digits and one point.
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^\\d{0,9}(\\.\\d{0,2})?$")), e));
    return e;
  };
  tfkje = box("tfkje");
  tczk = box("tczk");
  tyhk = box("tyhk");
  tdjq = box("tdjq");
  tzfbje = box("tzfbje");
  twxje = box("twxje");
  tnote = new QLineEdit(this);
  tnote->setObjectName("tnote");
  tnote->setMaxLength(32);
  chkXp = new QCheckBox(QStringLiteral("打印小票(F4)"), this);
  chkXp->setObjectName("chkXp");
  int row = 0;
  const auto add = [&](const char* caption, QWidget* w) {
    g->addWidget(new QLabel(QString::fromUtf8(caption), this), row, 0, Qt::AlignRight);
    g->addWidget(w, row++, 1);
  };
  add("商品总额：", posyfje);
  add("现金金额：", tfkje);
  add("储值卡：", tczk);
  add("银行卡：", tyhk);
  add("代金券：", tdjq);
  add("支付宝：", tzfbje);
  add("微信：", twxje);
  add("单据备注：", tnote);
  add("找零金额：", zlje);
  g->addWidget(chkXp, row++, 1);
  v->addLayout(g);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  btnOk = new QPushButton(QStringLiteral("确定(F5)"), this);
  btnOk->setObjectName("btnOk");
  btnExit = new QPushButton(QStringLiteral("退出(Esc)"), this);
  btnExit->setObjectName("btnExit");
  buttons->addWidget(btnOk);
  buttons->addWidget(btnExit);
  v->addLayout(buttons);
  // textEdited fires for typing but not for setText, so the texts written by FormActivate and
  // tenderEdited do not call the handler again.
  for (int t = 0; t < till::kTenderCount; ++t) {
    QLineEdit* e = tenderBox(t);
    connect(e, &QLineEdit::textEdited, this, [this, e] { tenderEdited(e); });
  }
  connect(btnOk, &QPushButton::clicked, this, [this] { ui::guard(this, [this] { btnOkClick(); }); });
  connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
  resize(380, 380);
}

// Ties a tender index to its box for filling, reading and connecting. A further tender needs its
// own case: under the default it would share tzfbje, and that amount would be read twice.
QLineEdit* TF_Posxs_Thje::tenderBox(int tender) const {
  switch (tender) {
    case till::Cash: return tfkje;
    case till::StoredValue: return tczk;
    case till::BankCard: return tyhk;
    case till::Coupon: return tdjq;
    case till::WeChat: return twxje;
    default: return tzfbje;
  }
}

// Resets everything a previous showing left behind, so one dialog object can serve several
// refunds.
void TF_Posxs_Thje::FormActivate() {
  confirmed = false;
  r_ = till::Refund::open(due, withMember);
  posyfje->setText(till::microsText(due));
  for (int t = 0; t < till::kTenderCount; ++t) tenderBox(t)->setText(till::microsText(r_.tenders[t]));
  tczk->setEnabled(withMember);
  tnote->clear();
  zlje->setText(QStringLiteral("0"));
  tfkje->setFocus();
  tfkje->selectAll();
}

void TF_Posxs_Thje::readBoxes() {
  for (int t = 0; t < till::kTenderCount; ++t) r_.tenders[t] = till::parseMicros(tenderBox(t)->text());
  r_.note = tnote->text();
}

// Recomputes the change from all boxes, since it depends on the whole split and not just on the
// box that was edited.
void TF_Posxs_Thje::tenderEdited(QLineEdit* box) {
  readBoxes();
  const till::Micros typed = r_.tenders[till::StoredValue];
  r_.capStoredValue();
  // Rewritten only when the cap altered the number, because setText moves the cursor to the end
  // and would disturb normal typing.
  if (box == tczk && r_.tenders[till::StoredValue] != typed) tczk->setText(till::microsText(r_.tenders[till::StoredValue]));
  zlje->setText(till::microsText(r_.change()));
}

bool TF_Posxs_Thje::btnOkClick() {
  // Read again here because the note has no edit handler and would otherwise be missing from `r_`.
  readBoxes();
  r_.capStoredValue();
  if (const QString refusal = till::checkRefund(r_); !refusal.isEmpty()) {
    msg::notify(refusal);
    return false;
  }
  confirmed = true;
  accept();
  return true;
}

// F4 counts only without modifiers, so Alt+F4 still reaches the base dialog.
void TF_Posxs_Thje::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_F4 && e->modifiers() == Qt::NoModifier) {
    chkXp->toggle();
    return;
  }
  BaseDialog::keyPressEvent(e);
}
