/*
 * Lists the operators and lets them be added, changed, deleted, or duplicated by copy and paste.
 * Buttons, menu items and the double click lead to the same handlers, which act on the current row
 * and leave the rules about operators to the operators functions. copyFlag_ tells whether buffer_
 * holds a copied operator, and the paste item is enabled by it.
 */
#include "shell/admin.h"

#include <QAction>
#include <QLineEdit>

#include "core/datamodule/datamodule.h"
#include "core/services/text.h"
#include "core/state/state.h"
#include "platform/base/messages.h"
#include "platform/ui/forms.h"
#include "shell/admin_add.h"
#include "shell/admin_modi.h"
#include "platform/ui/windowing.h"

// Built from the global state on each call, so the checks see whoever is logged in at that moment.
operators::Actor currentActor() { return {state::curOperatorSn, state::curRoleSn}; }

TF_Admin::TF_Admin(QWidget* parent) : ListScreen("TF_Admin", QStringLiteral("操作员设置"), "Q_Admin", parent) {
  setColumns({{"a_sn", QStringLiteral("编号")},
              {"a_name", QStringLiteral("用户名称")},
              {"r_name", QStringLiteral("所属角色")},
              {"a_zreoje", QStringLiteral("最多抹零金额"), QStringLiteral("￥,0.00;￥-,0.00")},
              {"a_pos", QStringLiteral("POS柜长"), grid::kTickFormat},
              {"a_jy", QStringLiteral("停用"), grid::kTickFormat}});
  setCountCaption(QStringLiteral("数量："));
  setQuickSearch(QStringLiteral("请输入操作员的相关信息进行查询："), {"a_name", "a_sn"},
                 [](const QString& t) { return sanitizeText(t); });
  addButton(QStringLiteral("增加"), [this] { btnAddClick(); });
  addButton(QStringLiteral("修改"), [this] { btnModiClick(); });
  addButton(QStringLiteral("删除"), [this] { btnDelClick(); });
  addButton(QStringLiteral("退出"), [this] { closeKey(); });
  setDoubleClick([this] { btnModiClick(); });
  addMenuItem(QStringLiteral("增加(&V)"), [this] { btnAddClick(); });
  addMenuItem(QStringLiteral("修改(&W)"), [this] { btnModiClick(); });
  addMenuItem(QStringLiteral("删除(&X)"), [this] { btnDelClick(); });
  addMenuSeparator();
  addMenuItem(QStringLiteral("复制操作员(&Y)"), [this] { copyClick(); });
  miPaste = addMenuItem(QStringLiteral("粘贴操作员(&Z)"), [this] { pasteClick(); });
  // Set again at each opening of the menu, so the item matches the flag.
  setBeforePopup([this] { miPaste->setEnabled(copyFlag_); });
}

void TF_Admin::FormActivate() {
  // The join drops operators whose role does not exist in qmx_role.
  openList("select a.*,b.r_name from qmx_admin a,qmx_role b where a.r_sn=b.r_sn order by a.a_jyt,a.id");
  // A copy does not outlast a new activation of the screen.
  copyFlag_ = false;
  miPaste->setEnabled(false);
}

void TF_Admin::btnAddClick() { windowing::runModal(forms::get<TF_Admin_Add>()); }

void TF_Admin::btnModiClick() {
  if (!hasRows()) return;
  TF_Admin_Modi& d = forms::get<TF_Admin_Modi>();
  // The dialog learns which operator to edit from editId, so it is set before the dialog is shown.
  d.editId = currentValue("id").toLongLong();
  windowing::runModal(d);
}

void TF_Admin::btnDelClick() {
  if (!hasRows()) return;
  const QString sn = currentText("a_sn");
  // Checked before the question, so the user is not asked to confirm a refused deletion. No result
  // is used here, so a refusal has to arrive as an exception.
  operators::checkOperatorDeletable(dm().db(), sn, currentActor());
  if (!msg::ask(QStringLiteral("您确定要删除当前操作员吗！"))) return;
  operators::deleteOperator(dm().db(), sn);
  reopen();
}

void TF_Admin::copyClick() {
  if (!hasRows()) return;
  // The operator is read at copy time; paste works from this buffer, not from the row selected
  // later.
  buffer_ = operators::copyOperator(dm().db(), currentText("a_sn"));
  copyFlag_ = true;
  miPaste->setEnabled(true);
}

void TF_Admin::pasteClick() {
  if (!copyFlag_) return;
  // Paste returns the number of the new operator. The list has to be reopened before focusRow can
  // find that row.
  const QString sn = operators::pasteOperator(dm().db(), buffer_, currentActor());
  reopen();
  focusRow("a_sn", sn);
}
