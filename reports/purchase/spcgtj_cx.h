#pragma once
#include "reports/rules/purchasestats.h"
#include "reports/sales/filterdialog.h"

// "查找" of the purchase statistics: warehouse, handler, document kind and
// supplier; the supplier is the one picked, else a part of one typed.
class TF_Spcgtj_Cx : public PartnerFilterDialog {
  Q_OBJECT
 public:
  explicit TF_Spcgtj_Cx(QWidget* parent = nullptr);
  reports::PurchaseRowFilter chosen() const;

  QLineEdit* const tGhs = partnerBox;
  PartnerPanel* const suppliers = partners;

 protected:
  // withPayments: the kind list ends with "付款单".
  TF_Spcgtj_Cx(const QString& objectName, bool withPayments, QWidget* parent);
};

// The buyer statistics' "查找".
class TF_Ywycgtj_Cx : public TF_Spcgtj_Cx {
  Q_OBJECT
 public:
  explicit TF_Ywycgtj_Cx(QWidget* parent = nullptr);
};
