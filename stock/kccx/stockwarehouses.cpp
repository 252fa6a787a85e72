#include "stock/kccx/stockwarehouses.h"

#include "core/datamodule/datamodule.h"
#include "core/db/dialect.h"
#include "core/state/state.h"
#include "stock/warehouses.h"

namespace kccx {

QString skuCheckCaller;

QStringList operatorWarehouses() {
  if (!stock::boundToWarehouses()) return {};
  QStringList out;
  for (const auto& r : dm().db().query("SELECT ck_sn FROM qmx_ckxx WHERE ck_asn LIKE ? ESCAPE '!' ORDER BY id",
                                       {db::sql::likeContaining(state::curOperatorSn)})
                           .rows)
    out << r[0].toString();
  // Bound to none: nothing at all, not every warehouse.
  if (out.isEmpty()) out << QString();
  return out;
}

}  // namespace kccx
