#pragma once
#include "coreui/lists/listscreen.h"

// "现金银行期初建账": the cash and bank accounts with their opening amounts.
class TF_Yhzh : public lists::ListScreen {
  Q_OBJECT
 public:
  explicit TF_Yhzh(QWidget* parent = nullptr);
  void FormActivate() override;

  void btnAddClick();
  void btnModiClick();
  void btnQcjzClick();
};
