#pragma once
#include "coreui/documents/lines/productpicker.h"

// The loan goods picker: the product picker over the goods stocked in the
// loan's warehouse, each picked through the loan line editor (no repeat
// question, no stock test here), the scratch list moved into the loan
// being entered or into a pending one.
class TF_Khjhgl_Add : public ProductPicker {
  Q_OBJECT
 public:
  explicit TF_Khjhgl_Add(QWidget* parent = nullptr);

  void FormActivate() { prepare(); }
  void btnSeleClick() override;
  // Width of the "所选商品" group for a window of that width.
  static int selectedGroupWidth(int windowWidth);

 protected:
  void resizeEvent(QResizeEvent* e) override;
  GoodsList listStatement(bool byClass) const override;
  QString moveScratch() override;
};
