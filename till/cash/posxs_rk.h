#pragma once
#include "till/cash/cashvoucherdialog.h"

// "入款": the till's cash voucher of this kind.
class TF_Posxs_Rk : public CashVoucherDialog {
  Q_OBJECT
 public:
  explicit TF_Posxs_Rk(QWidget* parent = nullptr);
};
