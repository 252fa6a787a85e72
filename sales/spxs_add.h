#pragma once
#include "purchasing/cgjh_add.h"

// The product picker of sales-side documents: the receipt's picker with
// the sale's lists (held stock, the customer's products), sale prices,
// the sales line editor and the sale's questions. Opened for the sale
// being entered or for a pending one (Opener::headerId); the opener's
// partner is the customer. A customer return's picker derives from it
// with its own kind, editor, lists and close question.
class TF_Spxs_Add : public TF_Cgjh_Add {
  Q_OBJECT
 public:
  explicit TF_Spxs_Add(QWidget* parent = nullptr);

  void prepare();
  void FormActivate() { prepare(); }
  void btnSeleClick() override;

  // chkKh ("只显示当前客户的商品信息") is the receipt's supplier tick.
  QCheckBox* chkKh() const { return chkGhs; }
  // "商品数：" and the count of the products the shown list lists.
  QLabel* productCount = nullptr;

 protected:
  QString documentPrefix() const override { return QStringLiteral("XS"); }
  QString modeStem() const override { return QStringLiteral("spxs"); }
  TF_Cgjh_Sele& lineEditor() override;
  GoodsList listStatement(bool byClass) const override;
  QString sortColumn(SortKey key, const GoodsList& list) const override;
  bool receivedAtOnce() const override;
  bool scratchEditable(int column) const override;
  QString adjustScratchTyped(int column, const QString& typed) override;
  QString closeQuestion() const override { return QStringLiteral("所选商品还未保存，是否保存？"); }
  // Whether the product is on the scratch list or the document already.
  bool alreadyPicked(const QString& goods) const;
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

  void prepare();
  void FormActivate() { prepare(); }
  void btnSeleClick() override;

 protected:
  TF_Cgjh_Sele& lineEditor() override;
  GoodsList listStatement(bool byClass) const override;
  bool scratchEditable(int) const override { return false; }
};
