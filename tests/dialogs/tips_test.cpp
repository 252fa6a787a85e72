#include <QLabel>
#include <QTimer>
#include <gtest/gtest.h>

#include "coreui/tips.h"
#include "platform/ui/forms.h"

namespace {

TEST(Tips, RisesRestsAndSlidesAway) {
  TF_Tips& tips = forms::get<TF_Tips>();
  const QRect area(0, 0, 800, 600);
  QDateTime now(QDate(2024, 3, 1), QTime(9, 0, 0));
  tips.workArea = [&] { return area; };
  tips.clock = [&] { return now; };
  tips.Timer1->setInterval(3600 * 1000);  // the test drives the ticks
  tips.Timer2->setInterval(3600 * 1000);

  showTip("保存成功！");
  ASSERT_TRUE(tips.isVisible());
  EXPECT_EQ(tips.label->text(), "保存成功！");
  EXPECT_EQ(tips.y(), 600);
  EXPECT_TRUE(tips.Timer1->isActive());

  int ticks = 0;
  while (tips.Step == 1 && ticks < 1000) tips.Timer1Timer(), ++ticks;
  EXPECT_EQ(ticks, 50);  // 100 pixels at 2 a tick
  EXPECT_EQ(tips.y(), 500);
  EXPECT_EQ(tips.x(), 800 - 194 - 1);

  now = now.addSecs(2);
  tips.Timer1Timer();
  EXPECT_EQ(tips.Step, 2);  // two seconds are not enough
  now = now.addSecs(1);
  tips.Timer1Timer();
  tips.Timer1Timer();
  EXPECT_FALSE(tips.Timer1->isActive());
  EXPECT_TRUE(tips.Timer2->isActive());

  // A new notice while this one leaves starts again from below.
  showTip("第二条");
  EXPECT_EQ(tips.y(), 600);
  EXPECT_EQ(tips.label->text(), "第二条");
  EXPECT_FALSE(tips.Timer2->isActive());
  while (tips.Step == 1) tips.Timer1Timer();
  now = now.addSecs(5);
  tips.Timer1Timer();
  tips.Timer1Timer();
  ticks = 0;
  while (tips.isVisible() && ticks < 1000) tips.Timer2Timer(), ++ticks;
  EXPECT_EQ(ticks, 52);  // 50 down, then two closing steps
  EXPECT_FALSE(tips.Timer2->isActive());
  EXPECT_TRUE(forms::exists<TF_Tips>());  // hidden, kept for the next one
  forms::destroyAll();
}

}  // namespace
