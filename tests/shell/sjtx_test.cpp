#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QDateEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>

#include "core/state/settings.h"
#include "core/state/state.h"
#include "platform/grid/gridview.h"
#include "platform/report/report.h"
#include "shell/main/mainform.h"
#include "shell/reminders.h"
#include "shell/sjtx.h"
#include "shell/sjtxgl_add.h"
#include "shell/sjtxgl_modi.h"
#include "tests/shell/shellfixture.h"

namespace {

class SjtxTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    login("admin", "100001");
    db().exec("update qmx_txdisp set t_mryt = '0', t_sjtx = '1'");
    db().exec("insert into qmx_goods (g_sn, g_name, g_kc, g_zdkc, g_jy) values ('000001', '羊毛衫', 3, 10, 0)");
    db().exec("update qmx_goods set g_jm = 'YMS' where g_sn = '000001'");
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
  // The keyword also finds the pinyin code.
  w.setSearchText("YMS");
  w.quickSearch();
  EXPECT_TRUE(w.hasRows());
  w.setSearchText("XYZ");
  w.quickSearch();
  EXPECT_FALSE(w.hasRows());
  w.setSearchText({});
  w.quickSearch();

  // The shipped template prints the shown rows and the period.
  ASSERT_TRUE(QDir().mkpath(folder->file("report")));
  ASSERT_TRUE(
      QFile::copy(testsupport::sourceDir() + "/assets/files/report/sjtxsp.fr3", folder->file("report/sjtxsp.fr3")));
  QStringList printed;
  w.showReport = [&](report::Report& r) {
    EXPECT_FALSE(r.templateMissing());
    for (const auto& page : r.prepare().pages)
      for (const auto& o : page.objects) printed << o.object.text;
  };
  w.btnPrintClick();
  EXPECT_TRUE(printed.contains("每周1"));
  EXPECT_TRUE(printed.contains("羊毛衫"));
  EXPECT_TRUE(printed.contains("提醒时间：2024-05-06 至 2024-05-06"));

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

namespace {

TEST_F(SjtxTest, StockTabListsLowStockWithItsSumPrintsAndKeepsTheBinding) {
  db().exec("insert into qmx_goods (g_sn, g_name, g_kc, g_zdkc, g_jy) values ('000002', '衬衫', 1.5, 5, 0)");
  db().exec("insert into qmx_ckxx (ck_sn, ck_name, ck_asn) values ('01', '总仓', 'A01'), ('02', '分店', 'A02')");
  db().exec("insert into qmx_kcsp (g_sn, ck_sn, kc_sl) values ('000001', '01', 12), ('000002', '01', 4)");
  TF_Sjtx w;
  w.today = QDate(2024, 5, 6);
  w.FormActivate();
  // No reminder is due, so the stock alarm comes to the front.
  EXPECT_EQ(w.tabs->currentIndex(), 1);
  TF_SjtxKc& s = *w.stockTab;
  EXPECT_EQ(s.comCk->itemText(0), "所有仓库");
  EXPECT_GE(s.comCk->findText("分店"), 1);
  ASSERT_EQ(s.shownRows().size(), 2u);
  EXPECT_EQ(s.currentText("g_name"), "衬衫");
  EXPECT_EQ(s.grid()->footerText("kc"), "4.50");
  s.comCk->setCurrentIndex(s.comCk->findText("总仓"));  // 总仓: only the shirt is below its floor there
  ASSERT_EQ(s.shownRows().size(), 1u);
  EXPECT_DOUBLE_EQ(s.currentValue("kc").toDouble(), 4.0);

  ASSERT_TRUE(QDir().mkpath(folder->file("report")));
  ASSERT_TRUE(
      QFile::copy(testsupport::sourceDir() + "/assets/files/report/sjtxkc.fr3", folder->file("report/sjtxkc.fr3")));
  QStringList printed;
  s.showReport = [&](report::Report& r) {
    EXPECT_FALSE(r.templateMissing());
    for (const auto& page : r.prepare().pages)
      for (const auto& o : page.objects) printed << o.object.text;
  };
  s.btnPrintClick();
  EXPECT_TRUE(printed.contains("衬衫"));

  // A bound operator sees only the warehouses naming him, without "所有仓库".
  settings::csCgyh = "1";
  state::curRoleSn = "100002";
  state::curOperatorSn = "A02";
  s.refill();
  ASSERT_EQ(s.comCk->count(), 1);
  EXPECT_EQ(s.comCk->itemText(0), "分店");
  EXPECT_FALSE(s.hasRows());
}

TEST_F(SjtxTest, AddPicksItsProductAndModifyKeepsIt) {
  db().exec("insert into qmx_goods (g_sn, g_name, g_jy) values ('000002', '衬衫', 0)");
  state::curGoodsSn = "999999";  // a stale hand-over value is not used
  TF_Sjtxgl_Add add;
  add.FormActivate();
  EXPECT_EQ(add.cbTarget->itemText(0), "全体人员");
  EXPECT_TRUE(add.rbExpiry->isChecked());
  EXPECT_EQ(add.spnDays->value(), 10);
  add.cbGoods->setCurrentIndex(add.cbGoods->findData("000002"));
  add.cbKind->setCurrentIndex(2);
  add.weekdays[0]->setChecked(true);
  add.weekdays[2]->setChecked(true);
  add.cbTarget->setCurrentText("zhang");
  add.btnOKClick();
  const db::ResultSet row = db().query("select * from qmx_tx");
  ASSERT_EQ(row.size(), 1);
  EXPECT_EQ(row.text(0, "g_sn"), "000002");
  EXPECT_EQ(row.text(0, "tx_sj"), "每周1,3");
  EXPECT_EQ(row.text(0, "tx_dx"), "zhang");
  EXPECT_EQ(row.text(0, "tx_fstxt"), "每周提醒");

  // The product is disabled meanwhile: modify still keeps it.
  db().exec("update qmx_goods set g_jy = 1 where g_sn = '000002'");
  TF_Sjtxgl_Modi modi;
  modi.reminderId = row.value(0, "id").toInt();
  modi.FormActivate();
  EXPECT_TRUE(modi.weekdays[0]->isChecked());
  EXPECT_FALSE(modi.weekdays[1]->isChecked());
  EXPECT_EQ(modi.cbTarget->currentText(), "zhang");
  modi.rbStock->setChecked(true);
  EXPECT_EQ(modi.spnDays->value(), 0);
  modi.btnOKClick();
  const db::ResultSet after = db().query("select * from qmx_tx");
  EXPECT_EQ(after.text(0, "g_sn"), "000002");
  EXPECT_EQ(after.text(0, "tx_note"), "库存报警提醒");
  EXPECT_EQ(after.text(0, "tx_sj"), "每周1,3");
}

}  // namespace
