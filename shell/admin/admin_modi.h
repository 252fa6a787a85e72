#pragma once
#include "shell/admin/admin_add.h"

// "修改操作员": the operator list's focused operator; empty password boxes
// keep the stored password.
class TF_Admin_Modi : public TF_Admin_Add {
  Q_OBJECT
 public:
  explicit TF_Admin_Modi(QWidget* parent = nullptr);
  void FormActivate() override;
  void save() override;

  qint64 editId = -1;  // set by the list before showing
  QCheckBox* chkJy;
};
