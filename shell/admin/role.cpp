/*
 * Lists the roles and opens TF_Role_Add to add or change one. Button and double click share
 * btnModiClick(), so its protection of the administrator role covers both ways in. Deletion runs
 * through deleteCurrent() with the rule set in the constructor, whose check and removal come from
 * the operator rules.
 */
#include "shell/admin/role.h"

#include "core/datamodule/datamodule.h"
#include "core/state/state.h"
#include "platform/base/usererror.h"
#include "platform/ui/forms.h"
#include "shell/rules/operators.h"
#include "shell/admin/role_add.h"
#include "platform/ui/windowing.h"

TF_Role::TF_Role(QWidget* parent) : ListScreen("TF_Role", QStringLiteral("角色管理"), "Q_Role", parent) {
  setColumns({{"r_sn", QStringLiteral("角色编号")}, {"r_name", QStringLiteral("角色名称")}});
  addButton(QStringLiteral("增加"), [this] { btnAddClick(); });
  addButton(QStringLiteral("修改"), [this] { btnModiClick(); });
  addButton(QStringLiteral("删除"), [this] { btnDelClick(); });
  addButton(QStringLiteral("退出"), [this] { closeKey(); });
  setDoubleClick([this] { btnModiClick(); });
  setDeleteRule({.keyField = "r_sn",
                 .question = QStringLiteral("您确定要删除选中的角色吗？"),
                 .check = operators::checkRoleDeletable,
                 .remove = operators::deleteRole});
}

void TF_Role::FormActivate() { openList("select * from qmx_role order by id"); }

void TF_Role::btnAddClick() { runEditor(forms::get<TF_Role_Add>(), "add"); }

void TF_Role::btnModiClick() {
  if (!hasRows()) return;
  // Tested before the editor opens, and after hasRows(), because the code is read from the current
  // row.
  if (currentText("r_sn") == state::kAdminRole) throw UserError(QStringLiteral("系统管理员不能修改！"));
  runEditor(forms::get<TF_Role_Add>(), "modi");
}

void TF_Role::btnDelClick() { deleteCurrent(); }
