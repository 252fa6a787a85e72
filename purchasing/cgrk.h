#pragma once
#include "coreui/documents/sided/follower.h"
#include "coreui/documents/sided/sourcestockform.h"

// The stock-in (RK): goods that arrive against audited purchase receipts,
// with the query of audited stock-ins and the receipts awaiting goods.
class TF_Cgrk : public SourceStockForm {
  Q_OBJECT
 public:
  explicit TF_Cgrk(QWidget* parent = nullptr);
};

// The stock-in's words, rights and windows.
const Follower& stockInWindows();
