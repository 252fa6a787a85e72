#pragma once
#include "coreui/documents/lines/productpicker.h"

class TF_Cgth_Sele;

// The product picker of a purchase return: the receipt's picker listing
// what the return's warehouse holds (all goods while returns at zero stock
// are allowed) and, by setting, only goods bought from the return's
// supplier; a product without stock cannot be picked while such returns
// are not allowed.
class TF_Cgth_Add : public ProductPicker {
  Q_OBJECT
 public:
  explicit TF_Cgth_Add(QWidget* parent = nullptr);

  void FormActivate() { prepare(); }
  void btnSeleClick() override;

 protected:
  GoodsList listStatement(bool byClass) const override;
};
