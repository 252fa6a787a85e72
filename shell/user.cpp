/*
 * Lists the employees and runs the actions on the selected one. The screen reads the id or code of
 * the current row and leaves the database work to the employees functions; delete and disable then
 * reopen the list. Searching runs no new query: a row filter and the keyword box narrow the rows
 * already loaded, so returning to the full list means clearing both.
 */
#include "shell/user.h"

#include <QAction>
#include <QLineEdit>

#include "core/datamodule/datamodule.h"
#include "core/state/settings.h"
#include "platform/base/messages.h"
#include "platform/ui/forms.h"
#include "shell/rules/employees.h"
#include "shell/user_add.h"
#include "shell/user_modi.h"
#include "shell/user_search.h"
#include "platform/ui/windowing.h"

TF_User::TF_User(QWidget* parent) : ListScreen("TF_User", QStringLiteral("员工信息"), "Q_User", parent) {
  setColumns({{"u_name", QStringLiteral("员工姓名")},
              {"u_duty", QStringLiteral("所任职务")},
              {"u_tc", QStringLiteral("提成比例"), QStringLiteral("0.00%")},
              {"u_tctxt", QStringLiteral("提成方式")},
              {"u_zdlr", QStringLiteral("最低提成毛利"), QStringLiteral("0")},
              {"u_tele", QStringLiteral("联系电话")},
              {"u_address", QStringLiteral("联系地址")},
              {"u_jy", QStringLiteral("禁用"), grid::kTickFormat},
              {"u_note", QStringLiteral("备注")},
              {"ck_name", QStringLiteral("所属仓库")}});
  setCountCaption(QStringLiteral("合计人数："));
  setQuickSearch(QStringLiteral("请输入员工的相关信息进行查询："), {"u_name", "u_jm", "u_duty", "u_tele", "u_address"});
  addButton(QStringLiteral("增加"), [this] { btnAddClick(); });
  addButton(QStringLiteral("修改"), [this] { btnModiClick(); });
  addButton(QStringLiteral("删除"), [this] { btnDelClick(); });
  addButton(QStringLiteral("查找"), [this] { btnSearchClick(); });
  addButton(QStringLiteral("全部"), [this] { btnAllClick(); });
  addButton(QStringLiteral("打印"), [this] { btnPrintClick(); });
  addButton(QStringLiteral("退出"), [this] { closeKey(); });
  setDoubleClick([this] { btnModiClick(); });
  addMenuItem(QStringLiteral("增加(&T)"), [this] { btnAddClick(); });
  addMenuItem(QStringLiteral("修改(&U)"), [this] { btnModiClick(); });
  addMenuItem(QStringLiteral("删除(&V)"), [this] { btnDelClick(); });
  // Qt flips a checkable action before its handler runs, so isChecked already gives the state the
  // user wants.
  miDisable = addMenuItem(QStringLiteral("禁用(&W)"), [this] { disableToggled(miDisable->isChecked()); });
  miDisable->setCheckable(true);
  addMenuSeparator();
  addMenuItem(QStringLiteral("查找(&X)"), [this] { btnSearchClick(); });
  addMenuItem(QStringLiteral("全部(&Y)"), [this] { btnAllClick(); });
  addMenuItem(QStringLiteral("打印(&Z)"), [this] { btnPrintClick(); });
  // Brings the tick in line with the selected row before the menu opens. Otherwise it would still
  // show the row used last, and a click could write the wrong state.
  setBeforePopup([this] {
    miDisable->setEnabled(hasRows());
    miDisable->setChecked(currentValue("u_jy").toInt() != 0);
  });
}

void TF_User::FormActivate() {
  setColumnShown("ck_name", settings::isTrue(settings::csShtc));
  const db::Statement s = employees::listSql(dm().db(), false);
  openList(s.sql, s.params);
}

void TF_User::btnAddClick() { windowing::runModal(forms::get<TF_User_Add>()); }

void TF_User::btnModiClick() {
  if (!hasRows()) return;
  TF_User_Modi& d = forms::get<TF_User_Modi>();
  // Must be set before the form runs, since it tells the form whom to edit.
  d.editId = currentValue("id").toLongLong();
  windowing::runModal(d);
}

void TF_User::btnDelClick() {
  if (!hasRows()) return;
  const QString sn = currentText("u_sn");
  // No result is looked at here, so a refusal can only arrive as an exception, which skips both
  // the question and the delete.
  employees::checkEmployeeDeletable(dm().db(), sn);
  if (!msg::ask(QStringLiteral("您确定要删除当前员工吗！"))) return;
  employees::deleteEmployee(dm().db(), sn);
  reopen();
}

void TF_User::btnSearchClick() {
  TF_User_Search& d = forms::get<TF_User_Search>();
  // Clears the result of an earlier run, so that an old Accepted cannot be taken for a new one.
  d.setResult(QDialog::Rejected);
  windowing::runModal(d);
  if (d.result() == QDialog::Accepted) applySearch(d.name, d.duty, d.tele, d.address);
}

// The terms are alternatives: duty "A" with telephone "138" keeps rows that match either. Four
// blank terms act like the button for all rows.
void TF_User::applySearch(const QString& name, const QString& duty, const QString& tele, const QString& address) {
  if (name.isEmpty() && duty.isEmpty() && tele.isEmpty() && address.isEmpty()) {
    setRowFilter({});
    setSearchText({});
    return;
  }
  // The terms are captured by value because the filter goes on being used after this method has
  // returned.
  setRowFilter([=](const db::ResultSet& rows, int r) {
    const auto has = [&](const QString& text, const QStringList& fields) {
      // A blank term must match nothing; as a match it would let every row through and make the
      // other terms pointless.
      return !text.isEmpty() && lists::rowContains(rows, r, fields, text);
    };
    return has(name, {"u_name", "u_jm"}) || has(duty, {"u_duty"}) || has(tele, {"u_tele"}) ||
           has(address, {"u_address"});
  });
}

void TF_User::btnAllClick() {
  setRowFilter({});
  setSearchText({});
}

QList<report::ListColumn> TF_User::reportColumns() {
  return {{QStringLiteral("员工姓名"), "u_name"},  {QStringLiteral("职务"), "u_duty"},
          {QStringLiteral("提成比例"), "u_tc", 1, report::HAlign::Right, "0.00"},
          {QStringLiteral("联系电话"), "u_tele"}, {QStringLiteral("联系地址"), "u_address", 2},
          {QStringLiteral("备注"), "u_note", 2}};
}

void TF_User::btnPrintClick() {
  if (!hasRows()) return;
  printList(QStringLiteral("员工信息"), reportColumns());
  // Cleared only after printing, so the filters are still in force while printList runs.
  setRowFilter({});
  setSearchText({});
}

void TF_User::disableToggled(bool on) {
  if (!hasRows()) return;
  employees::setDisabled(dm().db(), currentValue("id").toLongLong(), on);
  reopen();
}
