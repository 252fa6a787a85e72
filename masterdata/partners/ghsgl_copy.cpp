/*
 * Lists the customers that are not forbidden and turns the chosen one into a supplier. The list is
 * opened anew on activation; confirming copies by kh_sn, refreshes the supplier list if it is open
 * and closes the window.
 */
#include "masterdata/partners/ghsgl_copy.h"

#include <QPushButton>

#include "core/datamodule/datamodule.h"
#include "core/services/lookups.h"
#include "core/services/text.h"
#include "core/state/state.h"
#include "masterdata/partners/rules/partners.h"
#include "core/db/dialect.h"

TF_Ghsgl_Copy::TF_Ghsgl_Copy(QWidget* parent)
    : ListScreen("TF_Ghsgl_Copy", QStringLiteral("复制客户资料到供货商信息"), "Q_Khxx", parent) {
  setColumns({{"kh_name", QStringLiteral("客户名称")},
              {"kh_lxr", QStringLiteral("联系人")},
              {"kh_tele", QStringLiteral("联系电话")},
              {"kh_address", QStringLiteral("联系地址")},
              {"kt_name", QStringLiteral("客户类型")},
              {"z_name", QStringLiteral("所属地区")}});
  setQuickSearch(QStringLiteral("输入客户信息查找："), {"kh_jm", "kh_name", "kh_lxr", "kh_tele"},
                 [](const QString& t) { return sanitizeText(t); }, true);
  searchButton()->hide();
  addButton(QStringLiteral("确定(F5)"), [this] { btnOKClick(); });
  addButton(QStringLiteral("退出(Esc)"), [this] { closeKey(); });
  setDoubleClick([this] { btnOKClick(); });
}

void TF_Ghsgl_Copy::FormActivate() {
  QString sql = QStringLiteral("select a.* from qmx_khxx a where a.kh_forbid=0");
  db::Params params;
  // The condition and its parameter are added together, so the statement and params stay in step.
  // The alias must match the one in the from clause, and the order has to come after the
  // condition.
  if (listsBoundToWarehouses()) {
    sql += QStringLiteral(" and ") + ownWarehouses(dm().db(), QStringLiteral("a"));
    params << db::sql::listItemPattern(state::curOperatorSn);
  }
  openList(sql + QStringLiteral(" order by a.id"), params);
  quickSearch();
}

// With no rows this only closes the window. If the copy throws, accept() is not reached and the
// list stays open.
void TF_Ghsgl_Copy::btnOKClick() {
  if (hasRows()) {
    partners::copyCustomerToSupplier(dm().db(), currentText("kh_sn"));
    db::Dataset& suppliers = dm().dataset("Q_Ghsxx");
    if (suppliers.isActive()) suppliers.refresh();
  }
  accept();
}
