/*
 * Lists the departments for upkeep and also serves as a picker for a combo box in another dialog.
 * bindDeptCombo() fills that combo and hooks its action item, which runs choose() while
 * state::openerTag carries the opener's tag. btnOKClick() reads the tag to decide whether a name
 * is picked, and the chosen name travels back to refillDeptCombo().
 */
#include "shell/admin/dept.h"

#include <QComboBox>

#include "core/datamodule/datamodule.h"
#include "core/state/state.h"
#include "coreui/lists/actionitem.h"
#include "platform/ui/combobox.h"
#include "platform/ui/forms.h"
#include "shell/admin/dept_sele.h"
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
  setDeleteRule({.keyField = "de_sn",
                 .question = QStringLiteral("您确定要删除该部门信息吗！"),
                 .check = employees::checkDeptDeletable,
                 .remove = employees::deleteDept});
}

void TF_Dept::FormActivate() {
  openList("select * from qmx_dept order by id");
}

void TF_Dept::btnAddClick() { runEditor(forms::get<TF_Dept_Sele>(), "add"); }

void TF_Dept::btnModiClick() { runEditor(forms::get<TF_Dept_Sele>(), "modi"); }

void TF_Dept::btnDelClick() { deleteCurrent(); }

// Hands a name over just for the two expense and income tags; with another tag the dialog is
// merely accepted and choose() brings no name.
void TF_Dept::btnOKClick() {
  if (state::openerTag == QLatin1String("fyjsr_add") || state::openerTag == QLatin1String("fyjsr_add1"))
    pick(currentText("de_name"));
  else
    accept();
}

std::optional<QString> TF_Dept::choose() { return forms::get<TF_Dept>().runPicker(); }

void TF_Dept::refillDeptCombo(QComboBox* comDept, const QString& selectName) {
  fillCombo(comDept, employees::deptItems(dm().db()));
  // No name, or a name that findText() does not find, gives index -1 and thus no selection.
  comDept->setCurrentIndex(selectName.isEmpty() ? -1 : comDept->findText(selectName));
}

void TF_Dept::bindDeptCombo(QComboBox* comDept, const QString& openerTag) {
  refillDeptCombo(comDept);
  lists::onActionItem(comDept, "-1", [comDept, openerTag] {
    // Removes the action item's own text, so a picker closed without a choice leaves the box
    // empty.
    comDept->setEditText({});
    std::optional<QString> chosen;
    {
      // The tag is handed over for the lifetime of h, so the picker must run inside this block.
      state::HandOver h{{state::openerTag, openerTag}};
      chosen = choose();
    }
    if (chosen) refillDeptCombo(comDept, *chosen);
  });
}
