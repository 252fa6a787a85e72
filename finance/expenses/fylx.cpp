/*
 * Keeps the list of expense or income types and the small form that adds or changes one. The
 * opener's tag decides which of the two directions is listed, and the form asks the list for that
 * direction when it adds. The form reaches the list through forms::get: it reads the selected row
 * from there and has the list reopen after a save.
 */
#include "finance/expenses/fylx.h"

#include <QLineEdit>
#include <QPushButton>

#include "core/datamodule/datamodule.h"
#include "core/state/state.h"
#include "finance/rules/expenses.h"
#include "platform/ui/forms.h"
#include "platform/ui/inputfilter.h"

TF_Fylx::TF_Fylx(QWidget* parent) : ListScreen("TF_Fylx", QStringLiteral("类型"), "Q_Fylx", parent) {
  setColumns({{"fy_lx", QStringLiteral("类型名称")}, {"fy_note", QStringLiteral("附加说明")}});
  addButton(QStringLiteral("增加"), [this] { runEditor(forms::get<TF_Fylx_Sele>(), "add"); });
  addButton(QStringLiteral("修改"), [this] { runEditor(forms::get<TF_Fylx_Sele>(), "modi"); });
  addButton(QStringLiteral("删除"), [this] { deleteCurrent(); });
  addButton(QStringLiteral("退出"), [this] { reject(); });
  setDoubleClick([this] { runEditor(forms::get<TF_Fylx_Sele>(), "modi"); });
  setDeleteRule({.keyField = "fy_lx",
                 .question = QStringLiteral("您确定要删除该类型信息吗！"),
                 .check = finance::checkExpenseTypeDeletable,
                 .remove = finance::deleteExpenseType});
}

// Read afresh on each call, so openerTag has to keep its value while the list and its form are
// open.
int TF_Fylx::direction() const { return state::openerTag == QLatin1String("add1") ? 1 : 0; }

void TF_Fylx::FormActivate() { openList("SELECT * FROM qmx_fylx WHERE fy_fx=? ORDER BY id", {direction()}); }

TF_Fylx_Sele::TF_Fylx_Sele(QWidget* parent)
    : EditDialog("TF_Fylx_Sele", QStringLiteral("类型设置"), QStringLiteral("确定(F5)"), QStringLiteral("退出(Esc)"),
                 parent) {
  tname = addField(QStringLiteral("类型名称："), new QLineEdit(this));
  tname->setMaxLength(32);
  tnote = addField(QStringLiteral("附加说明："), new QLineEdit(this));
  tnote->setMaxLength(100);
  for (QLineEdit* e : {tname, tnote}) inputfilter::install(e);
  // Drops the base class's handling of the button; otherwise a click could bypass the name check
  // in confirmKey().
  disconnect(btnOK, nullptr, this, nullptr);
  connect(btnOK, &QPushButton::clicked, this, [this] { confirmKey(); });
}

void TF_Fylx_Sele::confirmKey() {
  if (!tname->text().trimmed().isEmpty()) btnOKClick();
}

void TF_Fylx_Sele::FormActivate() {
  tname->clear();
  tnote->clear();
  id_ = -1;
  if (state::editMode == QLatin1String("modi")) {
    const TF_Fylx& list = forms::get<TF_Fylx>();
    // The id is fixed here, so save() changes this row whatever the list's cursor does later.
    id_ = list.currentValue("id").toLongLong();
    tname->setText(list.currentText("fy_lx"));
    tnote->setText(list.currentText("fy_note"));
  }
  tname->setFocus();
}

void TF_Fylx_Sele::save() {
  if (state::editMode == QLatin1String("modi"))
    finance::modifyExpenseType(dm().db(), id_, tname->text(), tnote->text());
  else
    finance::addExpenseType(dm().db(), tname->text(), tnote->text(), forms::get<TF_Fylx>().direction());
  if (forms::exists<TF_Fylx>()) forms::get<TF_Fylx>().reopen();
}
