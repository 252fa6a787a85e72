#pragma once
#include "reports/rules/salespersonstats.h"
#include "reports/sales/spxstj_cx.h"

// "查询" of the salesperson statistics: warehouse, document kind (with
// "付款单") and customer; the salesperson is the screen's own combo.
class TF_Ywyxstj_Cx : public TF_Spxstj_Cx {
  Q_OBJECT
 public:
  explicit TF_Ywyxstj_Cx(QWidget* parent = nullptr);
  reports::SalespersonFilter salespersonFilter() const;
};
