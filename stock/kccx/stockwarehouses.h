#pragma once
#include <QString>
#include <QStringList>

namespace kccx {

// The warehouses "所有仓库" stands for: those the operator is bound to, or
// an empty list when operators are not bound (every warehouse).
QStringList operatorWarehouses();

// Who opened the single-product check: "kccx_hd" or "kccx"; empty otherwise.
extern QString skuCheckCaller;

}  // namespace kccx
