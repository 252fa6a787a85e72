#pragma once
#include <functional>
#include <map>

#include "core/db/database.h"
#include "platform/report/report.h"
#include "platform/ui/basedialog.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class QTabWidget;
class QTreeWidget;
namespace grid {
class GridView;
}
namespace stats {
class ChartPanel;
}

// "财务报表管理": the partners' open balances with their ledger rows, the
// operating statement of a period, the assets and liabilities on a day,
// and the income and expense charts.
class TF_Cwbb : public BaseDialog {
  Q_OBJECT
 public:
  explicit TF_Cwbb(QWidget* parent = nullptr);
  void FormActivate() override;
  void searchKey() override;

  void btnSearch1Click();  // balances
  void btnCxClick();       // the focused partner's rows
  void btnSearch2Click();  // operating statement
  void dispList();         // the focused line's rows
  void btnSearch3Click();  // assets and liabilities
  void showChart(int node);  // 0..3: the tree's nodes
  void btnSearch4Click();    // the monthly chart again
  void btnPrintClick();
  void btnDyClick();  // "打印明细"
  void btnExportClick();
  report::Report printout() const;
  report::Report detailPrintout() const;

  QTabWidget* cxPage;
  QLineEdit* tkey;
  grid::GridView* cxGrid11;
  grid::GridView* cxGrid12;
  QLabel* lblMx;
  QDateEdit* tdate11;
  QDateEdit* tdate12;
  QComboBox* comGl;
  QDateEdit* tdate21;
  QDateEdit* tdate22;
  grid::GridView* cxGrid21;
  grid::GridView* cxGrid22;
  QDateEdit* tdate31;
  QLabel* zcfzr;
  grid::GridView* cxGrid2;
  QTreeWidget* xmTreeView;
  QStackedWidget* charts;
  stats::ChartPanel* DBChart_Tjh;
  stats::ChartPanel* DBChart1;
  QSpinBox* nian1;
  QSpinBox* yue1;
  QSpinBox* nian2;
  QSpinBox* yue2;
  QRadioButton* rBar;
  QRadioButton* rLine;
  std::function<QString()> askExportPath;
  // How a report is shown: the preview unless a test looks at it instead.
  std::function<void(report::Report&)> showReport;

 protected:
  void done(int r) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  void load(grid::GridView* g, const db::Statement& s);
  void drawMonthly();
  QString currentText(grid::GridView* g, const QString& column) const;
  bool activating_ = false;
  int monthlyNode_ = 2;
  db::ResultSet monthlyRows_;
  std::map<const grid::GridView*, db::ResultSet> shown_;
  QWidget* bottom1_ = nullptr;
  QWidget* bottom2_ = nullptr;
};
