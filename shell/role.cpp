/*
 * Lists the roles and opens TF_Role_Add modally to add or change one. The dialog learns its mode
 * from state::editMode, takes the role to change from this list's current row, and has the list
 * reopened after saving.
 */
#include "shell/role.h"

#include "core/datamodule/datamodule.h"
#include "core/state/state.h"
#include "platform/base/messages.h"
#include "platform/base/usererror.h"
#include "platform/ui/forms.h"
#include "shell/rules/operators.h"
#include "shell/role_add.h"
#include "platform/ui/windowing.h"

TF_Role::TF_Role(QWidget* parent) : ListScreen("TF_Role", QStringLiteral("角色管理"), "Q_Role", parent) {
  setColumns({{"r_sn", QStringLiteral("角色编号")}, {"r_name", QStringLiteral("角色名称")}});
  addButton(QStringLiteral("增加"), [this] { btnAddClick(); });
  addButton(QStringLiteral("修改"), [this] { btnModiClick(); });
  addButton(QStringLiteral("删除"), [this] { btnDelClick(); });
  addButton(QStringLiteral("退出"), [this] { closeKey(); });
  setDoubleClick([this] { btnModiClick(); });
}

// All columns are fetched although only two are shown, because TF_Role_Add reads the id and the
// rights of each module from the current row.
void TF_Role::FormActivate() { openList("select * from qmx_role order by id"); }

void TF_Role::btnAddClick() {
  state::HandOver h{{state::editMode, "add"}};
  windowing::runModal(forms::get<TF_Role_Add>());
}

void TF_Role::btnModiClick() {
  if (!hasRows()) return;
  if (currentText("r_sn") == state::kAdminRole) throw UserError(QStringLiteral("系统管理员不能修改！"));
  state::HandOver h{{state::editMode, "modi"}};
  windowing::runModal(forms::get<TF_Role_Add>());
}

void TF_Role::btnDelClick() {
  if (!hasRows()) return;
  const QString sn = currentText("r_sn");
  // Runs before the question, so the user is not asked to confirm a deletion that is refused. No
  // result is tested here; a refusal has to come as an exception.
  operators::checkRoleDeletable(dm().db(), sn);
  if (!msg::ask(QStringLiteral("您确定要删除选中的角色吗？"))) return;
  operators::deleteRole(dm().db(), sn);
  reopen();
}
