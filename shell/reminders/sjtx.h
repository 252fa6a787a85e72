#pragma once
#include <QDate>
#include <functional>

#include "coreui/lists/listscreen.h"
#include "core/state/dates.h"

namespace report {
class Report;
}
namespace grid {
class GridView;
}
class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabBar;
class QToolButton;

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

// The receivables tab of "今日事件提醒": customers whose latest ledger row
// shows a debt, for all customers or the one picked in its picker panel.
class TF_SjtxSk : public lists::ListScreen {
  Q_OBJECT
 public:
  explicit TF_SjtxSk(QWidget* parent = nullptr);
  void search();
  void btnExportClick();

  // The picker panel: shown filtered by the typed text, or unfiltered.
  void showPicker(const QString& filter);
  void hidePicker();
  bool pickerShown() const;
  // "确定(F5)" or a double click: the customer at the picker's focus.
  void pickCustomer();
  // "查询全部客户": no customer, every debt.
  void allCustomers();

  // Runs after every search with the row count.
  std::function<void(int)> onSearched;
  std::function<void()> onClose;
  QLineEdit* tKh;
  QToolButton* btnKh;
  QPushButton* btnQuery;
  QFrame* picker;
  QCheckBox* cbAll;
  grid::GridView* khGrid;
  QPushButton *btnPick, *btnPickExit;
  QString customerSn;  // the picked customer; empty: none

 private:
  QStringList pickerCodes_;  // kh_sn of the picker's rows, in model order
  QStringList pickerNames_;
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

  QDate today = dates::currentDate();
  // The preview; tests take the report instead.
  std::function<void(report::Report&)> showReport;
  QDateEdit* date1;
  QDateEdit* date2;
  QCheckBox* cbNoPopup;
  QTabBar* tabs;
  TF_SjtxKc* stockTab;
  TF_SjtxSk* debtTab;
  QToolButton* btnPeriod;
  QMenu* periodMenu;
  // The footer counts: "N 条" or empty.
  QLabel *lblGoods, *lblStock, *lblDebt;

  enum Tab { RemindersTab = 0, StockTab = 1, DebtTab = 2 };
  // Choosing a tab, as a click on it does: the tab's list is searched afresh.
  void tabChanged(int index);
  // Only shows the tab's page.
  void showPage(int index);
  // One item of the period menu; it acts only on the reminder tab.
  void periodChosen(int item);

  void searchKey() override;
  void confirmKey() override;
  void closeKey() override;

 protected:
  void done(int r) override;

 private:
  QWidget* top_;
  QWidget* footer_;
};
