/*
 * Turns a named period into two dates and builds the menus that write them into a pair of date
 * boxes. The position in the menu ties the parts together: captions(), the Period values and the
 * key letters share one order, so a new period has to go into each at the same place. The current
 * day is asked for when an entry is chosen, so a menu built yesterday still gives the right dates.
 */
#include "platform/ui/periodmenu.h"

#include <QDateEdit>
#include <QMenu>
#include <QToolButton>

namespace period {

QStringList captions() {
  return {QStringLiteral("今天"),     QStringLiteral("昨天"), QStringLiteral("前天"),
          QStringLiteral("最近七天"), QStringLiteral("最近一月"), QStringLiteral("本月"),
          QStringLiteral("上月"),     QStringLiteral("所有时间")};
}

// Both ends belong to the range. For 2024-03-15 PreviousMonth gives 2024-02-01 to 2024-02-29: the
// day before monthStart is the last of the month before, whatever its length. In January
// addMonths(-1) goes to December of the year before.
Range rangeOf(Period p, const QDate& today) {
  const QDate monthStart(today.year(), today.month(), 1);
  const QDate prevStart = monthStart.addMonths(-1);
  switch (p) {
    case Period::Today: return {today, today};
    case Period::Yesterday: return {today.addDays(-1), today.addDays(-1)};
    case Period::DayBefore: return {today.addDays(-2), today.addDays(-2)};
    case Period::LastSevenDays: return {today.addDays(-7), today};
    case Period::LastMonth: return {prevStart, today};
    case Period::ThisMonth: return {monthStart, today};  // the month so far
    case Period::PreviousMonth: return {prevStart, monthStart.addDays(-1)};
    case Period::AllTime: return {QDate(2000, 1, 1), QDate(9999, 12, 31)};
  }
  return {today, today};
}

namespace {

QMenu* build(QWidget* parent, QDateEdit* from, QDateEdit* to, std::function<void()> search,
             std::function<QDate()> today, bool keyed) {
  static const char* const kKeys = "TUVWXYZA";
  auto* menu = new QMenu(parent);
  const QStringList names = captions();
  for (int i = 0; i < names.size(); ++i) {
    if (keyed && (i == 3 || i == 5)) menu->addSeparator();
    const QString caption = keyed ? names[i] + QStringLiteral("(&") + QChar(kKeys[i]) + QLatin1Char(')') : names[i];
    // Captured by copy, since the action outlives this call; the date boxes are held as bare
    // pointers and must live as long as the menu can be used.
    menu->addAction(caption, menu, [=] {
      const Range r = rangeOf(Period(i), today());
      from->setDate(r.from);
      to->setDate(r.to);
      // Runs after both boxes are set, so the search reads the new range; an empty function is
      // skipped.
      if (search) search();
    });
  }
  return menu;
}

}  // namespace

QMenu* makeMenu(QWidget* parent, QDateEdit* from, QDateEdit* to, std::function<void()> search,
                std::function<QDate()> today) {
  return build(parent, from, to, std::move(search), std::move(today), false);
}

QMenu* makeKeyedMenu(QWidget* parent, QDateEdit* from, QDateEdit* to, std::function<void()> search,
                     std::function<QDate()> today) {
  return build(parent, from, to, std::move(search), std::move(today), true);
}

QToolButton* menuButton(QWidget* parent, QDateEdit* from, QDateEdit* to, std::function<void()> search, int drop) {
  auto* b = new QToolButton(parent);
  b->setText(QStringLiteral("▼"));
  QMenu* menu = makeMenu(parent, from, to, std::move(search));
  // The height is read at the click, because the layout may size the button only after this call.
  QObject::connect(b, &QToolButton::clicked, parent,
                   [b, menu, drop] { menu->popup(b->mapToGlobal(QPoint(0, drop < 0 ? b->height() : drop))); });
  return b;
}

}  // namespace period
