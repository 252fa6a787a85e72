#pragma once
#include "shell/backup/ztgl_backup.h"

// "从备份文件恢复帐套数据": replaces the focused set's rows with a checked
// backup; never the set in use (the backup screen restores that one).
class TF_Ztgl_Restore : public TF_Ztgl_BackUp {
  Q_OBJECT
 public:
  explicit TF_Ztgl_Restore(QWidget* parent = nullptr);
  void save() override;
  void choosePath() override;
};
