/*
 * Builds the shared cash voucher dialog for the cash-in kind.
 */
#include "till/cash/posxs_rk.h"

TF_Posxs_Rk::TF_Posxs_Rk(QWidget* parent) : CashVoucherDialog(till::CashKind::In, parent) {
  setObjectName("TF_Posxs_Rk");
}
