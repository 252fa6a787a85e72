#pragma once
#include <optional>

#include "coreui/lists/listscreen.h"

// "单位管理": the units the product dialogs offer.
class TF_Dwgl : public lists::ListScreen {
  Q_OBJECT
 public:
  explicit TF_Dwgl(QWidget* parent = nullptr);
  void FormActivate() override;
  void btnDelClick();
  void btnOKClick();
  // Shows the list; the unit chosen with "确定" or a double-click, nothing
  // when closed otherwise. The opener refills its unit list with it.
  static std::optional<QString> choose();
};
