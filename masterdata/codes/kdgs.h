#pragma once
#include <functional>
#include <optional>

#include "coreui/lists/listscreen.h"

namespace report {
class Designer;
}

// "快递公司管理": the express companies and their waybill layouts
// report/kd<code>.fr3.
class TF_Kdgs : public lists::ListScreen {
  Q_OBJECT
 public:
  explicit TF_Kdgs(QWidget* parent = nullptr);
  void FormActivate() override;
  void btnAddClick();
  void btnModiClick();
  void btnDelClick();
  void btnOKClick();
  void btnDesignClick();
  // Shows the list; the company chosen with "确定" (its code), nothing
  // otherwise. The waybill selection refills its list with it.
  static std::optional<QString> choose();

  // The designer on the company's layout; by default shown modally.
  std::function<void(report::Designer&)> showDesigner;
};
