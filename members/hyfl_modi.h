#pragma once
#include "members/hyfl_add.h"

// "修改会员等级": the level `editSn` (never the base level "100001").
class TF_Hyfl_Modi : public TF_Hyfl_Add {
  Q_OBJECT
 public:
  explicit TF_Hyfl_Modi(QWidget* parent = nullptr);
  void FormActivate() override;
  void save() override;

  QString editSn;
};
