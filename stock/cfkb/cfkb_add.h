#pragma once
#include "coreui/documents/lines/productpicker.h"

class QComboBox;

// The product picker of a split (the goods it makes): every enabled goods
// but the split one, with its stock over all warehouses, most bought first,
// picked through the split's colour x size dialog; the same goods may be
// picked more than once, each pick a line of its own.
class TF_Cfkb_Add : public ProductPicker {
  Q_OBJECT
 public:
  explicit TF_Cfkb_Add(QWidget* parent = nullptr);

  // `headerGoods`: the document's own goods, never offered.
  void prepare(const QString& headerGoods);
  void btnSeleClick() override;

 protected:
  TF_Cfkb_Add(QWidget* parent, const QString& prefix);
  GoodsList listStatement(bool byClass) const override;
  const QString& headerGoods() const { return headerGoods_; }

 private:
  QString headerGoods_;
};

// The component picker of a bundle: the goods with a stock row in the
// warehouse chosen here (出库仓库), by code, priced at their cost there; a
// pending bundle's cost follows the components confirmed into it.
class TF_Cfkb_Add2 : public TF_Cfkb_Add {
  Q_OBJECT
 public:
  explicit TF_Cfkb_Add2(QWidget* parent = nullptr);

  void prepare(const QString& headerGoods);
  void comCkPropertiesChange();

  QComboBox* comCk;

 protected:
  GoodsList listStatement(bool byClass) const override;
  QString sortColumn(SortKey key, const GoodsList& list) const override;
  QString moveScratch() override;
};
