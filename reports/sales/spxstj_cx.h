#pragma once
#include "reports/rules/salesstats.h"
#include "reports/sales/filterdialog.h"

// "过滤" of the goods sales statistics: warehouse, document kind,
// salesperson and customer of tab 1's rows; the customer is the one picked.
class TF_Spxstj_Cx : public PartnerFilterDialog {
  Q_OBJECT
 public:
  explicit TF_Spxstj_Cx(QWidget* parent = nullptr);
  reports::SaleRowFilter chosen() const;

  QLineEdit* const tKh = partnerBox;
  PartnerPanel* const customers = partners;

 protected:
  explicit TF_Spxstj_Cx(const Config& config, QWidget* parent);
};
