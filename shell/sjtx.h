#pragma once
#include <QDate>
#include <functional>

#include "coreui/lists/listscreen.h"

namespace report {
class Report;
}
class QCheckBox;
class QComboBox;
class QDateEdit;
class QTabBar;

// The stock-alarm tab of "今日事件提醒": products below their floor stock in
// the chosen warehouse. Lives inside TF_Sjtx as a plain widget.
class TF_SjtxKc : public lists::ListScreen {
  Q_OBJECT
 public:
  explicit TF_SjtxKc(QWidget* parent = nullptr);
  // Refills the warehouse list under the operator's binding, selects the
  // first item, clears the keyword and searches.
  void refill();
  void search();
  void btnExportClick();
  void btnPrintClick();

  std::function<void(report::Report&)> showReport;
  std::function<void()> onClose;
  QComboBox* comCk;

 private:
  bool loading_ = false;
};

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
  QTabBar* tabs;
  TF_SjtxKc* stockTab;
  // Shows tab 0 (reminders) or 1 (stock alarm).
  void showTab(int index);

 protected:
  void done(int r) override;
};
