#pragma once
#include "core/db/database.h"
#include "platform/ui/basedialog.h"

class QDateEdit;
class QLabel;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class QTabWidget;
namespace grid {
class GridView;
}
namespace stats {
class ChartPanel;
}

// "单品分析": one goods' sales of this year, month and day set against all
// goods and its class, and its quantity per day or per month as a chart.
// The goods comes in curGoodsSn.
class TF_Spxstj_Fx : public BaseDialog {
  Q_OBJECT
 public:
  explicit TF_Spxstj_Fx(QWidget* parent = nullptr);
  void FormActivate() override;

  void setGoodsName(const QString& name);
  // "按日分析" / "按月分析" with their "查询".
  void dayAnalysis();
  void monthAnalysis();
  void showDays();    // the day panel, this month so far, drawn
  void showMonths();  // the month panel, January to December, drawn

  const db::ResultSet& rows() const { return rows_; }
  grid::GridView* grid() const { return grid_; }
  stats::ChartPanel* chart() const { return chart_; }
  QTabWidget* tabs() const { return tabs_; }
  QDateEdit *dayFrom = nullptr, *dayTo = nullptr;
  QSpinBox *yearFrom = nullptr, *monthFrom = nullptr, *yearTo = nullptr, *monthTo = nullptr;

 protected:
  void hideEvent(QHideEvent* e) override;

 private:
  QString goodsSn_;
  db::ResultSet rows_;
  QLabel* name_ = nullptr;
  QTabWidget* tabs_ = nullptr;
  grid::GridView* grid_ = nullptr;
  stats::ChartPanel* chart_ = nullptr;
  QStackedWidget* panels_ = nullptr;
  QRadioButton *byDay_ = nullptr, *byMonth_ = nullptr;
};
