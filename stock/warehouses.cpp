/*
 * Fills a stock window's warehouse combo either from the operator's own warehouses or from the
 * whole table.
 */
#include "stock/warehouses.h"

#include <QComboBox>

#include "core/datamodule/datamodule.h"
#include "coreui/combofill.h"
#include "coreui/stats/rules/conditions.h"
#include "platform/ui/combobox.h"

namespace stock {

bool boundToWarehouses() { return stats::operatorBound(); }

void fillStockWarehouses(QComboBox* combo, const QString& allCaption) {
  // The bound branch drops allCaption, so such an operator gets no entry standing for all
  // warehouses.
  if (boundToWarehouses())
    fillCombo(combo, stats::warehouseItems(dm().db()));
  else
    fillCodeCombo(combo, QStringLiteral("qmx_ckxx"), QStringLiteral("ck_name"), QStringLiteral("ck_sn"),
                  QStringLiteral("id"), allCaption);
  if (combo->count() > 0) combo->setCurrentIndex(0);
}

}  // namespace stock
