#pragma once
#include "coreui/documents/lines/productpicker.h"

// The product picker of a stocktake (盘点商品添加): the goods with a stock
// row in the counted warehouse, each counted once through the count dialog;
// OK copies the counts into the entered or the pending count.
class TF_Kcpd_Add : public ProductPicker {
  Q_OBJECT
 public:
  explicit TF_Kcpd_Add(QWidget* parent = nullptr);

  void FormActivate() { prepare(); }
  void btnSeleClick() override;

 protected:
  GoodsList listStatement(bool byClass) const override;
  QString moveScratch() override;
  bool scratchEditable(int) const override { return false; }
};
