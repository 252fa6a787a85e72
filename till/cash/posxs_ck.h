#pragma once
#include "till/cash/cashvoucherdialog.h"

// "出款": the till's cash voucher of this kind.
class TF_Posxs_Ck : public CashVoucherDialog {
  Q_OBJECT
 public:
  explicit TF_Posxs_Ck(QWidget* parent = nullptr);
};
