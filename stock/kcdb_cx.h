#pragma once
#include "stock/stocksearch.h"

// The advanced search of the transfer query: sending and receiving
// warehouse and handler. OK marks the choice with state::formParam "1".
class TF_Kcdb_Cx : public StockSearchDialog {
  Q_OBJECT
 public:
  explicit TF_Kcdb_Cx(QWidget* parent = nullptr);

  void FormActivate() override;
  void btnOkClick() override;

  CodeCombo* comCk2;
};
