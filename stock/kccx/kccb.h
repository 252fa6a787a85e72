#pragma once
#include <functional>

#include "core/db/database.h"
#include "coreui/stats/monthrow.h"
#include "platform/ui/basedialog.h"

class CodeCombo;
class QChartView;
class QPushButton;
class QTabWidget;
namespace grid {
class GridView;
}
namespace report {
class Report;
}

// "库存成本统计": stock quantity and value per month, as a table or a chart.
class TF_Kccb : public BaseDialog {
  Q_OBJECT
 public:
  explicit TF_Kccb(QWidget* parent = nullptr);
  void FormActivate() override;
  void btnSearch1Click();
  void setChartValue();
  void btnExport1Click();
  void btnPrin1Click();
  // How a print reaches the operator: the preview unless a test looks at it.
  std::function<void(report::Report&)> showReport;
  void searchKey() override { btnSearch1Click(); }
  const db::ResultSet& list() const { return list_; }
  int chartBars() const;

  // The month range.
  const stats::MonthRow& months() const { return monthRow_; }
  CodeCombo* comCk = nullptr;
  QTabWidget* tabs = nullptr;
  grid::GridView* grid = nullptr;
  QChartView* chart = nullptr;
  QPushButton* btnPrin1 = nullptr;

 private:
  stats::MonthRow monthRow_;
  db::ResultSet list_;
};
