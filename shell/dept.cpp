/*
 * Shows the department list, where rows are added, changed and deleted, and also serves as a
 * picker for combo boxes on other forms. Adding and changing hand an edit mode to TF_Dept_Sele
 * through shared state. Picking hands over an opener tag the same way, and OK returns a name only
 * for the tags it knows.
 */
#include "shell/dept.h"

#include <QComboBox>

#include "core/datamodule/datamodule.h"
#include "core/state/state.h"
#include "coreui/lists/actionitem.h"
#include "platform/base/messages.h"
#include "platform/ui/comboitems.h"
#include "platform/ui/forms.h"
#include "shell/dept_sele.h"
#include "shell/rules/employees.h"
#include "platform/ui/windowing.h"

TF_Dept::TF_Dept(QWidget* parent) : ListScreen("TF_Dept", QStringLiteral("部门管理"), "Q_Dept", parent) {
  setColumns({{"de_sn", QStringLiteral("部门编号")}, {"de_name", QStringLiteral("部门名称")}});
  addButton(QStringLiteral("增加"), [this] { btnAddClick(); });
  addButton(QStringLiteral("修改"), [this] { btnModiClick(); });
  addButton(QStringLiteral("删除"), [this] { btnDelClick(); });
  addButton(QStringLiteral("确定"), [this] { btnOKClick(); });
  addButton(QStringLiteral("退出"), [this] { reject(); });
  setDoubleClick([this] { btnModiClick(); });
}

void TF_Dept::FormActivate() {
  result_.reset();
  openList("select * from qmx_dept order by id");
}

void TF_Dept::btnAddClick() {
  // h lives until the modal call returns, so the dialog finds the mode both when it is activated
  // and when it saves.
  state::HandOver h{{state::editMode, "add"}};
  windowing::runModal(forms::get<TF_Dept_Sele>());
}

void TF_Dept::btnModiClick() {
  if (!hasRows()) return;
  state::HandOver h{{state::editMode, "modi"}};
  windowing::runModal(forms::get<TF_Dept_Sele>());
}

void TF_Dept::btnDelClick() {
  if (!hasRows()) return;
  const QString sn = currentText("de_sn");
  // No result is looked at, so a refusal has to arrive as an exception; it then ends the method
  // before the user is asked.
  employees::checkDeptDeletable(dm().db(), sn);
  if (!msg::ask(QStringLiteral("您确定要删除该部门信息吗！"))) return;
  employees::deleteDept(dm().db(), sn);
  reopen();
}

void TF_Dept::btnOKClick() {
  // Opened under any other tag, OK closes the list and result_ stays empty, which choose() passes
  // on as "nothing chosen".
  if (state::openerTag == QLatin1String("fyjsr_add") || state::openerTag == QLatin1String("fyjsr_add1"))
    result_ = currentText("de_name");
  accept();
}

std::optional<QString> TF_Dept::choose() {
  TF_Dept& f = forms::get<TF_Dept>();
  f.result_.reset();
  windowing::runModal(f);
  return f.result_;
}

void TF_Dept::refillDeptCombo(QComboBox* comDept, const QString& selectName) {
  fillCombo(comDept, employees::deptItems(dm().db()));
  // Index -1 selects nothing. findText also gives -1 for a name that is not in the list, so an
  // unknown name leaves the combo without a selection.
  comDept->setCurrentIndex(selectName.isEmpty() ? -1 : comDept->findText(selectName));
}

void TF_Dept::bindDeptCombo(QComboBox* comDept, const QString& openerTag) {
  refillDeptCombo(comDept);
  // Both captures are copies because the handler runs long after this function has returned. The
  // inner block ends the tag's hand-over before the combo is refilled, and the refill picks up
  // departments added in the list meanwhile.
  lists::onActionItem(comDept, "-1", [comDept, openerTag] {
    comDept->setEditText({});
    std::optional<QString> chosen;
    {
      state::HandOver h{{state::openerTag, openerTag}};
      chosen = choose();
    }
    if (chosen) refillDeptCombo(comDept, *chosen);
  });
}
