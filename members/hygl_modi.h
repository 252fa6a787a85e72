#pragma once
#include "members/hygl_add.h"

// "修改会员信息": the member `editSn` (never the walk-in member); points,
// stored value, card number and join date are shown, not changed.
class TF_Hygl_Modi : public TF_Hygl_Add {
  Q_OBJECT
 public:
  explicit TF_Hygl_Modi(QWidget* parent = nullptr);
  void FormActivate() override;
  bool btnOKClick() override;

  QString editSn;
};
