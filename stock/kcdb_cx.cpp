/*
 * Adds a receiving warehouse to the shared stock search dialog.
 */
#include "stock/kcdb_cx.h"

#include <QFormLayout>

#include "core/state/state.h"
#include "platform/ui/codecombo.h"
#include "stock/warehouses.h"

TF_Kcdb_Cx::TF_Kcdb_Cx(QWidget* parent)
    : StockSearchDialog(QStringLiteral("库存调拨高级查询"), QStringLiteral("调出仓库："), parent) {
  comCk2 = new CodeCombo;
  // Row 1 puts it directly below the first field.
  fields()->insertRow(1, QStringLiteral("调入仓库："), comCk2);
}

void TF_Kcdb_Cx::FormActivate() {
  StockSearchDialog::FormActivate();
  stock::fillStockWarehouses(comCk2, QStringLiteral("所有仓库"));
}

void TF_Kcdb_Cx::btnOkClick() {
  // The caller clears this mark beforehand, so "1" means OK was pressed.
  state::formParam = QStringLiteral("1");
  accept();
}
