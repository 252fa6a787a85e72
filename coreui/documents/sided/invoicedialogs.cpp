/*
 * Collects and checks what the operator types about invoices, then hands it to the posting
 * functions, which do the writing. The opener puts the row or partner into the dialog before
 * showing it; FormActivate clears saved_ and fills the fields from that data, and btnOKClick
 * validates, writes, sets saved_ and closes. Entry and registration share their fields and
 * typed(), but differ in where the values come from and which amounts they refuse. The
 * recalculation dialog stands apart: prepare() fills it, and it reports that it ran through
 * state::editMode instead of saved_.
 */
#include "coreui/documents/sided/invoicedialogs.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/datamodule/datamodule.h"
#include "core/services/codes.h"
#include "core/state/settings.h"
#include "core/state/state.h"
#include "coreui/combofill.h"
#include "coreui/formats.h"
#include "platform/base/messages.h"
#include "platform/base/numberformat.h"
#include "platform/grid/numberedit.h"
#include "platform/ui/codecombo.h"
#include "platform/ui/guard.h"
#include "posting/ledgers/invoiceledger.h"
#include "coreui/documents/sided/rules/invoice_lists.h"
#include "core/state/dates.h"

namespace {

const QString kDateFormat = QStringLiteral("yyyy-MM-dd");

invoicelists::Side listSide(const InvoiceDialogSide& s) {
  // A side other than "kh" is taken as the supplier side, so a mistyped side gives no error here.
  return s.side == QLatin1String("kh") ? invoicelists::customers() : invoicelists::suppliers();
}

QLineEdit* readOnlyBox(QWidget* parent) {
  auto* e = new QLineEdit(parent);
  e->setReadOnly(true);
  return e;
}

// Active staff by id, no "all" item; the first one, or the one named.
void fillStaff(CodeCombo* combo, const QString& selectName, bool firstWhenUnnamed) {
  fillCodeComboWhere(combo, QStringLiteral("qmx_user"), QStringLiteral("u_name"), QStringLiteral("u_sn"),
                     QStringLiteral("id"), {"where u_jy=0", {}}, {});
  if (firstWhenUnnamed) {
    combo->setCurrentIndex(combo->count() > 0 ? 0 : -1);
  } else {
    // findText gives -1 for a name that is not among the active staff, which leaves nothing
    // selected rather than a wrong person.
    combo->setCurrentIndex(selectName.isEmpty() ? -1 : combo->findText(selectName));
  }
}

// Reads the first ten characters, so a time part is dropped: "2024-03-05 10:20:00" gives
// 2024-03-05. Empty or unreadable text falls back to the current date.
QDate dateOf(const QString& text) {
  const QDate d = QDate::fromString(text.left(10), kDateFormat);
  return d.isValid() ? d : dates::currentDate();
}

// The exit button is wired here, but the OK button is returned unconnected, because each dialog
// runs its own btnOKClick through the guarded connection.
QPushButton* addOkExit(QDialog* dialog, QVBoxLayout* into) {
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  auto* ok = new QPushButton(QStringLiteral("确定(F5)"), dialog);
  auto* exit = new QPushButton(QStringLiteral("退出(Esc)"), dialog);
  row->addWidget(ok);
  row->addWidget(exit);
  into->addLayout(row);
  QObject::connect(exit, &QPushButton::clicked, dialog, &QDialog::reject);
  return ok;
}

// Anything except "0" and "false" in any letter case counts as on, so an empty setting audits too.
bool savingAudits() {
  return settings::csShdj != QLatin1String("0") && settings::csShdj.compare("False", Qt::CaseInsensitive) != 0;
}

}  // namespace

// ------------------------------------------------------------ the fields

InvoiceDialog::InvoiceDialog(InvoiceDialogSide side, const QString& title, bool withDocDate, QWidget* parent)
    : BaseDialog(parent), side_(std::move(side)) {
  // From here on the side must be read from side_, as the parameter has been moved from. The title
  // is still good: the derived constructors pass a copy of their side and a title out of their
  // own.
  setWindowTitle(title);
  auto* v = new QVBoxLayout(this);
  auto* f = new QFormLayout;
  edtPartner = readOnlyBox(this);
  edtBalance = readOnlyBox(this);
  edtNumber = readOnlyBox(this);
  tdate = new QDateEdit(this);
  tdate->setDisplayFormat(kDateFormat);
  tdate->setCalendarPopup(true);
  edtAmount = new grid::NumberEdit(this);
  comUser = new CodeCombo(this);
  edtNote = new QLineEdit(this);
  edtNote->setMaxLength(64);
  edtInvoiceNo = new QLineEdit(this);
  edtInvoiceNo->setMaxLength(32);
  f->addRow(side_.partnerLabel, edtPartner);
  f->addRow(QStringLiteral("应开金额："), edtBalance);
  f->addRow(QStringLiteral("单据编号："), edtNumber);
  // Without this row edtDocDate stays null, so code shared by both dialogs must not touch it.
  if (withDocDate) {
    edtDocDate = readOnlyBox(this);
    f->addRow(side_.docDateLabel, edtDocDate);
  }
  f->addRow(QStringLiteral("开票日期："), tdate);
  auto* amount = new QHBoxLayout;
  amount->addWidget(edtAmount, 1);
  amount->addWidget(new QLabel(QStringLiteral("元"), this));
  f->addRow(QStringLiteral("开票金额："), amount);
  f->addRow(QStringLiteral("经办人："), comUser);
  f->addRow(QStringLiteral("发票号码："), edtInvoiceNo);
  f->addRow(QStringLiteral("备注："), edtNote);
  v->addLayout(f);
  auto* ok = addOkExit(this, v);
  // btnOKClick is virtual, so the click reaches the check and write of the derived dialog.
  ui::connectGuarded(ok, &QPushButton::clicked, this, [this] { btnOKClick(); });
  resize(420, withDocDate ? 340 : 320);
}

// Carries no document number: a new entry gets its number from addInvoiceEntry, and the other
// writes go by the row's id. The partner is passed in because the dialogs keep it in different
// places.
posting::InvoiceEntry InvoiceDialog::typed(const QString& partnerSn, const QString& partnerName) const {
  posting::InvoiceEntry e;
  e.side = side_.side;
  e.partnerSn = partnerSn;
  e.partnerName = partnerName;
  e.date = tdate->date().toString(kDateFormat);
  e.amount = edtAmount->value();
  e.invoiceNo = edtInvoiceNo->text();
  e.note = edtNote->text();
  e.handlerSn = comUser->code();
  e.operatorName = state::curOperatorName;
  return e;
}

// ------------------------------------------------------------ entry

InvoiceEntryDialog::InvoiceEntryDialog(InvoiceDialogSide side, QWidget* parent)
    : InvoiceDialog(side, side.entryTitle, false, parent) {
  setObjectName(QStringLiteral("InvoiceEntryDialog"));
  ui::connectGuarded(tdate, &QDateEdit::dateChanged, this, [this] { dateChanged(); });
}

void InvoiceEntryDialog::FormActivate() {
  saved_ = false;
  // Any mode but "modi" adds. Adding needs partnerSn and modifying needs row, so the opener sets
  // the right one before the dialog is shown.
  adding_ = state::editMode != QLatin1String("modi");
  auto& db = dm().ADOConn;
  const auto lists = listSide(side_);
  setWindowTitle(adding_ ? side_.addCaption : side_.modifyCaption);
  // Held to the end of the function: setDate below would otherwise run dateChanged and fetch a
  // number that is then fetched again or, for a new date, a different one.
  const QSignalBlocker b(tdate);
  if (adding_) {
    edtPartner->setText(db.scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3=?")
                                      .arg(lists.nameColumn(), lists.partnerTable, lists.snColumn()),
                                  {partnerSn})
                            .toString());
    edtBalance->setText(invoicelists::currentBalance(db, lists, partnerSn));
    fillStaff(comUser, {}, true);
    edtNote->clear();
    edtInvoiceNo->clear();
    edtAmount->setValue(0);
    tdate->setDate(dates::currentDate());
    edtNumber->setText(newDocNo(db, "qmx_fpdjb", "gl_djh", posting::invoiceEntryPrefix(side_.side)));
  } else {
    edtPartner->setText(row.partnerName);
    edtBalance->setText(invoicelists::currentBalance(db, lists, row.partnerSn));
    edtNumber->setText(row.docNo);
    tdate->setDate(dateOf(row.date));
    fillStaff(comUser, row.handlerName, false);
    edtNote->setText(row.note);
    edtInvoiceNo->setText(row.invoiceNo);
    edtAmount->setValue(row.invoiced);
  }
  formats::setAmountEditFormat(edtAmount);
  edtInvoiceNo->setFocus();
}

void InvoiceEntryDialog::dateChanged() {
  // The number shown is a preview; the save takes it again.
  if (adding_)
    edtNumber->setText(newDocNoForDate(dm().ADOConn, "qmx_fpdjb", "gl_djh", posting::invoiceEntryPrefix(side_.side),
                                       tdate->date().toString(kDateFormat)));
}

void InvoiceEntryDialog::btnOKClick() {
  // Only zero is refused; a negative entry such as -50 passes, unlike in the registration.
  if (edtAmount->value() == 0) {
    msg::notify(QStringLiteral("开票金额不能为0！"));
    return;
  }
  if (comUser->code().isEmpty()) {
    msg::notify(QStringLiteral("经办人不能为空！"));
    return;
  }
  const posting::InvoiceEntry e = typed(adding_ ? partnerSn : row.partnerSn, edtPartner->text());
  auto& db = dm().ADOConn;
  if (adding_) {
    // The number returned by the write replaces the preview in the box, as the two can differ.
    edtNumber->setText(posting::addInvoiceEntry(db, e, savingAudits()));
  } else {
    posting::modifyInvoiceEntry(db, row.id, e);
  }
  // Reached only when the write returned. If it throws, saved_ stays false and the dialog is not
  // accepted, so the typed values are still there.
  saved_ = true;
  accept();
}

// ------------------------------------------------------------ registration

InvoiceRegisterDialog::InvoiceRegisterDialog(InvoiceDialogSide side, QWidget* parent)
    : InvoiceDialog(side, side.registerTitle, true, parent) {
  setObjectName(QStringLiteral("InvoiceRegisterDialog"));
  // Two places, as money is registered.
  edtAmount->setDecimalPlaces(2);
  edtAmount->setMaxLength(9);
  edtAmount->setDisplayFormat(QStringLiteral("￥,0.00;￥-,0.00"));
}

void InvoiceRegisterDialog::FormActivate() {
  saved_ = false;
  edtPartner->setText(row.partnerName);
  // The amount of this one document, where the entry dialog shows the partner's current balance.
  edtBalance->setText(num::plainNumber(row.toInvoice));
  edtNumber->setText(row.docNo);
  edtDocDate->setText(row.date);
  tdate->setDate(dateOf(row.date));
  fillStaff(comUser, row.handlerName, false);
  edtNote->setText(row.note);
  edtInvoiceNo->setText(row.invoiceNo);
  // The whole amount to invoice, also when part of it is invoiced already.
  edtAmount->setValue(row.toInvoice);
  edtInvoiceNo->setFocus();
}

void InvoiceRegisterDialog::btnOKClick() {
  // The reverse of the entry's rule: zero passes here and a negative amount does not.
  if (edtAmount->value() < 0) {
    msg::notify(QStringLiteral("开票金额不能为负数！"));
    return;
  }
  if (comUser->code().isEmpty()) {
    msg::notify(QStringLiteral("经办人不能为空！"));
    return;
  }
  posting::registerInvoice(dm().ADOConn, row.id, typed(row.partnerSn, row.partnerName));
  saved_ = true;
  accept();
}

// ------------------------------------------------------------ recalculation

InvoiceRecalcDialog::InvoiceRecalcDialog(InvoiceDialogSide side, QWidget* parent)
    : BaseDialog(parent), side_(std::move(side)) {
  setObjectName(QStringLiteral("InvoiceRecalcDialog"));
  setWindowTitle(QStringLiteral("重新计算发票数据"));
  auto* v = new QVBoxLayout(this);
  auto* f = new QFormLayout;
  edtDate = readOnlyBox(this);
  edtPartner = readOnlyBox(this);
  f->addRow(QStringLiteral("开始计算日期："), edtDate);
  f->addRow(side_.partnerLabel, edtPartner);
  v->addLayout(f);
  auto* note = new QLabel(QStringLiteral("注：只有当期末应开金额与应开票金额、已开票金额不相符时，才需要重新计算。"), this);
  note->setWordWrap(true);
  v->addWidget(note);
  auto* ok = addOkExit(this, v);
  ui::connectGuarded(ok, &QPushButton::clicked, this, [this] { btnOKClick(); });
  resize(400, 180);
}

// Has to be called before each showing, since FormActivate does nothing and the last partner and
// date would remain. An empty partnerSn means all partners, and partnerName is then ignored.
void InvoiceRecalcDialog::prepare(const QString& fromDate, const QString& partnerSn, const QString& partnerName) {
  edtDate->setText(fromDate);
  partnerSn_ = partnerSn;
  edtPartner->setText(partnerSn.isEmpty() ? side_.allPartners : partnerName);
}

void InvoiceRecalcDialog::btnOKClick() {
  if (msg::ask(QStringLiteral("重新计算可能会修改期末应开发票金额，\r\n\r\n并且不可恢复。现在是否重新计算？"))) {
    posting::recalcInvoiceSide(dm().ADOConn, side_.side, partnerSn_, edtDate->text());
    // Set after the recalculation returns, so a failed run does not tell the opener to reload.
    state::editMode = QStringLiteral("1");
    msg::notify(QStringLiteral("重新计算完成！"));
  }
  // Closes the same way whether the question was answered yes or no; the opener has to look at
  // editMode, not at the dialog's result.
  reject();
}
