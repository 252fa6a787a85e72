#pragma once

// The list screens' "导入" buttons: each shows its wizard's one instance
// modally and returns true when that showing imported at least one row.
namespace importing {

bool showGoodsImport();
bool showCustomerImport();
bool showSupplierImport();

}  // namespace importing
