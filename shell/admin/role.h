#pragma once
#include "coreui/lists/listscreen.h"

// "角色管理": the roles, opened by administrators only.
class TF_Role : public lists::ListScreen {
  Q_OBJECT
 public:
  explicit TF_Role(QWidget* parent = nullptr);
  void FormActivate() override;

  void btnAddClick();
  void btnModiClick();
  void btnDelClick();
};
