#pragma once
#include "members/hyyh_add.h"

// "优惠方式设置" for the method `editSn`; its kind stays.
class TF_Hyyh_Modi : public TF_Hyyh_Add {
  Q_OBJECT
 public:
  explicit TF_Hyyh_Modi(QWidget* parent = nullptr);
  void FormActivate() override;
  void save() override;

  QString editSn;
};
