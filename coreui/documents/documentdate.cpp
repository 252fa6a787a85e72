/*
 * Lets the operator change the date, partner, warehouse, handler, invoice and fees of a stored
 * document. FormActivate loads the header into the fields, changeDate works out the number that
 * goes with a new date, and save passes everything to posting::changeDocumentDate. oldNo_ and
 * oldDate_ keep the loaded values to return to, and loading_ marks dates set by the code rather
 * than by the operator. prefix_ must name a known document kind before the form is shown.
 */
#include "coreui/documents/documentdate.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <stdexcept>

#include "core/datamodule/datamodule.h"
#include "core/documents/documents.h"
#include "core/state/dates.h"
#include "core/state/settings.h"
#include "core/state/state.h"
#include "coreui/combofill.h"
#include "platform/base/messages.h"
#include "platform/base/usererror.h"
#include "platform/ui/codecombo.h"
#include "posting/store/docdate.h"
#include "posting/store/linearith.h"
#include "platform/ui/guard.h"
#include "coreui/stats/rules/conditions.h"

namespace {

// A combo's item of that text, else its first item.
void selectText(CodeCombo* c, const QString& text) {
  const int i = c->findText(text);
  // An unknown text selects the first item; -1, no selection, remains only for an empty list.
  c->setCurrentIndex(i >= 0 ? i : (c->count() > 0 ? 0 : -1));
}

// No number counts as 0. Text that is rejected throws a UserError, so save calls this inside its
// guard.
double typed(QLineEdit* e) { return posting::typedNumber(e->text()).value_or(0); }

}  // namespace

// Compares the dates as text, which is right only for yyyy-MM-dd: "2024-09-30" sorts before
// "2024-10-01". Today and earlier dates pass without a question.
bool futureDateConfirmed(const QString& date) {
  const QString today = dates::today();
  return date <= today ||
         msg::ask(QStringLiteral("您选择的日期：") + date + QStringLiteral("，") + QStringLiteral("\r\n\r\n") +
                  QStringLiteral("大于计算机的当前日期：") + today + QStringLiteral("，") + QStringLiteral("\r\n\r\n") +
                  QStringLiteral("确认继续吗？"));
}

DocumentDateDialog::DocumentDateDialog(const Side& side, QWidget* parent) : BaseDialog(parent), side_(side) {
  build();
}

void DocumentDateDialog::build() {
  setWindowTitle(QStringLiteral("修改开单日期"));
  auto* lay = new QVBoxLayout(this);
  auto* g = new QGridLayout;
  int row = 0;
  // Returns the label with its field, so that both can be hidden together.
  auto add = [&](const char* caption, QWidget* w) {
    auto* l = new QLabel(QString::fromUtf8(caption));
    g->addWidget(l, row, 0);
    g->addWidget(w, row++, 1);
    return QList<QWidget*>{l, w};
  };
  number = new QLabel;
  number->setStyleSheet(QStringLiteral("color:red;font-weight:bold"));
  add("单号：", number);
  date = new QDateEdit;
  date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  date->setCalendarPopup(true);
  add("开单日期：", date);
  warehouse = new CodeCombo;
  g->addWidget(new QLabel(side_.warehouseLabel), row, 0);
  g->addWidget(warehouse, row++, 1);
  partner = new CodeCombo;
  g->addWidget(new QLabel(side_.partnerLabel), row, 0);
  g->addWidget(partner, row++, 1);
  handler = new CodeCombo;
  add("经办人：", handler);
  freight = new QLineEdit;
  freight->setMaxLength(9);
  feeWidgets_ << add("运费：", freight);
  packing = new QLineEdit;
  packing->setMaxLength(9);
  feeWidgets_ << add("包装费：", packing);
  wePay = new QCheckBox(QStringLiteral("我方付费"));
  g->addWidget(wePay, row++, 1);
  feeWidgets_ << wePay;
  invoiceNo = new QLineEdit;
  invoiceNo->setMaxLength(32);
  invoiceWidgets_ << add("发票号码：", invoiceNo);
  invoiceAmount = new QLineEdit;
  invoiceAmount->setMaxLength(10);
  invoiceWidgets_ << add("发票金额：", invoiceAmount);
  lay->addLayout(g);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  auto* ok = new QPushButton(QStringLiteral("保存(F5)"));
  auto* exit = new QPushButton(QStringLiteral("退出(Esc)"));
  buttons->addWidget(ok);
  buttons->addWidget(exit);
  lay->addLayout(buttons);
  connect(ok, &QPushButton::clicked, this, &DocumentDateDialog::save);
  connect(exit, &QPushButton::clicked, this, &DocumentDateDialog::reject);
  connect(date, &QDateEdit::dateChanged, this, [this] {
    if (!loading_) changeDate();
  });
}

const documents::TDocKind& DocumentDateDialog::kind() const {
  const documents::TDocKind* k = documents::kindByPrefix(prefix_);
  // An unknown prefix is a programming error, not an operator's mistake, hence a logic_error.
  if (!k) throw std::logic_error("date dialog without a document kind");
  return *k;
}

QString DocumentDateDialog::partnerColumn(const char* suffix) const {
  // With the prefix "ab" and the suffix "sn" this gives "ab_sn".
  return side_.partners.prefix + u'_' + QLatin1String(suffix);
}

// A return is recognised by the name of its payable column, not by a flag.
bool DocumentDateDialog::isReturn() const { return kind().header.payable.startsWith(QLatin1String("th_")); }

bool DocumentDateDialog::feesShown() const { return !isReturn() && settings::isTrue(settings::csKddy); }

QString DocumentDateDialog::shownDate() const { return date->date().toString(QStringLiteral("yyyy-MM-dd")); }

void DocumentDateDialog::FormActivate() {
  // Cleared first, so a dialog that is cancelled does not report the number of an earlier save.
  savedNo_.clear();
  db::Database& db = dm().db();
  const documents::TDocKind& k = kind();
  // The left joins keep the header when its partner, warehouse or user no longer exists; the name
  // is then empty. Table and column names come from the kind and side_, and only the id is bound.
  const auto h = db.query(QStringLiteral("select a.*, b.%2 as partner_name, c.ck_name, d.u_name from %1 a "
                                         "left join %3 b on b.%4=a.%4 "
                                         "left join qmx_ckxx c on c.ck_sn=a.ck_sn "
                                         "left join qmx_user d on d.u_sn=a.u_sn where a.id=?")
                              .arg(k.header.table, partnerColumn("name"), side_.partners.table, partnerColumn("sn")),
                          {headerId_});
  const auto text = [&](const QString& c) { return h.size() ? h.text(0, c) : QString(); };
  oldNo_ = text(k.header.number);
  // Keeps the date part only: "2024-03-05 10:20:00" becomes "2024-03-05", the form that shownDate
  // returns and changeDate compares with.
  oldDate_ = text(k.header.date).left(10);
  // setDate emits dateChanged; without the flag, loading would run changeDate as if the operator
  // had picked a date.
  loading_ = true;
  number->setText(oldNo_);
  date->setDate(QDate::fromString(oldDate_, QStringLiteral("yyyy-MM-dd")));
  loading_ = false;

  // Warehouses bound to the operator while purchases keep to them.
  warehouse->clear();
  warehouse->setItems(stats::warehouseItems(db));
  selectText(warehouse, text("ck_name"));
  ComboItems partners;
  // The query gives code, then name, while a combo item takes the shown name first and the code
  // second. save reads the code back.
  for (const auto& r : db.query(QStringLiteral("select %1, %2 from %3 where %4=0 order by id")
                                    .arg(partnerColumn("sn"), partnerColumn("name"), side_.partners.table,
                                         partnerColumn("forbid")))
                           .rows)
    partners.push_back({db::valueText(r[1]), db::valueText(r[0])});
  partner->clear();
  partner->setItems(partners);
  selectText(partner, text("partner_name"));
  fillUserCombo(handler, side_.staffFlag, {});
  // Without the fallback an unknown handler leaves the box unselected instead of naming someone
  // else.
  if (side_.handlerFallsBack) selectText(handler, text("u_name"));
  else handler->setCurrentIndex(handler->findText(text("u_name")));

  // The header's own prefix names its invoice and fee columns.
  const QString prefix = k.header.payable.section('_', 0, 0) + '_';
  invoiceNo->setText(text(prefix + "fpno"));
  // A return keeps its invoice amount negated; the dialog shows it as typed.
  const double invoiced = h.size() ? h.number(0, prefix + "fpje") : 0;
  // A stored -120 on a return is shown as 120.
  invoiceAmount->setText(QString::number(isReturn() ? -invoiced : invoiced));
  // A return has no fees here: both boxes show 0 and the paying mark is off, whatever the header
  // holds.
  freight->setText(isReturn() ? QStringLiteral("0") : QString::number(h.size() ? h.number(0, prefix + "yf") : 0));
  packing->setText(isReturn() ? QStringLiteral("0") : QString::number(h.size() ? h.number(0, prefix + "bzf") : 0));
  wePay->setChecked(!isReturn() && text(prefix + "yffs") == QStringLiteral("我方付运费"));
  // Hiding does not clear the fields; save still sends the values loaded into them.
  for (QWidget* w : feeWidgets_) w->setVisible(feesShown());
  for (QWidget* w : invoiceWidgets_) w->setVisible(settings::isTrue(settings::csKp));
}

void DocumentDateDialog::changeDate() {
  const QString chosen = shownDate();
  // Going back to the stored date is not questioned, even if it lies in the future. A refusal
  // restores both the stored date and its number.
  if (chosen != oldDate_ && !futureDateConfirmed(chosen)) {
    loading_ = true;
    date->setDate(QDate::fromString(oldDate_, QStringLiteral("yyyy-MM-dd")));
    loading_ = false;
    number->setText(oldNo_);
    return;
  }
  // Starts from the stored number and date, not from the number shown, so trying several dates in
  // turn does not build one proposal on another.
  number->setText(posting::dateDialogNumber(dm().db(), kind(), oldNo_, oldDate_, chosen));
}

void DocumentDateDialog::save() {
  posting::DateChange c;
  c.headerId = headerId_;
  c.newDate = shownDate();
  c.proposedNo = number->text();
  c.avoidNo = entryNo_;
  c.supplierSn = partner->code();
  c.warehouseSn = warehouse->code();
  c.handlerSn = handler->code();
  c.invoiceNo = invoiceNo->text();
  posting::DateChangeResult r;
  // Parsing and saving share one guard, so when either fails the dialog stays open with what was
  // typed.
  const bool ok = ui::guard(this, [&] {
    c.invoiceAmount = typed(invoiceAmount);
    c.freight = typed(freight);
    c.packing = typed(packing);
    c.wePay = wePay->isChecked();
    r = posting::changeDocumentDate(dm().db(), kind(), c);
  });
  if (!ok) return;
  // A shortage is a normal result, not an exception, so it is checked separately. savedNo_ stays
  // empty, and side_ decides whether the dialog closes or lets the operator try again.
  if (!r.shortage.isEmpty()) {
    // Nothing was moved.
    msg::notify(r.shortage);
    if (side_.shortageCloses) reject();
    return;
  }
  // Keeps the number that the change returned, not the one proposed, and sets it before accept
  // ends the dialog.
  savedNo_ = r.docNo;
  accept();
}
