#pragma once
#include "shell/admin/user_add.h"

// "修改员工": the focused employee of the list or the picker.
class TF_User_Modi : public TF_User_Add {
  Q_OBJECT
 public:
  explicit TF_User_Modi(QWidget* parent = nullptr);
  void FormActivate() override;
  void save() override;

  qint64 editId = -1;  // set by the opener before showing
};
