#pragma once
#include "coreui/lists/listscreen.h"

// "品牌厂商": the brands the product dialogs offer (the default brand is
// not listed here).
class TF_Ppcs : public lists::ListScreen {
  Q_OBJECT
 public:
  explicit TF_Ppcs(QWidget* parent = nullptr);
  void FormActivate() override;
  void btnDelClick();
};
