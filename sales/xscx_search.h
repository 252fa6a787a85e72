#pragma once
#include "coreui/stats/advancedsearch.h"

// "高级查询" of the sales and returns query, with its customer chooser.
class TF_Xsth_Search : public stats::AdvancedSearch {
  Q_OBJECT
 public:
  explicit TF_Xsth_Search(QWidget* parent = nullptr);

 protected:
  void openPartnerPicker(const QPoint& at) override;
};

class TF_Xsth_Search_KhSele : public stats::PartnerPicker {
  Q_OBJECT
 public:
  explicit TF_Xsth_Search_KhSele(QWidget* parent = nullptr);
};
