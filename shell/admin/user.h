#pragma once
#include "coreui/lists/listscreen.h"

class QAction;

// "员工信息": the employees, on the employee query the picker shares.
class TF_User : public lists::ListScreen {
  Q_OBJECT
 public:
  explicit TF_User(QWidget* parent = nullptr);
  void FormActivate() override;

  void btnAddClick();
  void btnModiClick();
  void btnDelClick();
  void btnSearchClick();
  void btnAllClick();
  void btnPrintClick();
  void disableToggled(bool on);
  // The advanced search: rows matching any of the given texts; all empty
  // shows every row.
  void applySearch(const QString& name, const QString& duty, const QString& tele, const QString& address);

  static QList<report::ListColumn> reportColumns();

  QAction* miDisable;
};
