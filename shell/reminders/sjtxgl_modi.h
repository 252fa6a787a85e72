#pragma once
#include "shell/reminders/sjtxgl_add.h"

// "修改商品提醒": rewrites the reminder `reminderId`, keeping its product
// unless another one is chosen, and its added day.
class TF_Sjtxgl_Modi : public TF_Sjtxgl_Add {
  Q_OBJECT
 public:
  explicit TF_Sjtxgl_Modi(QWidget* parent = nullptr);
  void FormActivate() override;
  void btnOKClick() override;

  int reminderId = 0;
};
