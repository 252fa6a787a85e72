#pragma once
#include "shell/backup/ztgl_add.h"

// "修改帐套": the focused set's name, remark and marks.
class TF_Ztgl_Modi : public TF_Ztgl_Add {
  Q_OBJECT
 public:
  explicit TF_Ztgl_Modi(QWidget* parent = nullptr);
  void FormActivate() override;
  void save() override;

 private:
  int id_ = -1;
};
