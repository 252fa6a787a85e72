#include <QCheckBox>
#include <QDateEdit>

#include "core/state/state.h"
#include "shell/main/mainform.h"
#include "shell/reminders.h"
#include "shell/sjtx.h"
#include "tests/shell/shellfixture.h"

namespace {

class SjtxTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    login("admin", "100001");
    db().exec("update qmx_txdisp set t_mryt = '0', t_sjtx = '1'");
    db().exec("insert into qmx_goods (g_sn, g_name, g_kc, g_zdkc, g_jy) values ('000001', '羊毛衫', 3, 10, 0)");
  }
  void weekly(int day) {
    reminders::Reminder r;
    r.goodsSn = "000001";
    r.kind = reminders::Weekly;
    r.weekdays = {day};
    reminders::add(db(), r, "admin", QDate(2024, 5, 1));
  }
};

TEST_F(SjtxTest, StartUpTimerShowsTheWindowWhenSwitchedOnOrDue) {
  TF_MainForm form;
  form.Timer1Timer();
  EXPECT_TRUE(shownWindows.isEmpty());
  weekly(reminders::weekdayNumber(QDate::currentDate()));
  form.Timer1Timer();
  EXPECT_EQ(shownWindows, QStringList{"TF_Sjtx"});
  db().exec("delete from qmx_tx");
  db().exec("update qmx_txdisp set t_sjtx = '0'");
  form.Timer1Timer();
  EXPECT_EQ(shownWindows, (QStringList{"TF_Sjtx", "TF_Sjtx"}));
}

TEST_F(SjtxTest, WindowListsTodaysRemindersDeletesAndStoresItsSwitch) {
  weekly(1);
  weekly(2);
  TF_Sjtx w;
  w.today = QDate(2024, 5, 6);  // a Monday
  w.FormActivate();
  EXPECT_TRUE(w.cbNoPopup->isChecked());
  EXPECT_EQ(w.date1->date(), w.today);
  ASSERT_TRUE(w.hasRows());
  EXPECT_EQ(w.shownRows().size(), 1u);
  EXPECT_EQ(w.currentText("tx_sj"), "每周1");
  EXPECT_EQ(w.currentText("g_name"), "羊毛衫");

  messages->answer(msg::Answer::Yes);
  w.btnDelClick();
  EXPECT_EQ(messages->texts(), QStringList{"您确定要删除该提醒信息吗！"});
  EXPECT_FALSE(w.hasRows());
  EXPECT_EQ(db().scalar("select count(*) from qmx_tx").toInt(), 1);

  w.cbNoPopup->setChecked(false);
  w.reject();
  EXPECT_EQ(db().scalar("select t_sjtx from qmx_txdisp").toString(), "0");
}

}  // namespace
