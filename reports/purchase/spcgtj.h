#pragma once
#include "coreui/stats/statsscreen.h"
#include "reports/rules/purchasestats.h"

namespace stats {
class ChartPanel;
}

// "商品采购统计": what came in from suppliers in a period line by line, per
// goods, per class and as a class chart, and the lowest receipt price of
// each goods per supplier.
class TF_Spcgtj : public stats::StatsScreen {
  Q_OBJECT
 public:
  enum ViewIndex { Lines = 0, Goods, Classes, ClassChart, Prices };

  explicit TF_Spcgtj(QWidget* parent = nullptr);

  // "高级查找": its filters count for the one search that follows.
  void advancedClick();
  void showDocument();  // "查看单据"
  void printView();     // "打印"
  void setBars(bool bars);
  stats::ChartPanel* classChart() const { return chart_; }
  // The ledger lines' and the goods rows' columns (the buyer statistics'
  // too): prices and totals with the cost right.
  static QList<stats::Column> lineColumns();
  static QList<stats::Column> goodsColumns();
  // The dialog's filters waiting for the next search.
  reports::PurchaseRowFilter& pending() { return pending_; }

 protected:
  void prepare() override;

 private:
  reports::PurchaseRowFilter takePending(const stats::Filters& f);
  void drawChart(const stats::Filters& f);
  void paintChart();

  stats::ChartPanel* chart_ = nullptr;
  bool bars_ = true;
  db::ResultSet chartRows_;
  QString chartTitle_;
  reports::PurchaseRowFilter pending_;
  QPushButton* btnAdvanced_ = nullptr;
  QPushButton* btnChakan_ = nullptr;
};
