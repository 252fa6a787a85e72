#pragma once
#include "coreui/stats/documentquery.h"

class QAction;
class QChartView;
class QLineEdit;
class QMenu;
class QRadioButton;

// "销售退货查询": the audited sales and customer returns by document,
// goods, ledger line with profit and colour x size; their audits are
// cancelled here one by one or all at once, documents viewed and printed,
// the lists printed and exported.
class TF_Xsdjcx : public stats::DocumentQuery {
  Q_OBJECT
 public:
  enum ViewIndex { Documents = 0, Summary = 1, Detail = 2, Cells = 3, Chart = 4 };

  explicit TF_Xsdjcx(QWidget* parent = nullptr);

  // The kind filter ("", "xs", "xt" or "qk") is kept from one opening to
  // the next; the advanced search's filters are cleared at every activation.
  void btnQxshClick();    // "取消审核", "取消审核(&W)"
  void btnQbqxClick();    // "全部取消"
  void btnChakanClick();  // "查看单据"
  void btnLxdyClick();    // "连续打印"
  void btnPrintClick();   // "打印"
  void btnContractClick();  // "查看合同(&Z)"
  void btnKddClick();       // "打快递单": the waybill of the current document
  void btnSearchClick();    // "高级查询"
  // "销售收款", "单据收款(&Y)": the view and owing checks; the receipt
  // dialog comes with the finance screens, so both controls stay disabled.
  // True when the current document would be paid.
  bool btnSkClick();
  // "整单退货": the current sale copied into a customer return; opened from
  // the return window the query then closes, else the return window opens.
  void btnZdthClick();
  // The daily report mail: the documents of the range, every kind and no
  // other filter, written with every column of the document grid to a
  // workbook at `path`. Works on the form as built, shown or not.
  void exportDocumentsOf(const QDate& from, const QDate& to, const QString& path);

  // The day chart: its points (ls_xsrq, xssl, xsje, xslr) and what it shows.
  const db::ResultSet& chartPoints() const { return chartRows_; }
  QComboBox* chartContentBox() const { return chartContent_; }
  QRadioButton* barChartButton() const { return chartBars_; }
  QRadioButton* lineChartButton() const { return chartLine_; }
  QChartView* chartView() const { return chartView_; }
  // The product chart: the picker filtered by the typed text (shown), then
  // the chosen product's sales by day in place of the day chart.
  QLineEdit* chartGoodsBox() const { return chartGoodsBox_; }
  grid::GridView* chartGoodsGrid() const { return chartGoodsGrid_; }
  QWidget* chartGoodsPanel() const { return chartGoodsPanel_; }
  void showChartGoods(const QString& typed);
  void chooseChartGoods();
  // Rebuilds the chart from its points.
  void setChartValue();
  QPushButton* cancelButton() const { return btnQxsh_; }
  QPushButton* cancelAllButton() const { return btnQbqx_; }
  QPushButton* wholeReturnButton() const { return btnZdth_; }
  QPushButton* waybillButton() const { return btnKdd_; }
  QMenu* documentMenu();
  // How a document reaches the operator: preview, or printed without a
  // dialog during a continuous print.
  std::function<void(report::Report&)> previewDocument;
  std::function<void(report::Report&)> printDocumentDirect;

 protected:
  void prepare() override;
  void keyPressEvent(QKeyEvent* e) override;
 private:
  db::Statement documentsQuery(const stats::Filters& f) const;
  db::Statement summaryQuery(const stats::Filters& f) const;
  db::Statement ledgerQuery(const stats::Filters& f, const QString& goodsSn) const;
  db::Statement cellsQuery(const stats::Filters& f) const;
  void ledgerConditions(db::Statement& s, const stats::Filters& f, const QString& dateColumn, bool withCode) const;
  void showDocument(const QString& docNo, bool direct);

  QWidget* makeChartPage();
  db::Statement chartQuery(const stats::Filters& f) const;
  db::Statement goodsChartQuery(const stats::Filters& f, const QString& goodsSn) const;
  void loadChartGoods();

  db::ResultSet chartRows_;
  QComboBox* chartContent_ = nullptr;
  QRadioButton *chartBars_ = nullptr, *chartLine_ = nullptr;
  QChartView* chartView_ = nullptr;
  QLineEdit* chartGoodsBox_ = nullptr;
  QWidget* chartGoodsPanel_ = nullptr;
  grid::GridView* chartGoodsGrid_ = nullptr;
  db::ResultSet chartGoods_;
  QPushButton *btnQxsh_ = nullptr, *btnQbqx_ = nullptr, *btnSk_ = nullptr, *btnZdth_ = nullptr, *btnKdd_ = nullptr;
  QMenu* docMenu_ = nullptr;
  QAction *miCancel_ = nullptr, *miInvoice_ = nullptr, *miReceipt_ = nullptr, *miContract_ = nullptr;
};
