#include "masterdata/codes/dwgl.h"

#include "core/datamodule/datamodule.h"
#include "masterdata/codes/dwgl_add.h"
#include "masterdata/codes/rules/smalllists.h"
#include "platform/base/messages.h"
#include "platform/ui/forms.h"
#include "platform/ui/windowing.h"

TF_Dwgl::TF_Dwgl(QWidget* parent) : ListScreen("TF_Dwgl", QStringLiteral("单位管理"), "Q_Dw", parent) {
  setColumns({{"dw_sn", QStringLiteral("编号")}, {"dw_name", QStringLiteral("单位名称")}});
  addButton(QStringLiteral("增加"), [] { windowing::runModal(forms::get<TF_Dwgl_Add>()); });
  addButton(QStringLiteral("删除"), [this] { btnDelClick(); });
  addButton(QStringLiteral("确定"), [this] { btnOKClick(); });
  addButton(QStringLiteral("退出"), [this] { reject(); });
  setDoubleClick([this] { btnOKClick(); });
  setDeleteRule({.keyField = "dw_sn", .question = QStringLiteral("您确定要删除该单位信息吗！"),
                 .remove = smalllists::deleteUnit});
}

void TF_Dwgl::FormActivate() { openList("select * from qmx_dw order by id desc"); }

void TF_Dwgl::btnDelClick() { deleteCurrent(); }

void TF_Dwgl::btnOKClick() {
  if (hasRows()) pick(currentText("dw_name"));
  else accept();
}

std::optional<QString> TF_Dwgl::choose() { return forms::get<TF_Dwgl>().runPicker(); }
