#pragma once
#include <functional>

#include <QTabBar>

#include "core/db/database.h"
#include "coreui/stats/statsscreen.h"
#include "stock/rules/kccx_query.h"

class CodeCombo;
class QCheckBox;
class QDateEdit;
class QFrame;
class QLineEdit;
class QMenu;
class QPushButton;
class QTreeWidget;
namespace grid {
class GridView;
}
namespace report {
class Report;
}

// The stock query: what is in stock per goods, at the end of a past day, and
// per colour and size, with the check, the cost edit and the details. Four
// views of the statistics frame, each with its own filter row; the third,
// the product browser, is a page of its own filtered in place.
class TF_Kccx : public stats::StatsScreen {
  Q_OBJECT
 public:
  explicit TF_Kccx(QWidget* parent = nullptr);

  void FormActivate() override;
  // First tab.
  void btnCx1Click();
  void btn_AllClick();
  void btn_CzClick();
  void btn_CkmxClick();
  void btnKchdClick();
  void btn_XgjjClick();
  void btn_ExportClick();
  void btn_PrinClick();  // report/kccx.fr3
  // The first list's right-click items.
  void fillStockPopup(QMenu& menu);
  void copyGoodsName();
  void copyGoodsCode();
  // Second tab.
  void btnSearch1Click();
  void btnExport1Click();
  // Third tab: the product browser.
  void setGoodsValue();
  void DBTreeView1Click();
  void filterGoods();
  void goodsFilter();  // typed in tbm
  void tlbKeyUp();     // typed in tlb: finds a class
  // Fourth tab.
  void btnCx4Click();
  void btnDphdClick();
  void btn_Export4Click();
  void btn_Prin4Click();  // report/kcspmxb.fr3
  // Class picker.
  void showClassPicker(QLineEdit* field);
  void btnOk2Click();
  void btnExit2Click();
  void searchKey() override;

  // The search dialog's conditions for the next run of the first tab.
  struct SearchConditions {
    QString supplierSn, comparison;
    double threshold = 0;
  };
  void setSearchConditions(const SearchConditions& c);

  enum ViewIndex { StockView = 0, HistoryView = 1, BrowserView = 2, CellView = 3 };
  // The frame's view tabs.
  QTabBar* tabs = nullptr;
  // First tab.
  CodeCombo* comCk = nullptr;
  QLineEdit* tkey = nullptr;
  QLineEdit* tsplb = nullptr;
  QCheckBox* chk0 = nullptr;
  QCheckBox* chkJy = nullptr;
  grid::GridView* cxGrid1 = nullptr;
  QPushButton* btnKchd = nullptr;
  QPushButton* btnXgjj = nullptr;
  QPushButton* btnCkmx = nullptr;
  QPushButton* btnPrin = nullptr;
  QPushButton* btnPrin4 = nullptr;
  // Second tab.
  CodeCombo* comCk2 = nullptr;
  QDateEdit* tdate = nullptr;
  QLineEdit* tName = nullptr;
  QLineEdit* tsplb2 = nullptr;
  grid::GridView* cxGrid2 = nullptr;
  // Third tab.
  QLineEdit* tbm = nullptr;
  QLineEdit* tlb = nullptr;
  QCheckBox* chkDisp = nullptr;
  QTreeWidget* goodsTree = nullptr;
  grid::GridView* cxGrid3 = nullptr;
  // Fourth tab.
  CodeCombo* comCk4 = nullptr;
  CodeCombo* comColor = nullptr;
  CodeCombo* comCm = nullptr;
  QLineEdit* tkey4 = nullptr;
  QLineEdit* tsplb4 = nullptr;
  QCheckBox* chk04 = nullptr;
  grid::GridView* cxGrid4 = nullptr;
  QPushButton* btnDphd = nullptr;
  // Class picker.
  QFrame* classPanel = nullptr;
  QTreeWidget* classTree = nullptr;

  const db::ResultSet& stockList() const { return mainRows(StockView); }
  const db::ResultSet& cellList() const { return mainRows(CellView); }
  const db::ResultSet& goodsList() const { return list3_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void prepare() override;

 private:
  QString classCodeOf(const QLineEdit* field) const;
  // Runs a view's query, showing it first when another one is shown.
  void searchView(int view);
  void refreshBrowser();
  void applyRights();
  void printList(const QString& file, const QString& dataSet, const db::ResultSet& rows, grid::GridView* g,
                 const QString& warehouse);
  db::Statement stockStatement();
  db::Statement historyStatement();
  db::Statement cellStatement();
  void stockSearched();
  void historySearched();
  void cellSearched();

  db::ResultSet list3_;
  kccx::StockFilter lastStock_;
  QString browseClass_;
  SearchConditions search_{};
  bool searchPending_ = false;  // the dialog's conditions apply to one run
  bool filling_ = false;        // the form itself is changing its controls
  QLineEdit* pickerFor_ = nullptr;
  // Class code per class field, set by the picker.
  QString class1_, class2_, class4_;
  QString sortColumn_;
  bool sortDescending_ = false;
};
