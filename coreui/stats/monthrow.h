#pragma once
#include <QString>

class QSpinBox;
class QWidget;

namespace stats {

// The "统计月份：" row of a monthly view: a first and a last month, each as
// a year and a month box. The texts between the boxes are the screen's own.
struct MonthRow {
  QWidget* row = nullptr;
  QSpinBox* year1 = nullptr;
  QSpinBox* month1 = nullptr;
  QSpinBox* year2 = nullptr;
  QSpinBox* month2 = nullptr;

  QString fromMonth() const;  // "yyyy-MM"
  QString toMonth() const;
  QString fromPrinted() const;  // "yyyy年 MM月", as the prints name the period
  QString toPrinted() const;
  // Both ends of one year: firstMonth of it to lastMonth.
  void setYear(int year, int firstMonth, int lastMonth) const;
};

// afterYear stands after each year box, between after the first month box,
// end after the last one (none when empty); caption leads the row (none
// when empty).
MonthRow monthRow(int firstYear, int lastYear, const QString& afterYear, const QString& between, const QString& end = {},
                  const QString& caption = QStringLiteral("统计月份："));

}  // namespace stats
