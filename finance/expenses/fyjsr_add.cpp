/*
 * Runs the form that enters or changes one expense or income and hands the result back to its
 * opener. One base class drives both forms; an ExpenseSide supplies what sets them apart.
 * FormActivate must run before each use, since it fills the combo boxes and clears the last
 * result. input() then gathers the fields for save(), which passes them to the finance rules. The
 * global state::editMode carries the mode in and the entry's number out, so after a save it no
 * longer tells add from modify.
 */
#include "finance/expenses/fyjsr_add.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QToolButton>

#include "core/datamodule/datamodule.h"
#include "core/state/dates.h"
#include "core/state/settings.h"
#include "core/state/state.h"
#include "coreui/combofill.h"
#include "coreui/formats.h"
#include "finance/expenses/fylx.h"
#include "finance/rules/accounts.h"
#include "platform/base/messages.h"
#include "platform/base/usererror.h"
#include "platform/grid/numberedit.h"
#include "platform/ui/combobox.h"
#include "platform/ui/forms.h"
#include "platform/ui/inputfilter.h"
#include "platform/ui/windowing.h"
#include "platform/ui/datebox.h"
#include "shell/admin/dept.h"

namespace {

bool isIncome(const finance::ExpenseSide& s) { return s.prefix == finance::incomeSide().prefix; }

}  // namespace

// The base is built before the member side exists, so the captions are chosen from the parameter
// s. side is stored as a reference: the object passed in must outlive the dialog.
ExpenseDialog::ExpenseDialog(const QString& objectName, const finance::ExpenseSide& s, QWidget* parent)
    : EditDialog(objectName, isIncome(s) ? QStringLiteral("收入信息") : QStringLiteral("费用信息"),
                 QStringLiteral("确定(F5)"), QStringLiteral("退出(Esc)"), parent),
      side(s) {
  const bool income = isIncome(s);
  auto* typeRow = new QWidget(this);
  auto* h = new QHBoxLayout(typeRow);
  h->setContentsMargins(0, 0, 0, 0);
  comFy = new QComboBox(typeRow);
  btnType = new QToolButton(typeRow);
  btnType->setText(QStringLiteral("…"));
  h->addWidget(comFy, 1);
  h->addWidget(btnType);
  addRow(income ? QStringLiteral("收入名称：") : QStringLiteral("费用名称："), typeRow);
  tfyje = addField(income ? QStringLiteral("收入金额：") : QStringLiteral("费用金额："), new grid::NumberEdit(this));
  formats::setAmountEditFormat(tfyje);
  comUser = addField(QStringLiteral("经办人："), new QComboBox(this));
  comYhzh = addField(income ? QStringLiteral("收款账户：") : QStringLiteral("付款账户："), new QComboBox(this));
  tnote = addField(QStringLiteral("备注："), new QLineEdit(this));
  tnote->setMaxLength(50);
  inputfilter::install(tnote);
  dateCg = addField(QStringLiteral("日期："), ui::dateBox(this));
  comDept = addField(QStringLiteral("部门："), new QComboBox(this));
  TF_Dept::bindDeptCombo(comDept, income ? QStringLiteral("fyjsr_add1") : QStringLiteral("fyjsr_add"));
  btnPrint = new QPushButton(QStringLiteral("打印(F4)"), this);
  // Enter in a QDialog can press an auto-default button; without this it could trigger 打印 while a
  // field is being filled in.
  btnPrint->setAutoDefault(false);
  addRow({}, btnPrint);
  connect(btnPrint, &QPushButton::clicked, this, [this] { btnPrintClick(); });
  // The shortcut belongs to the dialog, not the button, so hiding the button would not silence F4
  // by itself.
  connect(new QShortcut(QKeySequence(Qt::Key_F4), this), &QShortcut::activated, this, [this] {
    if (!btnPrint->isHidden()) btnPrintClick();
  });
  connect(btnType, &QToolButton::clicked, this, [this, income] {
    {
      // TF_Fylx_Sele reads the same editMode, so the current value is handed over as itself, to be
      // in place again when save() looks at it. The inner block ends both hand-overs before the
      // combo is refilled.
      state::HandOver keep{{state::editMode, state::editMode}};
      state::HandOver tag{{state::openerTag, income ? QStringLiteral("add1") : QStringLiteral("add")}};
      windowing::runModal(forms::get<TF_Fylx>());
    }
    refillTypes();
  });
}

void ExpenseDialog::refillTypes() {
  fillCodeComboWhere(comFy, "qmx_fylx", "fy_lx", "fy_lx", "id",
                     {.text = "where fy_fx=?", .params = {side.direction}}, QString());
  // -1 when the direction has no types; input() then reports an empty type.
  comFy->setCurrentIndex(comFy->count() > 0 ? 0 : -1);
}

void ExpenseDialog::FormActivate() {
  ok = false;
  printId = 0;
  refillTypes();
  fillCodeComboWhere(comUser, "qmx_user", "u_name", "u_sn", "id",
                     {.text = "where u_jy=0 and coalesce(u_name,'')<>''", .params = {}}, QString());
  comYhzh->clear();
  comYhzh->addItems(finance::accountNames(dm().db()));
  comYhzh->addItem(finance::kNotBooked);
  TF_Dept::refillDeptCombo(comDept);
  for (QComboBox* c : {comUser, comYhzh}) c->setCurrentIndex(c->count() > 0 ? 0 : -1);
  // The last item adds a department; it is never the first choice.
  comDept->setCurrentIndex(comDept->count() > 1 ? 0 : -1);
  btnPrint->setHidden(settings::isTrue(settings::csBcqdy));
  tnote->clear();
  tfyje->setValue(0);
  dateCg->setDate(dates::currentDate());
  // Needs the filled lists above, because findText searches their items. A saved name that is not
  // offered, such as a user whose u_jy is not 0, gives -1 and leaves the box unselected.
  if (state::editMode == QLatin1String("fy_modi")) {
    const auto r = dm().db().query(finance::expenseById(editId));
    if (!r.empty()) {
      comFy->setCurrentIndex(comFy->findText(r.text(0, "fy_lx")));
      comUser->setCurrentIndex(comUser->findText(r.text(0, "u_name")));
      comDept->setCurrentIndex(comDept->findText(r.text(0, "de_name")));
      comYhzh->setCurrentIndex(comYhzh->findText(r.text(0, "fy_kmmc")));
      tnote->setText(r.text(0, "fy_note"));
      // Undoes the sign of the stored amount: with a sign of -1, a stored -50 is shown as 50.
      tfyje->setValue(side.sign * r.number(0, "fy_je"));
      dateCg->setDate(dates::parseDate(r.text(0, "fy_rq")));
    }
  }
  comFy->setFocus();
}

finance::ExpenseInput ExpenseDialog::input() const {
  return {.type = comFy->currentIndex() < 0 ? QString() : comFy->currentText(),
          .amount = tfyje->value(),
          .handlerSn = comUser->currentIndex() < 0 ? QString() : comboCode(comUser),
          .deptSn = comDept->currentIndex() < 0 ? QString() : comboCode(comDept),
          .account = comYhzh->currentText(),
          .note = tnote->text(),
          .date = dates::dateText(dateCg->date())};
}

void ExpenseDialog::save() {
  if (state::editMode == QLatin1String("fy_modi")) {
    finance::modifyExpense(dm().db(), editId, input());
    // The rule is given only the id, so the number is read back to leave the same kind of result
    // as an add.
    state::editMode = dm().db().scalar("SELECT gl_djh FROM qmx_yyfy WHERE id=?", {editId}).toString();
  } else {
    state::editMode = finance::addExpense(dm().db(), side, input(), state::curOperatorName);
  }
  // Set last, so a rule that throws leaves the false from FormActivate.
  ok = true;
}

void ExpenseDialog::btnPrintClick() {
  // A failed check closes the dialog too, with nothing saved.
  try {
    save();
    // If a number has several rows, the lowest id wins. When save() throws, this is skipped and
    // printId keeps its 0.
    printId = dm().db().scalar("SELECT id FROM qmx_yyfy WHERE gl_djh=? ORDER BY id LIMIT 1", {state::editMode})
                  .toLongLong();
  } catch (const UserError& e) {
    msg::notify(e.text());
  }
  accept();
}

TF_Fyjsr_Add::TF_Fyjsr_Add(QWidget* parent) : ExpenseDialog("TF_Fyjsr_Add", finance::expenseSide(), parent) {}
TF_Fyjsr_Add1::TF_Fyjsr_Add1(QWidget* parent) : ExpenseDialog("TF_Fyjsr_Add1", finance::incomeSide(), parent) {}
