#include "stock/warehouses.h"

#include <QComboBox>

#include "core/db/dialect.h"
#include "core/state/settings.h"
#include "core/state/state.h"
#include "coreui/combofill.h"

namespace stock {

bool boundToWarehouses() { return settings::csCgyh == QLatin1String("1") && !state::isAdminRole(); }

void fillStockWarehouses(QComboBox* combo, const QString& allCaption) {
  if (boundToWarehouses())
    fillCodeComboWhere(combo, QStringLiteral("qmx_ckxx"), QStringLiteral("ck_name"), QStringLiteral("ck_sn"),
                       QStringLiteral("id"),
                       {"where ck_asn like ? escape '!'", {db::sql::likeContaining(state::curOperatorSn)}}, {});
  else
    fillCodeCombo(combo, QStringLiteral("qmx_ckxx"), QStringLiteral("ck_name"), QStringLiteral("ck_sn"),
                  QStringLiteral("id"), allCaption);
  if (combo->count() > 0) combo->setCurrentIndex(0);
}

}  // namespace stock
