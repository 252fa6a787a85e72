#pragma once
#include "coreui/documents/lines/productpicker.h"

// The product picker of sales-side documents: the sale's lists (held
// stock, the customer's products), sale prices, the sales line editor and
// the sale's questions. Opened for the sale being entered or for a pending
// one (Opener::headerId); the opener's partner is the customer.
class TF_Spxs_Add : public ProductPicker {
  Q_OBJECT
 public:
  explicit TF_Spxs_Add(QWidget* parent = nullptr);

  void prepare();
  void FormActivate() { prepare(); }
  void btnSeleClick() override;

  // chkKh ("只显示当前客户的商品信息") is the picker's partner tick.
  QCheckBox* chkKh() const { return chkGhs; }

 protected:
  TF_Spxs_Add(const Config& config, QWidget* parent);
  LineEditor& lineEditor() override;
  GoodsList listStatement(bool byClass) const override;
  QString sortColumn(SortKey key, const GoodsList& list) const override;
  void showPrices() override;
  bool receivedAtOnce() const override;
  bool scratchEditable(int column) const override;
  QString adjustScratchTyped(int column, const QString& typed) override;
  // The pick: the repeat question (when asked), the zero-stock refusal,
  // then the editor in the kind's add mode.
  void pick(bool askRepeat);
};

// The gift picker: products marked as gifts held in the warehouse, picked
// into gift lines through the gift editor; no list choices, no repeat
// question, the picked lines corrected in the editor only.
class TF_Spxs_Add2 : public TF_Spxs_Add {
  Q_OBJECT
 public:
  explicit TF_Spxs_Add2(QWidget* parent = nullptr);

  void FormActivate() { prepare(); }
  void btnSeleClick() override;

 protected:
  LineEditor& lineEditor() override { return ProductPicker::lineEditor(); }
  GoodsList listStatement(bool byClass) const override;
  bool scratchEditable(int) const override { return false; }
};
