/*
 * Lets the operator enter a deposit, a withdrawal or a transfer between accounts, and turns a
 * movement's fields into a printable voucher. FormActivate has to run before save: it fills the
 * combos and sets the fields, blank or from the row being modified. The save methods then pass the
 * field values to the finance functions, which do the writing. The mode travels through the global
 * state::editMode, which is read on opening and again on saving and is overwritten by a save, so
 * the caller finds the outcome there.
 */
#include "finance/journal/xjyh_jk.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>

#include "core/datamodule/datamodule.h"
#include "core/services/text.h"
#include "core/state/dates.h"
#include "core/state/settings.h"
#include "core/state/state.h"
#include "coreui/formats.h"
#include "finance/rules/accounts.h"
#include "platform/base/paths.h"
#include "platform/base/rounding.h"
#include "platform/grid/numberedit.h"
#include "platform/ui/datebox.h"

namespace {

// Makes a string literal for the report's expressions; inner quotes are doubled so they cannot end
// it early, as a'b becomes 'a''b'.
QString quoted(const QString& text) { return QStringLiteral("'") + QString(text).replace('\'', "''") + '\''; }

// Refills the lists on each opening and selects the first entry, or nothing (-1) when a list is
// empty. The second account box may be null, which the movement dialog uses; the staff box must
// exist.
void fillCombos(QComboBox* accounts, QComboBox* second, QComboBox* staff) {
  db::Database& db = dm().db();
  for (QComboBox* c : {accounts, second}) {
    if (!c) continue;
    c->clear();
    c->addItems(finance::accountNames(db));
    c->setCurrentIndex(c->count() > 0 ? 0 : -1);
  }
  staff->clear();
  // The coalesce turns a NULL name into an empty one, so a single test drops both.
  const auto r = db.query("SELECT u_name FROM qmx_user WHERE u_jy=0 AND coalesce(u_name,'')<>'' ORDER BY id");
  for (int i = 0; i < r.size(); ++i) staff->addItem(r.text(i, "u_name"));
  staff->setCurrentIndex(staff->count() > 0 ? 0 : -1);
}

// The amount, handler, note and date rows every entry of the journal has.
struct EntryFields {
  // References to the dialog's own pointer members: assigning through them in addEntryFields sets
  // the dialog's fields, even though the struct itself is passed as const.
  grid::NumberEdit*& amount;
  QComboBox*& handler;
  QLineEdit*& note;
  QDateEdit*& date;
};
// Creates the shared rows in the order they appear. The caller passes addRow as a lambda so that
// each dialog adds the rows to itself.
template <class AddRow>
void addEntryFields(QWidget* parent, const EntryFields& f, AddRow addRow) {
  f.amount = new grid::NumberEdit(parent);
  formats::setAmountEditFormat(f.amount);
  addRow(QStringLiteral("金额："), f.amount);
  f.handler = new QComboBox(parent);
  addRow(QStringLiteral("经办人："), f.handler);
  f.note = new QLineEdit(parent);
  f.note->setMaxLength(100);
  addRow(QStringLiteral("备注："), f.note);
  f.date = ui::dateBox(parent);
  addRow(QStringLiteral("日期："), f.date);
}

}  // namespace

// Each value goes in as quoted text, the digits included. The amount is given twice: in capitals
// from its text rounded to two decimals, and split over the digit boxes.
report::Report journalVoucher(const VoucherTexts& v) {
  report::Report r;
  r.load(paths::inProgram(v.templateFile));
  const QString symbol = settings::csHbfh.isEmpty() ? QStringLiteral("￥") : settings::csHbfh;
  const finance::DigitBoxes b = finance::digitBoxes(v.amount, symbol);
  const std::pair<const char*, QString> vars[] = {
      {"bTitle", v.title}, {"aname", v.operatorName}, {"uname", v.handler}, {"fymc", v.kindText},
      {"fkfs", v.account}, {"pnote", v.note},         {"rq", v.date},       {"gldjh", v.number},
      {"sf", amountInCapitals(roundedText(v.amount, 2))}, {"fen", b.fen},   {"jiao", b.jiao}};
  for (const auto& [name, value] : vars) r.setVariable(QString::fromLatin1(name), quoted(value));
  // Box names and digits are paired by index, so both arrays must keep the same order and hold ten
  // entries.
  for (int i = 0; i < 10; ++i) r.setVariable(QString::fromLatin1(finance::kDigitBoxNames[i]), quoted(b.integer[i]));
  return r;
}

MovementDialog::MovementDialog(const QString& objectName, finance::Movement k, QWidget* parent)
    : EditDialog(objectName, k == finance::Movement::Deposit ? QStringLiteral("进款") : QStringLiteral("出款"),
                 QStringLiteral("确定(F5)"), QStringLiteral("退出(Esc)"), parent),
      kind(k) {
  comYhzh = addField(QStringLiteral("账户名称："), new QComboBox(this));
  // The braces bind to this dialog's pointers, which are unset until this call returns.
  addEntryFields(this, {tfyje, comUser, tnote, dateCg}, [this](const QString& l, QWidget* w) { addRow(l, w); });
  btnPrint = new QPushButton(QStringLiteral("打印(F4)"), this);
  // Keeps Enter in a field from pressing the print button.
  btnPrint->setAutoDefault(false);
  addRow({}, btnPrint);
  auto print = [this] {
    // The F4 shortcut works apart from the button, so hiding the button alone would not stop
    // printing; this test covers both ways in.
    if (!btnPrint->isHidden()) voucher().showPreview(this);
  };
  connect(btnPrint, &QPushButton::clicked, this, print);
  connect(new QShortcut(QKeySequence(Qt::Key_F4), this), &QShortcut::activated, this, print);
}

// Blanks the fields first and then, in "modi" mode, overwrites them from the stored row. When no
// row has editId, the blank values stay.
void MovementDialog::FormActivate() {
  fillCombos(comYhzh, nullptr, comUser);
  btnPrint->setHidden(settings::isTrue(settings::csBcqdy));
  tnote->clear();
  tfyje->setValue(0);
  dateCg->setDate(dates::currentDate());
  if (state::editMode == QLatin1String("modi")) {
    const auto r = dm().db().query("SELECT * FROM qmx_xjyh WHERE id=?", {editId});
    if (!r.empty()) {
      // An account no longer in the list gives -1, which leaves the box without a selection; the
      // same holds for the handler below.
      comYhzh->setCurrentIndex(comYhzh->findText(r.text(0, "xj_kmmc")));
      comUser->setCurrentIndex(comUser->findText(r.text(0, "u_name")));
      tnote->setText(r.text(0, "xj_note"));
      // The operator sees a withdrawal with its sign turned: an xj_je of -50 is shown as 50.
      tfyje->setValue(kind == finance::Movement::Deposit ? r.number(0, "xj_je") : -r.number(0, "xj_je"));
      dateCg->setDate(dates::parseDate(r.text(0, "xj_rq")));
    }
  }
  tfyje->setFocus();
}

// The amount leaves as typed, with no sign added for a withdrawal; save passes the kind separately
// when adding.
finance::MovementInput MovementDialog::input() const {
  return {.account = comYhzh->currentText(),
          .amount = tfyje->value(),
          .handlerName = comUser->currentText(),
          .note = tnote->text(),
          .date = dates::dateText(dateCg->date())};
}

// editMode changes only after the finance call returns, so an exception leaves the mode as it was
// and the dialog can save again in the same mode.
void MovementDialog::save() {
  if (state::editMode == QLatin1String("modi")) {
    finance::modifyMovement(dm().db(), editId, input());
    state::editMode.clear();
  } else {
    state::editMode = finance::addMovement(dm().db(), kind, input(), state::curOperatorName);
  }
}

// Reads the fields as they stand, so the number is left empty. For an account A the kind text is
// "A(进款)" on a deposit and "A(出款)" on a withdrawal.
report::Report MovementDialog::voucher() const {
  const bool deposit = kind == finance::Movement::Deposit;
  return journalVoucher({.title = settings::cJc + (deposit ? QStringLiteral("收款单") : QStringLiteral("付款单")),
                         .operatorName = state::curOperatorName,
                         .handler = comUser->currentText(),
                         .kindText = comYhzh->currentText() + (deposit ? QStringLiteral("(进款)") : QStringLiteral("(出款)")),
                         .account = comYhzh->currentText(),
                         .note = tnote->text().trimmed(),
                         .date = dates::dateText(dateCg->date()),
                         .number = {},
                         .amount = tfyje->value()});
}

TF_Xjyh_Zz::TF_Xjyh_Zz(QWidget* parent)
    : EditDialog("TF_Xjyh_Zz", QStringLiteral("转账"), QStringLiteral("确定(F5)"), QStringLiteral("退出(Esc)"), parent) {
  comYhzh = addField(QStringLiteral("转出账户："), new QComboBox(this));
  comYhzh1 = addField(QStringLiteral("转入账户："), new QComboBox(this));
  addEntryFields(this, {tfyje, comUser, tnote, dateCg}, [this](const QString& l, QWidget* w) { addRow(l, w); });
}

// Has no modify branch, so it opens blank whatever editMode says. Both account boxes start on the
// same first entry.
void TF_Xjyh_Zz::FormActivate() {
  fillCombos(comYhzh, comYhzh1, comUser);
  tnote->clear();
  tfyje->setValue(0);
  dateCg->setDate(dates::currentDate());
  tfyje->setFocus();
}

// Overwrites editMode with what addTransfer returns, whatever it held before.
void TF_Xjyh_Zz::save() {
  state::editMode = finance::addTransfer(dm().db(),
                                         {.from = comYhzh->currentText(),
                                          .to = comYhzh1->currentText(),
                                          .amount = tfyje->value(),
                                          .handlerName = comUser->currentText(),
                                          .note = tnote->text(),
                                          .date = dates::dateText(dateCg->date())},
                                         state::curOperatorName);
}
