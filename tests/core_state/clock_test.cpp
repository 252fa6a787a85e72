// The settable clock: what reads "today" follows a test's clock, and the
// system's comes back when that clock goes.
#include <QAction>
#include <QDateEdit>
#include <QMenu>
#include <gtest/gtest.h>

#include "core/services/text.h"
#include "core/state/dates.h"
#include "platform/report/expression.h"
#include "platform/ui/periodmenu.h"
#include "tests/support/fixedclock.h"

namespace {

// Two seconds before midnight on 28 February of a leap year, so a small step crosses into the
// 29th.
const QDateTime kLeapEve(QDate(2028, 2, 28), QTime(23, 59, 58));

TEST(WallClock, ReadersFollowTheClockATestSets) {
  testsupport::ScopedFixedClock clock(kLeapEve);
  QDateEdit from, to;
  // The menu has no parent, so the test deletes it at the end.
  QMenu* menu = period::makeMenu(nullptr, &from, &to, [] {});
  // Triggers the entry with this caption and returns the range it wrote into the two date boxes.
  // An unknown caption would return the range left by the previous choice.
  auto choose = [&](const QString& caption) {
    for (QAction* a : menu->actions())
      if (a->text() == caption) a->trigger();
    return from.date().toString(dates::kDate) + ".." + to.date().toString(dates::kDate);
  };
  report::EvalContext ctx;
  struct Case {
    const char* what;
    // Kept as a function so that the clock is read when the case runs, not when the table is
    // built.
    std::function<QString()> read;
    QString expected;
  } cases[] = {
      {"dates::today", [] { return dates::today(); }, "2028-02-28"},
      {"dates::now", [] { return dates::now(); }, "2028-02-28 23:59:58"},
      {"weekday", [] { return todayWeekdayName(); }, "星期一 "},
      {"report DATE", [&] { return report::evaluate("DATE", ctx).toString(); }, "2028-02-28"},
      {"report TIME", [&] { return report::evaluate("TIME", ctx).toString(); }, "23:59:58"},
      {"period 今天", [&] { return choose("今天"); }, "2028-02-28..2028-02-28"},
      {"period 本月", [&] { return choose("本月"); }, "2028-02-01..2028-02-28"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.read(), c.expected) << c.what;
  // Moved past midnight: the leap day.
  clock.move(kLeapEve.addSecs(3));
  // 23:59:58 plus three seconds is 00:00:01 on the 29th.
  EXPECT_EQ(dates::today(), "2028-02-29");
  // The menu was built before the move, so a correct answer shows that its entries read the clock
  // when triggered.
  EXPECT_EQ(choose("昨天"), "2028-02-28..2028-02-28");
  delete menu;
}

TEST(WallClock, AnInnerClockGivesBackTheOuterAndTheLastTheSystems) {
  {
    testsupport::ScopedFixedClock outer(kLeapEve);
    {
      testsupport::ScopedFixedClock inner(QDateTime(QDate(2030, 1, 1), QTime(8, 0)));
      EXPECT_EQ(dates::now(), "2030-01-01 08:00:00");
    }
    EXPECT_EQ(dates::currentDateTime(), kLeapEve);
  }
  // The two clocks are read one after the other, hence a tolerance of five seconds rather than
  // equality.
  const qint64 apart = std::llabs(wallclock::now().msecsTo(QDateTime::currentDateTime()));
  EXPECT_LT(apart, 5000);
}

}  // namespace
