#pragma once
#include <QWidget>
#include <functional>

#include "core/db/database.h"
#include "platform/report/listreport.h"
#include "stock/rules/transfer_rules.h"

class QDateEdit;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
namespace grid {
class GridView;
}

// The query tab of audited transfers (库存调拨查询): a period, a key and,
// in the colour x size view, a goods key; four views (单据表, 汇总表,
// 明细表, 颜色尺码) with the lower grids of the first two; the advanced
// search, the cancel of an audit, the document view, list prints and
// exports.
class TransferQueryTab : public QWidget {
  Q_OBJECT
 public:
  explicit TransferQueryTab(QWidget* parent = nullptr);

  // Arriving on the tab: this month, 单据表, the query run.
  void arrive();
  void setMode(stock::QueryMode m);
  stock::QueryMode mode() const { return mode_; }
  void btnSearch2Click();
  void setDbdjb2();  // the lines of the selected document
  void setDbhzb2();  // the documents of the selected goods
  void btn_CxClick();
  void btn_UnChkClick();
  void btn_ChaKanClick();
  void btn_PrinClick();
  void btn_ExportClick();
  // The advanced search's codes; empty: any.
  QString filterOutWarehouse, filterInWarehouse, filterHandler;

  // What the window supplies: the document view and the list print.
  std::function<void(const QString& docNo)> viewDocument;
  std::function<void(const QString& title, const QList<report::ListColumn>& columns, const db::ResultSet& rows,
                     const QString& from, const QString& to)>
      printList;
  std::function<QString()> askExportPath;
  // The cancel right (kcgl 12) and the see-cost right, asked at arrival.
  bool canCancel = false, canPrint = false;

  QDateEdit *tdate1, *tdate2;
  QLineEdit *tkey3, *tgname3;
  QRadioButton *rDj, *rHz, *rMx, *rYscm;
  QPushButton *btnCancel, *btnPrint;
  grid::GridView *upper, *lower, *details, *cells;

 private:
  stock::QueryFilter filter() const;
  QString currentDocNo() const;
  grid::GridView* modeGrid() const;

  stock::QueryMode mode_ = stock::QueryMode::Documents;
  QStackedWidget* views_;
  db::ResultSet rows_;
};
