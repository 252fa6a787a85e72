#pragma once
#include <QString>

class QComboBox;

namespace stock {

// Operators bound to warehouses (csCgyh "1", any role but the
// administrator's) see only their own warehouses.
bool boundToWarehouses();
// The warehouse list of a stock window: the operator's own warehouses when
// bound, else every warehouse after `allCaption` (code "-1") when one is
// given; the first item selected.
void fillStockWarehouses(QComboBox* combo, const QString& allCaption);

}  // namespace stock
