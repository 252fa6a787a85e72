#include "stock/kccx/stockwarehouses.h"

#include "core/datamodule/datamodule.h"
#include "coreui/stats/rules/conditions.h"
#include "stock/warehouses.h"

namespace kccx {

QString skuCheckCaller;

QStringList operatorWarehouses() {
  if (!stock::boundToWarehouses()) return {};
  QStringList out;
  for (const ComboItem& item : stats::warehouseItems(dm().db())) out << item.obj.comboS;
  // Bound to none: nothing at all, not every warehouse.
  if (out.isEmpty()) out << QString();
  return out;
}

}  // namespace kccx
