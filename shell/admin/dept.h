#pragma once
#include <optional>

#include "coreui/lists/listscreen.h"

class QComboBox;

// "部门管理": the departments. An expense or income dialog (openerTag
// "fyjsr_add", "fyjsr_add1") reaches it through its department list's
// item "添加新部门..." (bindDeptCombo); the list comes back refilled with
// the chosen department selected.
class TF_Dept : public lists::ListScreen {
  Q_OBJECT
 public:
  explicit TF_Dept(QWidget* parent = nullptr);
  void FormActivate() override;

  void btnAddClick();
  void btnModiClick();
  void btnDelClick();
  void btnOKClick();

  // Shows the list; the chosen department's name, nothing when closed
  // without a choice or for an opener that is no expense dialog.
  static std::optional<QString> choose();
  // Fills the opener's list with every department and the action item,
  // selecting the department of that name.
  static void refillDeptCombo(QComboBox* comDept, const QString& selectName = {});
  // Fills the list and makes its action item open the department list
  // with openerTag set to the opener's tag.
  static void bindDeptCombo(QComboBox* comDept, const QString& openerTag);
};
