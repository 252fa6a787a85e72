#pragma once
#include "coreui/lists/listscreen.h"

// "复制客户资料到供货商信息": the customers that are not forbidden, one of
// which becomes a new supplier.
class TF_Ghsgl_Copy : public lists::ListScreen {
  Q_OBJECT
 public:
  explicit TF_Ghsgl_Copy(QWidget* parent = nullptr);
  void FormActivate() override;
  void btnOKClick();
  void confirmKey() override { btnOKClick(); }
};
