#pragma once
#include "stock/stocksearch.h"

class QCheckBox;

// The advanced search of the loss or overflow query: warehouse, handler and
// "only the stocktake's". The caller names the kind (0 loss, 1 overflow, as
// its kind list) before showing; OK marks the choice with state::formParam
// "1". The tick stays from one showing to the next.
class TF_Bsby_Cx : public StockSearchDialog {
  Q_OBJECT
 public:
  explicit TF_Bsby_Cx(QWidget* parent = nullptr);

  void setKind(int kind) { kind_ = kind; }
  void FormActivate() override;
  void btnOkClick() override;
  // "1" while only the stocktake's are asked for, else "0".
  QString stocktakeOnly() const;

  QCheckBox* chkPd;

 private:
  int kind_ = 0;
};
