#pragma once
#include <QDate>
#include <functional>

#include "coreui/lists/listscreen.h"

namespace report {
class Report;
}
class QCheckBox;
class QDateEdit;

// "今日事件提醒": the product reminders due in a period. Opened at start by
// the main window and from the help hub; the check box keeps the start-up
// pop-up off. `today` is injectable for tests.
class TF_Sjtx : public lists::ListScreen {
  Q_OBJECT
 public:
  explicit TF_Sjtx(QWidget* parent = nullptr);
  void FormActivate() override;

  void search();
  void btnAddClick();
  void btnModiClick();
  void btnDelClick();
  void btnExportClick();
  void btnPrintClick();
  // Stores the pop-up switch, as closing does.
  void storeSwitch();

  QDate today = QDate::currentDate();
  // The preview; tests take the report instead.
  std::function<void(report::Report&)> showReport;
  QDateEdit* date1;
  QDateEdit* date2;
  QCheckBox* cbNoPopup;

 protected:
  void done(int r) override;
};
