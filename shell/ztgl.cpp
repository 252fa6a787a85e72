/*
 * Lists the account sets and starts the work on them: adding, changing, deleting, backing up and
 * restoring. FormActivate connects the code database and fills the list, and done() undoes both in
 * reverse. The dialogs opened here work on the list's current row, so the handlers that need one
 * return at once when the list is empty. The work on the databases is left to the ztgl functions.
 */
#include "shell/ztgl.h"

#include <QMenu>
#include <QPushButton>

#include "core/accountsets/accountsets.h"
#include "core/datamodule/datamodule.h"
#include "core/state/builtin.h"
#include "platform/base/messages.h"
#include "platform/base/usererror.h"
#include "platform/ui/forms.h"
#include "platform/ui/guard.h"
#include "platform/ui/windowing.h"
#include "shell/ztgl_add.h"
#include "shell/ztgl_backup.h"
#include "shell/ztgl_modi.h"
#include "shell/ztgl_restore.h"
#include "shell/rules/ztglsteps.h"

TF_Ztgl::TF_Ztgl(QWidget* parent) : ListScreen("TF_Ztgl", QStringLiteral("帐套管理"), "QueryXtzt", parent) {
  setColumns({{"zt_sn", QStringLiteral("编号")},
              {"zt_name", QStringLiteral("帐套名称")},
              {"zt_default", QStringLiteral("默认帐套"), grid::kTickFormat},
              {"zt_forbid", QStringLiteral("是否禁用"), grid::kTickFormat},
              {"zt_note", QStringLiteral("备注")}});
  addButton(QStringLiteral("增加"), [this] { btnAddClick(); });
  addButton(QStringLiteral("修改"), [this] { btnModiClick(); });
  addButton(QStringLiteral("删除"), [this] { btnDelClick(); });
  // The click action is empty because the button's work is in the menu attached below.
  QPushButton* backupButton = addButton(QStringLiteral("备份恢复"), [] {});
  auto* menu = new QMenu(backupButton);
  QAction* backup = menu->addAction(QStringLiteral("备份帐套数据到文件(&Y)"));
  QAction* restore = menu->addAction(QStringLiteral("从帐套备份文件恢复数据(&Z)"));
  ui::connectGuarded(backup, &QAction::triggered, this, [this] { miBackupClick(); });
  ui::connectGuarded(restore, &QAction::triggered, this, [this] { miRestoreClick(); });
  backupButton->setMenu(menu);
  addButton(QStringLiteral("退出"), [this] { reject(); });
  setDoubleClick([this] { btnModiClick(); });
}

void TF_Ztgl::FormActivate() {
  dm().connectCodeInfo();
  // Leftovers of unfinished builds are removed before the list is read, and the check for missing
  // databases comes last, once the list is open.
  ztgl::removeAbandonedSetBuilds(dm().server());
  openList("select * from qmx_xtzt order by id");
  ztgl::tellSetsWithoutDatabase(dm().ADOConnZT, dm().server());
}

void TF_Ztgl::done(int r) {
  // accept() and reject() both end in done(), so the list is closed before its connection however
  // the screen is left.
  closeList();
  dm().closeCodeInfo();
  ListScreen::done(r);
}

void TF_Ztgl::setDefaultZT() { ztgl::setDefaultZT(dm().ADOConnZT); }

// No reopen here: the add dialog refreshes this list itself after a successful save.
void TF_Ztgl::btnAddClick() { windowing::runModal(forms::get<TF_Ztgl_Add>()); }

void TF_Ztgl::btnModiClick() {
  if (!hasRows()) return;
  windowing::runModal(forms::get<TF_Ztgl_Modi>());
  // Runs whether the dialog was saved or cancelled, so the default set and the rows are brought up
  // to date in both cases.
  setDefaultZT();
  reopen();
}

void TF_Ztgl::btnDelClick() {
  if (!hasRows()) return;
  // Read before the question is shown, so the deletion applies to the row that was current when
  // the button was pressed.
  const int id = currentId();
  // The refusals come before the question.
  if (currentValue("zt_default").toInt() != 0) throw UserError(ztgl::kDefaultNoDelete);
  if (currentText("zt_sn") == kBuiltInCode) throw UserError(accountsets::kBuiltInAccountSet);
  if (!msg::ask(ztgl::kDeleteQuestion)) return;
  ztgl::deleteAccountSet(dm().ADOConnZT, dm().server(), id);
  reopen();
}

void TF_Ztgl::miBackupClick() {
  if (!hasRows()) return;
  windowing::runModal(forms::get<TF_Ztgl_BackUp>());
}

void TF_Ztgl::miRestoreClick() {
  if (!hasRows()) return;
  // Checked before the dialog opens, so nobody picks a backup file for a set that cannot be
  // restored while in use.
  if (ztgl::isInUse(dm().ADOConnZT, currentId(), dm().currentDbFile(), dm().server()))
    throw UserError(ztgl::kRestoreInUse);
  windowing::runModal(forms::get<TF_Ztgl_Restore>());
}
