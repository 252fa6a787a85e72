/*
 * Builds a row of four spin boxes for a span of months and turns their values into text. monthRow
 * adds the boxes and labels from left to right and returns a struct that only points at them; the
 * text methods read the boxes anew at each call, so they follow what the user has changed since.
 */
#include "coreui/stats/monthrow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>

namespace stats {

namespace {

QSpinBox* spin(int from, int to) {
  auto* s = new QSpinBox;
  s->setRange(from, to);
  return s;
}

// Two digits keep month texts in calendar order when they are compared as text: "2024-03" sorts
// before "2024-11", while "2024-3" would not.
QString twoDigits(int month) { return QString::number(month).rightJustified(2, '0'); }

QString month(const QSpinBox* year, const QSpinBox* m) { return QString::number(year->value()) + "-" + twoDigits(m->value()); }

QString printed(const QSpinBox* year, const QSpinBox* m) {
  return QString::number(year->value()) + QStringLiteral("年 ") + twoDigits(m->value()) + QStringLiteral("月");
}

}  // namespace

QString MonthRow::fromMonth() const { return month(year1, month1); }
QString MonthRow::toMonth() const { return month(year2, month2); }
QString MonthRow::fromPrinted() const { return printed(year1, month1); }
QString MonthRow::toPrinted() const { return printed(year2, month2); }

// QSpinBox clamps, so a year outside the range given to monthRow becomes the nearest bound.
void MonthRow::setYear(int year, int firstMonth, int lastMonth) const {
  year1->setValue(year);
  year2->setValue(year);
  month1->setValue(firstMonth);
  month2->setValue(lastMonth);
}

MonthRow monthRow(int firstYear, int lastYear, const QString& afterYear, const QString& between, const QString& end,
                  const QString& caption) {
  MonthRow r;
  // The row starts without a parent; the caller has to place it.
  r.row = new QWidget;
  auto* m = new QHBoxLayout(r.row);
  m->setContentsMargins(0, 0, 0, 0);
  r.year1 = spin(firstYear, lastYear);
  r.month1 = spin(1, 12);
  r.year2 = spin(firstYear, lastYear);
  r.month2 = spin(1, 12);
  if (!caption.isEmpty()) m->addWidget(new QLabel(caption));
  m->addWidget(r.year1);
  m->addWidget(new QLabel(afterYear));
  m->addWidget(r.month1);
  m->addWidget(new QLabel(between));
  m->addWidget(r.year2);
  m->addWidget(new QLabel(afterYear));
  m->addWidget(r.month2);
  if (!end.isEmpty()) m->addWidget(new QLabel(end));
  return r;
}

}  // namespace stats
