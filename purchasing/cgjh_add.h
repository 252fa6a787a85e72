#pragma once
#include "coreui/documents/lines/productpicker.h"

// The product picker of a purchase receipt: products listed (all, held in
// the receipt's warehouse, bought from its supplier, or by class), new
// products added on the spot.
class TF_Cgjh_Add : public ProductPicker {
  Q_OBJECT
 public:
  explicit TF_Cgjh_Add(QWidget* parent = nullptr);

 protected:
  GoodsList listStatement(bool byClass) const override;
};
