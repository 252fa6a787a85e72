/*
 * Shows the brand list and wires its buttons: adding opens a modal dialog that stores the brand
 * itself, deleting asks first, then removes the row and reloads.
 */
#include "masterdata/codes/ppcs.h"

#include "core/datamodule/datamodule.h"
#include "masterdata/codes/ppcs_add.h"
#include "masterdata/codes/rules/smalllists.h"
#include "platform/base/messages.h"
#include "platform/ui/forms.h"
#include "platform/ui/windowing.h"

TF_Ppcs::TF_Ppcs(QWidget* parent) : ListScreen("TF_Ppcs", QStringLiteral("品牌厂商"), "Q_Ppcs", parent) {
  setColumns({{"pp_name", QStringLiteral("品牌厂商")}});
  addButton(QStringLiteral("增加"), [] { windowing::runModal(forms::get<TF_Ppcs_Add>()); });
  addButton(QStringLiteral("删除"), [this] { btnDelClick(); });
  addButton(QStringLiteral("退出"), [this] { reject(); });
}

// The default brand is filtered out in the query, so it cannot become the current row that
// btnDelClick deletes.
void TF_Ppcs::FormActivate() { openList("select * from qmx_ppcs where pp_sn <> '100001' order by id"); }

void TF_Ppcs::btnDelClick() {
  if (!hasRows()) return;
  if (!msg::ask(QStringLiteral("您确定要删除该品牌吗！"))) return;
  smalllists::deleteBrand(dm().db(), currentText("pp_sn"));
  reopen();
}
