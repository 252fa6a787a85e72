/*
 * Tests the tip of the day, the notepad, the first-steps guide, the help window and how the main
 * window ties them to the rest. Windows that would open are collected by name in shownWindows and
 * web addresses in opened, so the tests compare lists instead of looking at screens. Some screens
 * are reached only through openers that the main window hands in when it is created, so tests with
 * and without a TF_MainForm expect different buttons to work.
 */
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>

#include "core/state/maker.h"
#include "platform/base/paths.h"
#include "shell/reminders/bqjl.h"
#include "shell/main/mainform.h"
#include "masterdata/dossiers/ghszhgl.h"
#include "masterdata/dossiers/khzhgl.h"
#include "masterdata/partners/partnerlist.h"
#include "platform/ui/forms.h"
#include "shell/reminders/guide.h"
#include "shell/reminders/mryt.h"
#include "shell/reminders/rjbz.h"
#include "tests/shell/settings/settings_fixture.h"

namespace {

// Gives the lowest id for asc and the highest for desc, as text so that it compares directly with
// currentId().
QString tipId(db::Database& db, const char* order) {
  // order is one of the tests' own literals
  return db::valueText(db.scalar(QStringLiteral("select id from qmx_mryt order by id %1 limit 1").arg(order)));
}

}  // namespace

// Passes the dates in, so moving on from day to day does not depend on the clock.
TEST_F(SettingsTest, TipOfTheDayMovesOnAndWrapsAround) {
  const QDate today(2026, 12, 14);
  const db::ResultSet ids = db().query("select id from qmx_mryt order by id");
  // The checks below use the second and third tip.
  ASSERT_GE(ids.size(), 3);
  TF_Mryt f;
  f.activateOn(today);
  // Every default tip is dated long ago, so the first showing is the second tip.
  EXPECT_EQ(f.currentId(), ids.text(1, "id"));
  EXPECT_EQ(db::valueText(db().scalar("select mr_ts from qmx_mryt where id=?", {f.currentId().toLongLong()})),
            f.tip->text());
  // Showing a tip moves the mark: one row alone has mr_state 1, and it carries the day it was
  // shown.
  EXPECT_EQ(db().scalar("select count(*) from qmx_mryt where mr_state='1'").toInt(), 1);
  EXPECT_EQ(db::valueText(db().scalar("select mr_rq from qmx_mryt where mr_state='1'")), "2026-12-14");
  EXPECT_EQ(db::valueText(db().scalar("select id from qmx_mryt where mr_state='1'")), ids.text(1, "id"));

  // The next day moves on to the third.
  f.activateOn(today.addDays(1));
  EXPECT_EQ(f.currentId(), ids.text(2, "id"));

  const QString lowest = tipId(db(), "asc"), highest = tipId(db(), "desc");
  // Two steps back from the third tip reach the first. One more wraps to the last, and a step
  // forward from there wraps to the first again.
  f.btnPrevClick();
  f.btnPrevClick();
  EXPECT_EQ(f.currentId(), lowest);
  f.btnPrevClick();
  EXPECT_EQ(f.currentId(), highest);
  f.btnNextClick();
  EXPECT_EQ(f.currentId(), lowest);

  EXPECT_TRUE(f.chkShow->isChecked());
  f.chkShow->setChecked(false);
  f.btnExitClick();
  // Leaving the window stores the switch, and the next activation reads it back.
  EXPECT_EQ(db::valueText(db().scalar("select t_mryt from qmx_txdisp")), "0");
  f.activateOn(today);
  EXPECT_FALSE(f.chkShow->isChecked());
}

// Opens the notepad three times, since what was saved shows only in a new window.
TEST_F(SettingsTest, NotepadKeepsItsTextFindsAndSavesWhenClosed) {
  {
    TF_Bqjl f;
    f.FormActivate();
    EXPECT_EQ(f.tSize->value(), 12);
    // Even a rejected close saves, so an untouched notepad leaves its default text in the table.
    f.done(QDialog::Rejected);
    const QString stored = db::valueText(db().scalar("select bq_txt from qmx_bqjl"));
    QTextDocument doc;
    // The note is stored as HTML; reading it through a document gives the plain text to compare.
    doc.setHtml(stored);
    EXPECT_EQ(doc.toPlainText(), "无内容");
    EXPECT_EQ(db().scalar("select count(*) from qmx_bqjl").toInt(), 1);
  }
  TF_Bqjl f;
  f.FormActivate();
  EXPECT_EQ(f.note->toPlainText(), "无内容");
  f.note->setPlainText("进货 明天 再次进货");
  QTextCursor c(f.note->document());
  // Characters 3 and 4 are 明天; the end position 5 is not included.
  c.setPosition(3);
  c.setPosition(5, QTextCursor::KeepAnchor);
  f.note->setTextCursor(c);
  f.btnB->setChecked(true);  // "明天" bold
  f.tFind->setText(" 进货 ");
  f.confirmKey();
  // The cursor stood at 5, where a search going forward would find 进货 at 8. Finding it at 0 shows
  // that the search starts at the top, and that the blanks typed around the word are dropped.
  EXPECT_EQ(f.note->textCursor().selectionStart(), 0);
  EXPECT_EQ(f.note->textCursor().selectedText(), "进");
  f.done(QDialog::Rejected);
  // Still one row: saving replaces the note instead of adding another.
  EXPECT_EQ(db().scalar("select count(*) from qmx_bqjl").toInt(), 1);

  TF_Bqjl again;
  again.FormActivate();
  EXPECT_EQ(again.note->toPlainText(), "进货 明天 再次进货");
  QTextCursor bold(again.note->document());
  // A cursor's format is that of the character before it, so position 4 reads 明 at position 3.
  bold.setPosition(4);
  EXPECT_EQ(bold.charFormat().fontWeight(), QFont::Bold);
  EXPECT_TRUE(again.tFind->text().isEmpty());
}

// Runs the guide once per clearing option, each time checking that No changes nothing and Yes
// clears just what the option says.
TEST_F(SettingsTest, GuideClearingStepRunsTheChosenOperation) {
  struct Case {
    // A pointer to member, so that the table can name the radio button before any guide exists.
    QRadioButton* TF_Guide::*option;
    const char* clearedQuery;  // business rows that go
    const char* keptQuery;     // master rows that stay, or nullptr when everything goes
  };
  const Case cases[] = {
      {&TF_Guide::rbKeepPartners, "select count(*) from qmx_jhd", "select count(*) from qmx_ckxx where ck_sn='109999'"},
      {&TF_Guide::rbKeepGoods, "select count(*) from qmx_kcsp where g_sn='G0001'",
       "select count(*) from qmx_goods where g_sn='G0001'"},
      {&TF_Guide::rbClearAll, "select count(*) from qmx_goods where g_sn='G0001'", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clearedQuery);
    // Put in again for each round, as the previous round cleared some of them. Others survive:
    // G0001 is kept in the second round, so the third starts with at least two such rows. That is
    // why kept rows are checked as more than 0.
    db().exec("insert into qmx_jhd (j_sn) values ('CJ0001')");
    db().exec("insert into qmx_kcsp (g_sn,ck_sn,kc_sl) values ('G0001','100001',3)");
    db().exec("insert into qmx_goods (g_sn,g_name) values ('G0001','衬衫')");
    db().exec("insert into qmx_ckxx (ck_sn,ck_name) values ('109999','二号仓')");
    const auto count = [&](const char* sql) { return db().scalar(QLatin1String(sql)).toInt(); };
    TF_Guide g;
    g.FormActivate();
    g.rbUse->setChecked(true);
    g.btnNextClick();
    ASSERT_EQ(g.step(), 2);
    g.btnNextClick();
    ASSERT_EQ(g.step(), 3);
    (g.*c.option)->setChecked(true);
    messages->clear();
    messages->answer(msg::Answer::No);
    g.btnNextClick();
    EXPECT_EQ(g.step(), 3);
    EXPECT_GT(count(c.clearedQuery), 0);
    messages->answer(msg::Answer::Yes);
    g.btnNextClick();
    // One question per click, the first answered No and the second Yes.
    EXPECT_EQ(messages->texts(), (QStringList{"您确定要进行数据清理操做吗？", "您确定要进行数据清理操做吗？"}));
    EXPECT_EQ(g.step(), 4);
    EXPECT_EQ(count(c.clearedQuery), 0);
    if (c.keptQuery) {
      EXPECT_GT(count(c.keptQuery), 0);
    }
  }
}

// Goes through the guide without a main window, from the welcome page to the closing message.
TEST_F(SettingsTest, GuideSkipsCompanyAndClearingOnlyWhenAskedAndNamesTheNextScreen) {
  const QString company = db::valueText(db().scalar("select c_name from qmx_company"));
  TF_Guide g;
  g.FormActivate();
  EXPECT_EQ(g.title->text(), "欢迎使用" + maker::makerShortName + "进销存管理系统");
  EXPECT_EQ(g.btnNext->text(), "确定");
  g.rbUse->setChecked(true);
  EXPECT_EQ(g.btnNext->text(), "下一步");
  g.btnNextClick();
  EXPECT_EQ(g.tname->text(), company);
  // Blanks alone count as no name.
  g.tname->setText("  ");
  g.btnNextClick();
  EXPECT_EQ(g.step(), 2);  // an empty full name moves nowhere and says nothing
  EXPECT_TRUE(messages->texts().isEmpty());
  g.tname->setText(" 新公司 ");
  g.tjc->setText("一二三四五六七八九十一二三四五六七八九十");  // not shortened here
  g.btnNextClick();
  EXPECT_EQ(g.step(), 3);
  EXPECT_EQ(db::valueText(db().scalar("select c_name from qmx_company")), "新公司");
  // All 20 characters are stored.
  EXPECT_EQ(db::valueText(db().scalar("select c_jc from qmx_company")).size(), 20);

  // A row that clearing would remove; it must still be there after skipping.
  db().exec("insert into qmx_jhd (j_sn) values ('CJ0001')");
  g.rbSkip->setChecked(true);
  // Skipping asks for confirmation as well, and No stays on the page.
  messages->answer(msg::Answer::No);
  g.btnNextClick();
  EXPECT_EQ(g.step(), 3);
  messages->answer(msg::Answer::Yes);
  g.btnNextClick();
  EXPECT_EQ(g.step(), 4);
  EXPECT_EQ(db().scalar("select count(*) from qmx_jhd").toInt(), 1);

  // Operators, employees and the system settings are the shell's own; the
  // rest is handed in by the main window, which is not made here.
  ASSERT_EQ(g.setupButtons.size(), 7);
  // Buttons 0, 4 and 6 work on their own; 1, 2, 3 and 5 wait for an opener.
  const bool built[] = {true, false, false, false, true, false, true};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(g.setupButtons[i]->isEnabled(), built[i]) << i;
  g.setupButtons[6]->click();
  EXPECT_EQ(shownWindows, QStringList{"TF_Xtcs"});

  g.btnNextClick();
  EXPECT_EQ(g.step(), 5);
  EXPECT_EQ(g.btnNext->text(), "完成");
  EXPECT_TRUE(g.rbCgjh->isChecked());
  messages->clear();
  g.btnNextClick();
  // Without a main window the guide names the next screen in a message, and still ends as
  // accepted.
  EXPECT_EQ(messages->texts(), QStringList{"请接着打开“采购进货”进行设置。"});
  EXPECT_EQ(g.result(), QDialog::Accepted);
}

// The counterpart with a main window: creating it is enough to enable all seven buttons.
TEST_F(SettingsTest, GuideOpensTheScreensTheMainWindowHandsIn) {
  TF_MainForm form;
  TF_Guide g;
  g.FormActivate();
  g.showStep(4);
  // The setup screens of master data come from above the shell.
  for (int i = 0; i < 7; ++i) EXPECT_TRUE(g.setupButtons[i]->isEnabled()) << i;
  // The four buttons that are disabled when there is no main window.
  for (int i : {1, 2, 3, 5}) g.setupButtons[i]->click();
  EXPECT_EQ(shownWindows, (QStringList{"TF_Ghsgl", "TF_Khgl", "TF_Ckgl", "TF_Spxxgl"}));
  messages->clear();
  shownWindows.clear();
  // True means the screen was opened, so no message telling the user to open it is needed.
  EXPECT_TRUE(TF_Guide::openTarget(TF_Guide::Target::Qcjz));
  EXPECT_EQ(shownWindows, QStringList{"TF_Qcjz"});
  EXPECT_TRUE(messages->texts().isEmpty());
  // Openers are set on the class, not on one guide, so they would outlast this test and enable
  // buttons that another test expects to be disabled.
  for (auto t : {TF_Guide::Target::Warehouses, TF_Guide::Target::Goods, TF_Guide::Target::Suppliers,
                 TF_Guide::Target::Customers, TF_Guide::Target::Qcjz})
    TF_Guide::setOpener(t, {});
}

// The partner dossiers sit beside the partner lists: the main window hands
// them the way there.
TEST_F(SettingsTest, DossiersAndPartnerListsOpenWhatTheMainWindowHandsIn) {
  // Created first, since the dossiers' list buttons are enabled through what it hands in.
  TF_MainForm form;
  TF_Khzhgl customers;
  TF_GhsZhgl suppliers;
  ASSERT_TRUE(customers.btnList->isEnabled());
  ASSERT_TRUE(suppliers.btnList->isEnabled());
  customers.btnList->click();
  suppliers.btnList->click();
  EXPECT_EQ(shownWindows, (QStringList{"TF_Khgl", "TF_Ghsgl"}));
  // So are the partner lists' import wizards.
  shownWindows.clear();
  forms::get<TF_Khgl>().btnImportClick();
  forms::get<TF_Ghsgl>().btnImportClick();
  EXPECT_EQ(shownWindows, (QStringList{"TF_Khgl_Import", "TF_Ghsgl_Import"}));
}

// Checks the page shown first and then each button, in the order clicked.
TEST_F(SettingsTest, HelpHubShowsTheHelpPageAndOpensItsScreens) {
  TF_Rjbz h;
  h.FormActivate();
  EXPECT_EQ(h.tabs->currentIndex(), 0);
  EXPECT_FALSE(h.tabs->isTabVisible(1));
  EXPECT_EQ(h.browser->source().toLocalFile(), paths::inProgram("readme.htm"));
  h.btnMryt->click();
  h.btnAbout->click();
  h.btnSjtx->click();
  EXPECT_EQ(shownWindows, (QStringList{"TF_Mryt", "TF_About", "TF_Sjtx"}));
  h.btnJszc->click();
  EXPECT_EQ(opened, QStringList{maker::makerWebAddress});
}

// Needs no fixture: it reads the pages straight from the program folder. The closing html tag
// shows that a page was not cut short.
TEST(HelpPages, ShipInTheProgramFolder) {
  for (const char* page : {"readme.htm", "readme2.htm", "readme3.htm"}) {
    SCOPED_TRACE(page);
    QFile f(testsupport::appDir() + "/" + page);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    // Both spellings of the charset are accepted, with and without quotes.
    EXPECT_TRUE(text.contains("charset=\"utf-8\"") || text.contains("charset=utf-8"));
    EXPECT_TRUE(text.contains("</html>"));
  }
}

// Fires the start-up timer by hand, once with the default switches and once with both windows
// turned off, then opens menu items by name.
TEST_F(SettingsTest, MainWindowOpensTheTipNotepadHelpAndSettings) {
  TF_MainForm form;
  form.Timer1Timer();
  // The reminder window pops up by default as well.
  EXPECT_EQ(shownWindows, (QStringList{"TF_Mryt", "TF_Sjtx"}));
  // The two switches work in opposite ways: the tip is off at 0, the reminder window at 1.
  db().exec("update qmx_txdisp set t_mryt='0', t_sjtx='1'");
  shownWindows.clear();
  form.Timer1Timer();
  EXPECT_TRUE(shownWindows.isEmpty());

  for (const char* item : {"btn_Bqjl", "btn_Rjbz", "btn_Menu6_Btn4"}) form.openItem(item);
  EXPECT_EQ(shownWindows, (QStringList{"TF_Bqjl", "TF_Rjbz", "TF_Xtcs"}));
}
