/*
 * Sets up the shared cash voucher dialog for the Out kind.
 */
#include "till/cash/posxs_ck.h"

TF_Posxs_Ck::TF_Posxs_Ck(QWidget* parent) : CashVoucherDialog(till::CashKind::Out, parent) {
  setObjectName("TF_Posxs_Ck");
}
