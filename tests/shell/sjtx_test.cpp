#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QDateEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

#include "core/state/settings.h"
#include "core/state/state.h"
#include "platform/grid/gridview.h"
#include "platform/report/report.h"
#include "shell/main/mainform.h"
#include "platform/ui/windowing.h"
#include "shell/rules/reminders.h"
#include "shell/reminders/sjtx.h"
#include "shell/reminders/sjtxgl_add.h"
#include "shell/reminders/sjtxgl_modi.h"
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
  EXPECT_EQ(add.cbGoods->currentData().toString(), "000001");  // a product is always offered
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

  // Without any product there is nothing to remind of: nothing is added.
  db().exec("delete from qmx_goods");
  TF_Sjtxgl_Add none;
  none.FormActivate();
  none.btnOKClick();
  EXPECT_EQ(db().scalar("select count(*) from qmx_tx").toInt(), 1);
}

}  // namespace

namespace {

TEST_F(SjtxTest, FooterCountsAndThePeriodMenuOfTheReminderTab) {
  reminders::Reminder once;
  once.goodsSn = "000001";
  once.date = QDate(2024, 5, 5);  // yesterday
  reminders::add(db(), once, "admin", QDate(2024, 5, 1));
  TF_Sjtx w;
  w.today = QDate(2024, 5, 6);
  w.FormActivate();
  // Nothing due today, one product below its floor: the stock alarm in front.
  EXPECT_EQ(w.tabs->currentIndex(), TF_Sjtx::StockTab);
  EXPECT_EQ(w.lblGoods->text(), "0 条");
  EXPECT_EQ(w.lblStock->text(), "1 条");
  EXPECT_TRUE(w.lblDebt->text().isEmpty());

  // A reminder added from the window counts at once; deleted, it goes.
  w.tabs->setCurrentIndex(TF_Sjtx::RemindersTab);
  reminders::Reminder due = once;
  due.date = w.today;
  windowing::setModalRunner([&](QWidget&) { reminders::add(db(), due, "admin", w.today); });
  w.btnAddClick();
  EXPECT_EQ(w.lblGoods->text(), "1 条");
  messages->answer(msg::Answer::Yes);
  w.btnDelClick();
  EXPECT_EQ(w.lblGoods->text(), "0 条");
  w.tabs->setCurrentIndex(TF_Sjtx::StockTab);

  QStringList captions;
  for (QAction* a : w.periodMenu->actions()) captions << a->text();
  EXPECT_EQ(captions, (QStringList{"今天(&T)", "昨天(&U)", "前天(&V)", "最近七天(&W)", "最近一月(&X)", "本月(&Y)",
                                   "上月(&Z)", "所有时间(&A)"}));
  w.periodMenu->actions()[1]->trigger();  // not on the stock tab
  EXPECT_EQ(w.date1->date(), w.today);

  w.tabs->setCurrentIndex(TF_Sjtx::RemindersTab);
  EXPECT_FALSE(w.hasRows());
  w.periodMenu->actions()[1]->trigger();
  EXPECT_EQ(w.date1->date(), QDate(2024, 5, 5));
  EXPECT_EQ(w.shownRows().size(), 1u);
  w.periodMenu->actions()[5]->trigger();
  EXPECT_EQ(w.date1->date(), QDate(2024, 5, 1));
  EXPECT_EQ(w.date2->date(), w.today);  // this month so far
  // Coming back to the tab starts again from today without a keyword.
  w.setSearchText("羊毛");
  w.tabs->setCurrentIndex(TF_Sjtx::StockTab);
  w.tabs->setCurrentIndex(TF_Sjtx::RemindersTab);
  EXPECT_EQ(w.date1->date(), w.today);
  EXPECT_TRUE(w.searchBox()->text().isEmpty());
  EXPECT_FALSE(w.hasRows());
}

TEST_F(SjtxTest, DebtTabFollowsItsRightAndItsCustomerPicker) {
  db().exec(
      "insert into qmx_khxx (kh_sn, kh_name, kh_jm, ck_sn, kh_forbid) values ('K1', '甲方', 'JF', '-1', 0), "
      "('K2', '乙方', 'YF', '-1', 0)");
  db().exec(
      "insert into qmx_ysyfk (k_ghskh, k_rq, k_ljje, gl_djh, k_type) values ('K1', '2024-05-01', 100, 'D1', 'kh'), "
      "('K2', '2024-05-02', 40, 'D2', 'kh')");
  TF_Sjtx w;
  int closed = 0;
  QObject::connect(&w, &QDialog::rejected, [&] { ++closed; });
  w.today = QDate(2024, 5, 6);
  w.FormActivate();
  EXPECT_TRUE(w.tabs->isTabVisible(TF_Sjtx::DebtTab));
  w.tabs->setCurrentIndex(TF_Sjtx::DebtTab);
  TF_SjtxSk& d = *w.debtTab;
  ASSERT_EQ(d.shownRows().size(), 2u);
  EXPECT_EQ(w.lblDebt->text(), "2 条");
  EXPECT_EQ(d.grid()->footerText("k_ljje"), "￥140.00");
  const grid::ResultModel* m = d.grid()->model();
  EXPECT_EQ(m->data(m->index(0, m->columnIndex("k_ljje")), Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
  EXPECT_EQ(m->data(m->index(0, m->columnIndex("k_ljje")), Qt::DisplayRole).toString(), "￥100.00");

  // Typing filters the picker (here by pinyin code); F5 picks and searches.
  QTest::keyClicks(d.tKh, "yf");
  EXPECT_TRUE(d.pickerShown());
  EXPECT_EQ(d.khGrid->recordCount(), 1);
  w.confirmKey();
  EXPECT_FALSE(d.pickerShown());
  EXPECT_EQ(d.tKh->text(), "乙方");
  ASSERT_EQ(d.shownRows().size(), 1u);
  EXPECT_EQ(d.currentText("gl_djh"), "D2");
  EXPECT_EQ(w.lblDebt->text(), "1 条");

  // Esc closes the open panel first, then the window.
  d.btnKh->click();
  EXPECT_GE(d.khGrid->recordCount(), 3);  // unfiltered, the built-in customer too
  w.closeKey();
  EXPECT_FALSE(d.pickerShown());
  EXPECT_EQ(closed, 0);

  // "查询全部客户" lists every debt again; F2 searches this tab afresh.
  d.btnKh->click();
  d.cbAll->click();
  EXPECT_FALSE(d.pickerShown());
  EXPECT_TRUE(d.tKh->text().isEmpty());
  EXPECT_EQ(d.shownRows().size(), 2u);
  db().exec("insert into qmx_ysyfk (k_ghskh, k_rq, k_ljje, gl_djh, k_type) values ('K1', '2024-05-03', 0, 'P1', 'kh')");
  w.searchKey();
  EXPECT_EQ(d.shownRows().size(), 1u);
  w.closeKey();
  EXPECT_EQ(closed, 1);
  // Closing closes the lists of every tab.
  EXPECT_FALSE(d.dataset().isActive());
  EXPECT_FALSE(w.stockTab->dataset().isActive());

  // Right wlzk 3 decides whether the tab is there.
  login("zhang", "100002");
  setRight("100002", "wlzk", "110");
  TF_Sjtx other;
  other.FormActivate();
  EXPECT_FALSE(other.tabs->isTabVisible(TF_Sjtx::DebtTab));
}

}  // namespace

// The window comes up over the main window at start, often with the stock
// alarm in front: its buttons must keep their own size, and both a click on
// "退出" and Esc from inside the tab's list must close the whole window.
TEST_F(SjtxTest, StockAlarmInFrontClosesByItsExitButtonAndByEsc) {
  for (const bool byKey : {false, true}) {
    SCOPED_TRACE(byKey ? "Esc" : "退出");
    TF_Sjtx w;
    w.today = QDate(2024, 5, 6);
    w.FormActivate();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    ASSERT_EQ(w.tabs->currentIndex(), TF_Sjtx::StockTab);
    QPushButton* exit = nullptr;
    for (QPushButton* b : w.stockTab->findChildren<QPushButton*>()) {
      if (!b->isVisible() || b->parentWidget() != w.stockTab) continue;
      EXPECT_LE(b->width(), b->sizeHint().width() + 8) << b->text().toStdString();
      if (b->text() == "退出") exit = b;
    }
    ASSERT_NE(exit, nullptr);
    if (byKey) {
      w.stockTab->grid()->view()->setFocus();
      QTest::keyClick(w.stockTab->grid()->view(), Qt::Key_Escape);
    } else {
      QTest::mouseClick(exit, Qt::LeftButton);
    }
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.result(), QDialog::Rejected);
  }
}
