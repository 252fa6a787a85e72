#pragma once
#include <QTabWidget>

#include <functional>

#include "finance/rules/consumption.h"
#include "platform/report/report.h"

class QComboBox;
class QSpinBox;
namespace stats {
class ChartPanel;
}
namespace finance::statements {
class StatementPage;
}

// "客户消费分析" of the customer statement: what customers bought per
// type and per area (table or bar chart, each row's customers below), and
// the customers without business for a number of days.
class ConsumptionAnalysis : public QTabWidget {
  Q_OBJECT
 public:
  explicit ConsumptionAnalysis(std::function<void()> close, QWidget* parent = nullptr);

  finance::statements::StatementPage* typePage() const { return pages_[0]; }
  finance::statements::StatementPage* areaPage() const { return pages_[1]; }
  finance::statements::StatementPage* lostPage() const { return lost_; }
  stats::ChartPanel* chart(int grouping) const { return charts_[grouping]; }
  QComboBox* measureBox(int grouping) const { return measures_[grouping]; }
  QComboBox* nameBox(int grouping) const { return names_[grouping]; }
  QSpinBox* daysBox() const { return days_; }
  // The print of the shown inner tab.
  report::Report printout() const;

 private:
  finance::statements::StatementPage* buildGroupPage(finance::consumption::Grouping g, const std::function<void()>& close);
  void buildLostPage(const std::function<void()>& close);
  void drawChart(int grouping);

  finance::statements::StatementPage* pages_[2] = {nullptr, nullptr};
  finance::statements::StatementPage* lost_ = nullptr;
  stats::ChartPanel* charts_[2] = {nullptr, nullptr};
  QComboBox* measures_[2] = {nullptr, nullptr};
  QComboBox* names_[2] = {nullptr, nullptr};
  db::ResultSet chartRows_[2];
  QSpinBox* days_ = nullptr;
};
