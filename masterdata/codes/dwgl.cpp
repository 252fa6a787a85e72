/*
 * Lists the rows of qmx_dw and lets the user delete one or pick one by name. A pick travels
 * through result_: choose() empties it, runs the dialog modally and returns what btnOKClick()
 * stored.
 */
#include "masterdata/codes/dwgl.h"

#include "core/datamodule/datamodule.h"
#include "masterdata/codes/dwgl_add.h"
#include "masterdata/codes/rules/smalllists.h"
#include "platform/base/messages.h"
#include "platform/ui/forms.h"
#include "platform/ui/windowing.h"

TF_Dwgl::TF_Dwgl(QWidget* parent) : ListScreen("TF_Dwgl", QStringLiteral("单位管理"), "Q_Dw", parent) {
  setColumns({{"dw_sn", QStringLiteral("编号")}, {"dw_name", QStringLiteral("单位名称")}});
  // No reload follows here, because TF_Dwgl_Add::save() reopens this list itself.
  addButton(QStringLiteral("增加"), [] { windowing::runModal(forms::get<TF_Dwgl_Add>()); });
  addButton(QStringLiteral("删除"), [this] { btnDelClick(); });
  addButton(QStringLiteral("确定"), [this] { btnOKClick(); });
  addButton(QStringLiteral("退出"), [this] { reject(); });
  setDoubleClick([this] { btnOKClick(); });
}

void TF_Dwgl::FormActivate() {
  result_.reset();
  openList("select * from qmx_dw order by id desc");
}

void TF_Dwgl::btnDelClick() {
  if (!hasRows()) return;
  if (!msg::ask(QStringLiteral("您确定要删除该单位信息吗！"))) return;
  smalllists::deleteUnit(dm().db(), currentText("dw_sn"));
  reopen();
}

void TF_Dwgl::btnOKClick() {
  // On an empty list result_ stays empty, so choose() returns nothing although the dialog is
  // accepted.
  if (hasRows()) result_ = currentText("dw_name");
  accept();
}

std::optional<QString> TF_Dwgl::choose() {
  TF_Dwgl& f = forms::get<TF_Dwgl>();
  f.result_.reset();
  windowing::runModal(f);
  return f.result_;
}
