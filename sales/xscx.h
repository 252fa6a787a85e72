#pragma once
#include "coreui/stats/statsscreen.h"

class QAction;
class QChartView;
class QMenu;
class QRadioButton;

// "销售退货查询": the audited sales and customer returns by document,
// goods, ledger line with profit and colour x size; their audits are
// cancelled here one by one or all at once, documents viewed and printed,
// the lists printed and exported.
class TF_Xsdjcx : public stats::StatsScreen {
  Q_OBJECT
 public:
  enum ViewIndex { Documents = 0, Summary = 1, Detail = 2, Cells = 3, Chart = 4 };

  explicit TF_Xsdjcx(QWidget* parent = nullptr);

  // Kind filter: "", "xs", "xt" or "qk"; kept from one opening to the next.
  void setKindFilter(const QString& kind);
  const QString& kindFilter() const { return kind_; }
  // The advanced search's filters, cleared at every activation.
  void setSearchFilters(const QString& warehouseSn, const QString& operatorName, const QString& classSn);

  void btnQxshClick();    // "取消审核", "取消审核(&W)"
  void btnQbqxClick();    // "全部取消"
  void btnChakanClick();  // "查看单据"
  void btnLxdyClick();    // "连续打印"
  void btnPrintClick();   // "打印"
  void btnContractClick();  // "查看合同(&Z)"
  void btnSearchClick();    // "高级查询"
  void linkMxClick();     // "查看详细数量"
  void exportView(bool lower);

  QString currentDocNo() const;

  // The day chart: its points (ls_xsrq, xssl, xsje, xslr) and what it shows.
  const db::ResultSet& chartPoints() const { return chartRows_; }
  QComboBox* chartContentBox() const { return chartContent_; }
  QRadioButton* barChartButton() const { return chartBars_; }
  QRadioButton* lineChartButton() const { return chartLine_; }
  QChartView* chartView() const { return chartView_; }
  // Rebuilds the chart from its points.
  void setChartValue();
  QPushButton* cancelButton() const { return btnQxsh_; }
  QPushButton* cancelAllButton() const { return btnQbqx_; }
  QPushButton* wholeReturnButton() const { return btnZdth_; }
  QComboBox* dateKindBox() const { return comRq_; }
  QComboBox* orderBox() const { return comSort_; }
  QMenu* documentMenu();
  // How a document reaches the operator: preview, or printed without a
  // dialog during a continuous print.
  std::function<void(report::Report&)> previewDocument;
  std::function<void(report::Report&)> printDocumentDirect;

 protected:
  void prepare() override;
  void FormActivate() override;

 private:
  db::Statement documentsQuery(const stats::Filters& f) const;
  db::Statement summaryQuery(const stats::Filters& f) const;
  db::Statement ledgerQuery(const stats::Filters& f, const QString& goodsSn) const;
  db::Statement cellsQuery(const stats::Filters& f) const;
  void ledgerConditions(db::Statement& s, const stats::Filters& f, const QString& dateColumn, bool withCode) const;
  QString dateColumn(const QString& document, const QString& audit) const;
  QString direction() const;
  bool onDocuments(const QString& refusal) const;
  void showDocument(const QString& docNo, bool direct);

  QWidget* makeChartPage();
  db::Statement chartQuery(const stats::Filters& f) const;

  db::ResultSet chartRows_;
  QComboBox* chartContent_ = nullptr;
  QRadioButton *chartBars_ = nullptr, *chartLine_ = nullptr;
  QChartView* chartView_ = nullptr;
  QString kind_;
  QString warehouseFilter_, operatorFilter_, classFilter_;
  bool continuous_ = false;
  QComboBox* comRq_ = nullptr;
  QComboBox* comSort_ = nullptr;
  QPushButton *btnQxsh_ = nullptr, *btnQbqx_ = nullptr, *btnSk_ = nullptr, *btnZdth_ = nullptr;
  QMenu* docMenu_ = nullptr;
  QAction *miCancel_ = nullptr, *miInvoice_ = nullptr, *miReceipt_ = nullptr, *miContract_ = nullptr;
};
