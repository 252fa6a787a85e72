#pragma once
#include "purchasing/cgjh_add.h"

// The product picker of a loss or overflow: the goods with a stock row in
// the document's warehouse, picked through the loss/overflow dialog (each
// pick a line of its own); on OK every picked line takes the warehouse's
// average cost of its goods, read at that moment, as its price.
class TF_Bsby_Add : public TF_Cgjh_Add {
  Q_OBJECT
 public:
  explicit TF_Bsby_Add(QWidget* parent = nullptr);

  // "BS" loss or "BY" overflow: the lines' tables and the captions.
  void setKind(const QString& prefix);
  void prepare();
  void FormActivate() { prepare(); }
  void btnSeleClick() override;

 protected:
  QString documentPrefix() const override { return kind_; }
  QString modeStem() const override { return QStringLiteral("bsby"); }
  TF_Cgjh_Sele& lineEditor() override;
  GoodsList listStatement(bool byClass) const override;
  QString sortColumn(SortKey key, const GoodsList& list) const override;
  QString moveScratch() override;
  bool receivedAtOnce() const override { return false; }
  bool scratchEditable(int) const override { return false; }
  QString closeQuestion() const override { return QStringLiteral("所选商品还未保存，是否保存？"); }

 private:
  QString kind_ = QStringLiteral("BS");
};
