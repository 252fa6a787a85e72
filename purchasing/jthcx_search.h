#pragma once
#include "coreui/stats/advancedsearch.h"

// "高级查询" of the purchase and return query, with its supplier picker.
class TF_Cgth_Zdth_Search : public stats::AdvancedSearch {
  Q_OBJECT
 public:
  explicit TF_Cgth_Zdth_Search(QWidget* parent = nullptr);

 protected:
  void openPartnerPicker(const QPoint& at) override;
};

class TF_Cgth_Zdth_Search_GhsSele : public stats::PartnerPicker {
  Q_OBJECT
 public:
  explicit TF_Cgth_Zdth_Search_GhsSele(QWidget* parent = nullptr);
};
