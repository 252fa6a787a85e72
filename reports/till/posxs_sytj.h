#pragma once
#include "coreui/stats/statsscreen.h"
#include "reports/rules/tillstats.h"

class QTimeEdit;

// "收银员收银统计": the cashiers' takings over a period given to the
// second: every till line sold, or one row per cashier with that
// cashier's till documents below it.
class TF_Posxs_Sytj : public stats::StatsScreen {
  Q_OBJECT
 public:
  enum ViewIndex { Detail = 0, Summary };

  explicit TF_Posxs_Sytj(QWidget* parent = nullptr);

  QComboBox* cashierBox() const { return comAdmin_; }
  QTimeEdit* fromTime() const { return fromTime_; }
  QTimeEdit* toTime() const { return toTime_; }
  // The period as the dates and times stand.
  reports::TakingsSpan span() const;
  void showDocument();  // "查看单据"
  void printView();     // "打印"

 protected:
  void prepare() override;

 private:
  QString cashier() const;
  QComboBox* comAdmin_ = nullptr;
  QTimeEdit* fromTime_ = nullptr;
  QTimeEdit* toTime_ = nullptr;
};
