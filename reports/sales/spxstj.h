#pragma once
#include "coreui/stats/statsscreen.h"
#include "reports/rules/salesstats.h"

namespace stats {
class ChartPanel;
}

// "商品销售统计": what was sold in a period line by line, per goods, per
// class and as a class chart; per supplier against what was bought from
// it; per customer with the customer's lines, and per customer and class.
class TF_Spxstj : public stats::StatsScreen {
  Q_OBJECT
 public:
  enum ViewIndex { Lines = 0, Goods, Classes, ClassChart, Suppliers, Customers, CustomerClasses };

  explicit TF_Spxstj(QWidget* parent = nullptr);

  // "过滤": they stay in force until the dialog is confirmed anew.
  static reports::SaleRowFilter& rowFilter();

  // The commands of the current row.
  void singleItemAnalysis();  // "单品分析"
  void showDocument();        // "查看单据"
  void printView();           // "打印"
  // The class chart's style: "柱状显示" (true) or "饼状显示".
  void setBars(bool bars);
  stats::ChartPanel* classChart() const { return chart_; }
  // The goods code and document number of the current row of the view.
  QString currentGoods() const;
  QString currentDocNo() const;
  // Where the single-item analysis is shown; a test may look instead.
  std::function<void(const QString& goodsSn, const QString& goodsName)> openAnalysis;

 protected:
  void prepare() override;
  void entered(int view) override;

 private:
  void advancedClick();
  reports::PartnerFilter partners(const stats::Filters& f) const;
  void drawChart(const stats::Filters& f);
  void filterClick();

  stats::ChartPanel* chart_ = nullptr;
  bool bars_ = true;
  QPushButton* btnFilter_ = nullptr;
  QPushButton* btnAdvanced_ = nullptr;
  // "高级查询" of the partner tabs: area name and type (supplier type name,
  // customer type code), empty for all.
  QString area_, type_;
};
