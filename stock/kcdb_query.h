#pragma once
#include <functional>
#include <utility>
#include <vector>

#include "coreui/stats/documentquery.h"
#include "platform/report/listreport.h"
#include "stock/rules/transfer_rules.h"

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
namespace grid {
class GridView;
}

// The query tab of audited stock documents, a page of its window: a
// period, a key and, in the colour x size view, a goods key; four views
// (单据表, 汇总表, 明细表, 颜色尺码) with the lower grids of the first two;
// the advanced search, the cancel of an audit, the document view, list
// prints and exports. A kind supplies its statements, columns, titles,
// search and cancel, and adds the views at the end of its constructor.
class StockQueryTab : public stats::DocumentQuery {
  Q_OBJECT
 public:
  // Caption, column.
  using Columns = std::vector<std::pair<QString, QString>>;
  // The grids a kind names columns for: the four views and the lower
  // grids of the first two.
  enum class List { Documents, Summary, Details, Cells, Lines, OfGoods };

  explicit StockQueryTab(QWidget* parent = nullptr);

  // Arriving on the tab: this month, 单据表, the query run.
  virtual void arrive();
  void setMode(stock::QueryMode m) { setCurrentView(int(m)); }
  stock::QueryMode mode() const { return stock::QueryMode(currentView()); }
  void btnSearch2Click() { search(); }
  void btn_CxClick();
  void btn_UnChkClick();
  void btn_ChaKanClick();
  void btn_PrinClick();
  void btn_ExportClick();
  // Esc and "退出" close the window.
  void closeKey() override;
  // The window's tab change arrives; showing the page searches nothing more.
  void FormActivate() override {}

  // What the window supplies: the document view and the list print.
  std::function<void(const QString& docNo)> viewDocument;
  std::function<void(const QString& title, const QList<report::ListColumn>& columns, const db::ResultSet& rows,
                     const QString& from, const QString& to)>
      printList;
  // The cancel right and the see-cost right, asked at arrival.
  bool canCancel = false, canPrint = false;
  // Columns shown only with the right to see cost prices.
  QStringList costColumns;

  QDateEdit *tdate1, *tdate2;
  QLineEdit *tkey3, *tgname3;
  QRadioButton *rDj = nullptr, *rHz = nullptr, *rMx = nullptr, *rYscm = nullptr;
  QPushButton *btnCancel, *btnPrint;
  // "高级查询" (a kind without an advanced search hides it) and the key's caption.
  QPushButton* btnAdvanced;
  QLabel* lblKey;
  // The document list with its lines, the detail and the cells views' grids.
  grid::GridView *upper = nullptr, *lower = nullptr, *details = nullptr, *cells = nullptr;

 protected:
  virtual db::Statement query(stock::QueryMode m, const stock::QueryFilter& f) const = 0;
  virtual db::Statement linesOf(const QString& docNo) const = 0;
  virtual db::Statement documentsOfGoods(const QString& goodsSn, const stock::QueryFilter& f) const = 0;
  virtual Columns columns(List l) const = 0;
  // A list's columns less those the operator may not see.
  Columns shownColumns(List l) const;
  // The list print's title of a view; empty: the view prints nothing.
  virtual QString listTitle(stock::QueryMode m) const = 0;
  // The view changed (before its query runs).
  virtual void modeChanged() {}
  // The advanced search; true when it was confirmed and the query runs again.
  virtual bool advancedSearch() = 0;
  virtual void cancelAudit(const QString& docNo) = 0;
  virtual stock::QueryFilter filter() const;
  // The four views over the kind's statements and columns; a kind calls
  // it once its columns are known.
  void addViews();
  // The captions of every grid again from the kind's columns.
  void applyCaptions();
  // The filter row, for a kind's further filters.
  QHBoxLayout* bar() const { return filterLayout(); }
};

// The query tab of audited transfers (库存调拨查询).
class TransferQueryTab : public StockQueryTab {
  Q_OBJECT
 public:
  explicit TransferQueryTab(QWidget* parent = nullptr);
  // The advanced search's codes; empty: any.
  QString filterOutWarehouse, filterInWarehouse, filterHandler;

 protected:
  db::Statement query(stock::QueryMode m, const stock::QueryFilter& f) const override;
  db::Statement linesOf(const QString& docNo) const override;
  db::Statement documentsOfGoods(const QString& goodsSn, const stock::QueryFilter& f) const override;
  Columns columns(List l) const override;
  QString listTitle(stock::QueryMode m) const override;
  void modeChanged() override;
  bool advancedSearch() override;
  void cancelAudit(const QString& docNo) override;
  stock::QueryFilter filter() const override;
};
