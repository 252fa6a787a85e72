/*
 * Exercises the member list window and the windows it opens: searching, clearing points, deleting,
 * transfers, printing, the mobile export and the advanced search. SetUp stores three members whose
 * points, balances, mobiles and states differ, so that each filter picks a known subset. Tests
 * call the window's handlers directly, with answers and scripts for other windows set beforehand,
 * then compare the messages, the grid and the database. Reports are exported to PDF and checked by
 * their text.
 */
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include "core/db/statement.h"
#include "core/services/password.h"
#include "core/state/settings.h"
#include "coreui/gridlayout.h"
#include "members/hygl.h"
#include "members/hygl_gjcx.h"
#include "members/hygl_mobile.h"
#include <QCheckBox>
#include "members/hygl_zz.h"
#include "members/hygl_zz2.h"
#include "members/querygrid.h"
#include "platform/grid/numberedit.h"
#include "platform/report/report.h"
#include "platform/ui/forms.h"
#include "platform/ui/guard.h"
#include "tests/members/membersfixture.h"
#include "tests/report/pdftools.h"
#include "tests/support/ledger_check.h"

namespace {

class HyglTest : public MembersTest {
 protected:
  void SetUp() override {
    MembersTest::SetUp();
    const struct {
      const char *sn, *name, *mobile;
      double stored, points;
    } rows[] = {{"300001", "张三", "13800138000", 80, 120}, {"300002", "李四", "13900139000", 20, 30},
                {"300003", "王五", "", 0, 0}};
    for (const auto& r : rows) {
      Member m(r.sn, r.name);
      m.mobile = r.mobile;
      m.stored = r.stored;
      m.totalPoints = r.points;
      addMember(m);
    }
    // Members 300001 and 300002 become usable and 300003 unusable, which gives the status filter
    // one member to find.
    db().exec("update qmx_hyxx set hy_status=case when hy_sn='300003' then 0 else 1 end");
    // The birthday takes month and day from the date three days ahead: if today is 2026-03-05,
    // substr yields "03-08" and the member is born on 1990-03-08. That keeps the member inside the
    // ten-day birthday list on whatever day the test runs.
    db().exec("update qmx_hyxx set hy_status=1, hy_sr='1990-' || substr(?, 6, 5) where hy_sn='300002'",
              {QDate::currentDate().addDays(3).toString("yyyy-MM-dd")});
    db().exec("update qmx_hyxx set hy_mm=? where hy_sn='300001'", {passwords::hash(passwords::normalize("123"))});
  }
  TF_Hygl& openList() {
    auto& w = forms::get<TF_Hygl>();
    w.FormActivate();
    return w;
  }
  // Reuses one file name, so each export replaces the last. simplified() turns line breaks and
  // runs of blanks into single spaces, so the text checks do not depend on how the PDF breaks its
  // lines.
  QString pdfOf(report::Report& r) {
    const QString pdf = dir.filePath("out.pdf");
    r.exportPdf(pdf);
    return pdftools::text(pdf).simplified();
  }
  void copyTemplate(const QString& name) {
    // QFile::copy does not create missing folders, so the target folder has to exist first.
    QDir().mkpath(folder->file("report"));
    QFile::copy(testsupport::sourceDir() + "/assets/files/report/" + name, folder->file("report/" + name));
  }
  QTemporaryDir dir;
};

TEST_F(HyglTest, TheListSearchesClearsAndKeepsMembersWithHistory) {
  TF_Hygl& w = openList();
  EXPECT_EQ(w.shownRows().size(), 3u);  // the walk-in member is not listed
  // "138" occurs in the mobile of 300001 alone, so the search leaves one row.
  w.tKey->setText("138");
  w.searchKey();
  ASSERT_EQ(w.shownRows().size(), 1u);
  EXPECT_EQ(w.currentText("hy_name"), "张三");

  // The answer is queued first because clearPointsClick asks its question before it returns.
  messages->answer(msg::Answer::Yes);
  w.clearPointsClick();
  EXPECT_EQ(messages->texts().first(), "您确定要清除当前1会员的积分吗？");
  EXPECT_EQ(number("select hy_jf from qmx_hyxx where hy_sn='300001'"), 0);
  // Clearing works on the listed rows: 300002 is filtered out and keeps its 30 points.
  EXPECT_EQ(number("select hy_jf from qmx_hyxx where hy_sn='300002'"), 30);

  messages->clear();
  // The guard lets the refusal arrive as a message that the test can read.
  ui::guard(&w, [&] { w.deleteCurrent(); });
  EXPECT_EQ(messages->texts(), QStringList{"该会员已发生过业务，不能删除！"});
  EXPECT_EQ(count("select count(*) from qmx_hyxx where hy_sn='300001'"), 1);

  w.tKey->clear();
  w.cbStatus->setCurrentIndex(2);  // 不可用状态
  w.searchKey();
  EXPECT_EQ(w.shownRows().size(), 1u);
  ASSERT_TRUE(w.focusRow("hy_sn", "300003"));
  // The status item's caption depends on the focused row, so preparePopup runs after the focus is
  // set. For an unusable member it offers the usable state.
  w.preparePopup();
  EXPECT_TRUE(w.menuItem("设置会员状态为“可用”(&U)"));
  w.statusClick();
  EXPECT_EQ(number("select hy_status from qmx_hyxx where hy_sn='300003'"), 1);
  messages->clear();
  messages->answer(msg::Answer::Yes);
  // The member has just become usable and no longer fits filter 2, so the list is switched to the
  // usable ones before the row can be focused again.
  w.cbStatus->setCurrentIndex(1);
  w.searchKey();
  ASSERT_TRUE(w.focusRow("hy_sn", "300003"));
  w.deleteCurrent();
  EXPECT_EQ(messages->texts(), QStringList{"您确定要删除该会员信息吗！"});
  EXPECT_EQ(count("select count(*) from qmx_hyxx where hy_sn='300003'"), 0);
}

TEST_F(HyglTest, TheMemberMenuGroupsTopUpPointsAndConsumptionInSubMenus) {
  TF_Hygl& w = openList();
  const struct {
    const char* title;
    QStringList items;
  } groups[] = {{"会员续费(&W)", {"储值续费(&Y)", "批量续费(&Z)"}},
                {"调整会员积分(&X)", {"调整当前会员积分(&Y)", "清除所有会员积分(&Z)"}},
                {"调整累计消费(&R)", {"调整当前会员消费金额(&Y)", "清除所有会员消费金额(&Z)"}}};
  // Separators are skipped because the checks below compare captions, including which one comes
  // last.
  QStringList top;
  for (QAction* a : w.popup()->actions())
    if (!a->isSeparator()) top << a->text();
  for (const auto& g : groups) {
    SCOPED_TRACE(g.title);
    EXPECT_TRUE(top.contains(g.title));
    QMenu* sub = w.subMenu(g.title);
    QStringList inside;
    for (QAction* a : sub->actions()) inside << a->text();
    EXPECT_EQ(inside, g.items);
    // An item must sit in its sub-menu alone and not be repeated at the top level.
    for (const QString& item : g.items) EXPECT_FALSE(top.contains(item));
  }
  EXPECT_EQ(top.count("会员续费(&W)"), 1);
  EXPECT_EQ(top.last(), gridLayoutMenuCaption());

  // An item inside a sub-menu runs its handler on the focused member.
  w.tKey->setText("138");
  w.searchKey();
  messages->answer(msg::Answer::Yes);
  // Although the caption speaks of all members, the handler covers the listed ones, here the
  // single match for "138".
  w.menuItem("清除所有会员积分(&Z)")->trigger();
  // value(0) gives an empty string when no message came, so the check fails normally where first()
  // would not be allowed on an empty list.
  EXPECT_EQ(messages->texts().value(0), "您确定要清除当前1会员的积分吗？");
  EXPECT_EQ(number("select hy_jf from qmx_hyxx where hy_sn='300001'"), 0);
  EXPECT_EQ(number("select hy_jf from qmx_hyxx where hy_sn='300002'"), 30);
}

TEST_F(HyglTest, ATransferAsksThePasswordThenMovesTheValue) {
  TF_Hygl& w = openList();
  // 300003 holds nothing, so the transfer is refused before a password is asked; the empty
  // shownWindows proves that no window opened.
  ASSERT_TRUE(w.focusRow("hy_sn", "300003"));
  ui::guard(&w, [&] { w.transferClick(); });
  EXPECT_EQ(messages->texts(), QStringList{"卡内金额为0不能转账！"});
  EXPECT_TRUE(shownWindows.isEmpty());

  ASSERT_TRUE(w.focusRow("hy_sn", "300001"));
  messages->clear();
  // Both scripts are set before transferClick, which opens the password window and then the
  // transfer window within the one call. A wrong password leaves the first window open for another
  // try.
  scripts["TF_Hygl_Zz"] = [](QWidget& d) {
    auto& z = static_cast<TF_Hygl_Zz&>(d);
    z.edtPwd->setText("124");
    EXPECT_FALSE(z.btnOKClick());
    z.edtPwd->setText("123");
    EXPECT_TRUE(z.btnOKClick());
  };
  scripts["TF_Hygl_Zz2"] = [](QWidget& d) {
    auto& z = static_cast<TF_Hygl_Zz2&>(d);
    // The window starts on transferring everything: the amount shows the full 80 and is locked
    // until rbPart is chosen.
    EXPECT_EQ(z.edtAmount->value(), 80);
    EXPECT_FALSE(z.edtAmount->isEnabled());
    EXPECT_FALSE(z.btnOKClick());  // nobody picked
    // Typed into the shown window the picker filters; Enter takes its row.
    z.show();
    z.edtCard->setFocus();
    QTest::keyClicks(z.edtCard, "K300002");
    // ASSERT inside a lambda leaves only the lambda, so if the picker finds another number of rows
    // the test itself still runs on to the checks after transferClick.
    ASSERT_EQ(z.gridPicker->recordCount(), 1);
    QTest::keyClick(z.edtCard, Qt::Key_Return);
    EXPECT_TRUE(z.lblTo->text().startsWith("K300002"));
    z.rbPart->setChecked(true);
    // One more than the 80 on the card, the smallest whole amount that must be refused.
    z.edtAmount->setValue(81);
    EXPECT_FALSE(z.btnOKClick());
    // Going back to rbAll has to drop the typed 81: afterwards 300001 holds 0 and 300002 holds 20
    // + 80 = 100.
    z.rbAll->setChecked(true);
    EXPECT_TRUE(z.btnOKClick());
  };
  w.transferClick();
  EXPECT_EQ(messages->texts(), (QStringList{"密码不正确，请重新输入！", "请选择转入会员！",
                                            "转账金额不能大于转出会员的卡内余额！", "转账成功"}));
  EXPECT_EQ(number("select hy_zhje from qmx_hyxx where hy_sn='300001'"), 0);
  EXPECT_EQ(number("select hy_zhje from qmx_hyxx where hy_sn='300002'"), 100);
  // The list must show the new balance and still have the paying member focused.
  EXPECT_EQ(w.currentText("hy_sn"), "300001");
  EXPECT_EQ(w.currentValue("hy_zhje").toDouble(), 0);
  testsupport::expectLedgersAgree(db());
}

TEST_F(HyglTest, ThePrintsCarryTheListedMembersAndTheBirthdays) {
  copyTemplate("hyxx.fr3");
  copyTemplate("hysr.fr3");
  TF_Hygl& w = openList();
  QString printed;
  // Catches the report instead of showing it. Each print overwrites printed, so the checks concern
  // the latest one.
  w.showReport = [&](report::Report& r) { printed = pdfOf(r); };
  w.tKey->setText("张");
  w.searchKey();
  w.printMembers();
  EXPECT_TRUE(printed.contains("会员信息")) << printed.toStdString();
  EXPECT_TRUE(printed.contains("K300001"));
  EXPECT_FALSE(printed.contains("K300002"));
  EXPECT_TRUE(printed.contains("记录数：1"));

  w.tabs->setCurrentIndex(3);
  EXPECT_EQ(w.edtDays->value(), 10);
  // Only 300002 has a birthday within the ten days preset in edtDays.
  ASSERT_EQ(w.gridSr->recordCount(), 1);
  w.printBirthdays();
  EXPECT_TRUE(printed.contains("还有10要过生日的会员名单")) << printed.toStdString();
  EXPECT_TRUE(printed.contains("李四"));
}

// The consumption and movement tabs print their lists with the period, and
// "查看单据" the focused movement with the member's balance.
TEST_F(HyglTest, TheTabPrintsCarryTheirPeriodAndRows) {
  for (const char* t : {"hyxs.fr3", "hyxfb.fr3", "hyxf.fr3"}) copyTemplate(t);
  const QString today = QDate::currentDate().toString("yyyy-MM-dd");
  // Both documents are dated today, inside the consumption tab's preset period of today to today
  // and the movement tab's, which begins on the first of the month.
  db::insertRow(db(), "qmx_posxsd", {{"gl_djh", "XS0001"}, {"hy_sn", "300001"}, {"pos_xsrq", today + " 10:00:00"},
                                     {"pos_yfje", 55.5}, {"pos_sfje", 55.5}});
  db::insertRow(db(), "qmx_hyxf", {{"gl_djh", "XF0001"}, {"hy_sn", "300002"}, {"xf_rq", today + " 11:00:00"},
                                   {"xf_je", 20.0}, {"xf_yhje", 0.0}, {"xf_zt", "会员续费"}});
  TF_Hygl& w = openList();
  QString printed;
  w.showReport = [&](report::Report& r) { printed = pdfOf(r); };
  w.tabs->setCurrentIndex(1);
  ASSERT_EQ(w.gridXs->recordCount(), 1);
  w.printConsumption();
  EXPECT_TRUE(printed.contains("日期：" + today + " 至 " + today)) << printed.toStdString();
  EXPECT_TRUE(printed.contains("XS0001"));
  w.tabs->setCurrentIndex(2);
  ASSERT_EQ(w.gridXf->recordCount(), 1);
  w.printMovements();
  // The digits 01 in the format are copied as they stand, which gives the first day of the current
  // month.
  EXPECT_TRUE(printed.contains(QDate::currentDate().toString("yyyy-MM-01"))) << printed.toStdString();
  EXPECT_TRUE(printed.contains("XF0001"));
  w.printMovement();
  EXPECT_TRUE(printed.contains("单号：XF0001")) << printed.toStdString();
  EXPECT_TRUE(printed.contains("会员姓名：李四"));
}

TEST_F(HyglTest, TheMobileExportWritesItsLinesAndOneMoreBreak) {
  auto& m = forms::get<TF_Hygl_Mobile>();
  m.FormActivate();
  m.rbPoints->setChecked(true);
  // The limit is inclusive: 300002 has exactly 30 points and is exported, while 300003 with 0 is
  // left out.
  m.edtPoints->setValue(30);
  const QString base = dir.filePath("mobiles");
  m.askPath = [&] { return base; };
  ASSERT_TRUE(m.btnOKClick());
  EXPECT_EQ(messages->texts(), QStringList{"导出成功！"});
  QFile f(base + ".txt");
  // Opened without text mode, so that the CR LF pairs reach the comparison unchanged.
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(QString::fromUtf8(f.readAll()), "K300001 张三 13800138000\r\nK300002 李四 13900139000\r\n\r\n");
}

TEST_F(HyglTest, AnAdvancedSearchAppliesOnce) {
  TF_Hygl& w = openList();
  scripts["TF_Hygl_Gjcx"] = [](QWidget& d) {
    auto& g = static_cast<TF_Hygl_Gjcx&>(d);
    EXPECT_FALSE(g.edtPoints->isEnabled());
    g.chkPoints->setChecked(true);
    EXPECT_TRUE(g.edtPoints->isEnabled());
    g.cbPointsOp->setCurrentText(">");
    // "Greater than 100" leaves 300001 with 120 points and drops 30 and 0.
    g.edtPoints->setValue(100);
    EXPECT_TRUE(g.btnOKClick());
  };
  w.btnGjcxClick();
  ASSERT_EQ(w.shownRows().size(), 1u);
  EXPECT_EQ(w.currentText("hy_sn"), "300001");
  // A plain search with an empty key forgets the advanced condition, so all three members return.
  w.searchKey();
  EXPECT_EQ(w.shownRows().size(), 3u);
  // Cancelled, the list stays as it is.
  scripts["TF_Hygl_Gjcx"] = [](QWidget& d) { static_cast<TF_Hygl_Gjcx&>(d).reject(); };
  w.btnGjcxClick();
  EXPECT_EQ(w.shownRows().size(), 3u);
}

}  // namespace
