#pragma once
#include "core/db/database.h"
#include "platform/ui/basedialog.h"

class CodeCombo;
class QChartView;
class QSpinBox;
class QTabWidget;
namespace grid {
class GridView;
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
  void searchKey() override { btnSearch1Click(); }
  const db::ResultSet& list() const { return list_; }
  int chartBars() const;

  QSpinBox *nian1 = nullptr, *yue1 = nullptr, *nian2 = nullptr, *yue2 = nullptr;
  CodeCombo* comCk = nullptr;
  QTabWidget* tabs = nullptr;
  grid::GridView* grid = nullptr;
  QChartView* chart = nullptr;

 private:
  db::ResultSet list_;
};
