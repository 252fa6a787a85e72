#pragma once
#include "coreui/documents/lines/productpicker.h"

// The product picker of a transfer: the goods that have a stock row in the
// sending warehouse (whatever its quantity), priced by the shop's transfer
// price basis, picked through the transfer's colour x size dialog; the same
// goods may be picked more than once, each pick a line of its own.
class TF_Kcdb_Add : public ProductPicker {
  Q_OBJECT
 public:
  explicit TF_Kcdb_Add(QWidget* parent = nullptr);

  void FormActivate() { prepare(); }
  void btnSeleClick() override;

 protected:
  GoodsList listStatement(bool byClass) const override;
  void showPrices() override;
};
