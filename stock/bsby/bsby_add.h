#pragma once
#include "coreui/documents/lines/productpicker.h"

// The product picker of a loss or overflow: the goods with a stock row in
// the document's warehouse, picked through the loss/overflow dialog (each
// pick a line of its own); on OK every picked line takes the warehouse's
// average cost of its goods, read at that moment, as its price.
class TF_Bsby_Add : public ProductPicker {
  Q_OBJECT
 public:
  explicit TF_Bsby_Add(QWidget* parent = nullptr);

  // "BS" loss or "BY" overflow: the lines' tables and the captions.
  void setKind(const QString& prefix);
  void FormActivate() { prepare(); }
  void btnSeleClick() override;

 protected:
  LineEditor& lineEditor() override;
  GoodsList listStatement(bool byClass) const override;
  QString sortColumn(SortKey key, const GoodsList& list) const override;
  QString moveScratch() override;
  bool receivedAtOnce() const override { return false; }
  bool scratchEditable(int) const override { return false; }
};
