#pragma once
#include "coreui/stats/statsscreen.h"
#include "coreui/stats/monthrow.h"
#include "reports/rules/inoutstats.h"


// The daily and monthly report of one side: goods in from suppliers or out
// to customers (with cost and profit), per partner, goods and day or
// month, each summary row's ledger lines beneath it.
class InOutReport : public stats::StatsScreen {
  Q_OBJECT
 public:
  enum ViewIndex { Daily = 0, Monthly };

  InOutReport(const QString& objectName, reports::InOut side, QWidget* parent = nullptr);

  reports::InOut side() const { return side_; }
  void printView();  // "打印"
  // The month range of the monthly view.
  const stats::MonthRow& months() const { return monthRow_; }
  QString fromMonth() const;
  QString toMonth() const;
  // The summary's limits from the filter row.
  reports::InOutFilter limits(const stats::Filters& f) const;

 protected:
  void prepare() override;

 private:
  reports::InOut side_;
  stats::MonthRow monthRow_;
};

// "入库日报月报": purchases and purchase returns per supplier.
class TF_Rkrbyb : public InOutReport {
  Q_OBJECT
 public:
  explicit TF_Rkrbyb(QWidget* parent = nullptr);
};

// "出库日报月报": sales and customer returns per customer.
class TF_Ckrbyb : public InOutReport {
  Q_OBJECT
 public:
  explicit TF_Ckrbyb(QWidget* parent = nullptr);
};
