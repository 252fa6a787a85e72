#pragma once
#include "platform/ui/basedialog.h"
#include "reports/rules/purchasestats.h"

class PartnerPanel;
class QComboBox;
class QLineEdit;

// "查找" of the purchase statistics: warehouse, handler, document kind and
// supplier. Typing in the supplier box shows the supplier list filtered;
// its pick is the supplier, else the typed text is a part of one.
class TF_Spcgtj_Cx : public BaseDialog {
  Q_OBJECT
 public:
  // withPayments: the buyer statistics' kind list ends with "付款单".
  explicit TF_Spcgtj_Cx(QWidget* parent = nullptr, bool withPayments = false);
  void FormActivate() override;
  void confirmKey() override;
  // Esc hides the supplier list before it closes the dialog.
  void closeKey() override;

  bool confirmed() const { return confirmed_; }
  reports::PurchaseRowFilter chosen() const;

  QComboBox* comCk = nullptr;
  QComboBox* comUser = nullptr;
  QComboBox* comDj = nullptr;
  QLineEdit* tGhs = nullptr;
  PartnerPanel* suppliers = nullptr;

 private:
  bool confirmed_ = false;
  QString supplierSn_;
};

// The buyer statistics' "查找".
class TF_Ywycgtj_Cx : public TF_Spcgtj_Cx {
  Q_OBJECT
 public:
  explicit TF_Ywycgtj_Cx(QWidget* parent = nullptr);
};
