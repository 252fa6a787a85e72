#pragma once
#include "coreui/lists/listscreen.h"

// "帐套管理": the account-set catalogue. It opens the catalogue's own
// connection while it is shown; the main connection stays open throughout,
// so the backup and mail timers never meet a closed database.
class TF_Ztgl : public lists::ListScreen {
  Q_OBJECT
 public:
  explicit TF_Ztgl(QWidget* parent = nullptr);
  void FormActivate() override;

  void btnAddClick();
  void btnModiClick();
  void btnDelClick();
  void miBackupClick();
  void miRestoreClick();
  void setDefaultZT();
  int currentId() const { return currentValue("id").toInt(); }

 protected:
  void done(int r) override;
};
