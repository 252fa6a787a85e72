/*
 * Checks the main window and the till's window: which items an operator may open, which buttons
 * each panel shows, and how start-up, hand-over and exit run. The item table from menuEntries ties
 * a button to its module and right, and openItem tests the right before it opens a window, so most
 * right checks go through those two. Start-up runs in a fixed order: FormShow holds the login, and
 * FormActivate then shows the first panel and starts the timers. The login dialog is answered by
 * the onLogin hook, which has to be set before the call that opens it. Messages, opened windows
 * and log entries are recorded by the fixture and compared afterwards.
 */
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "core/state/settings.h"
#include "core/state/state.h"
#include "shell/session/appexit.h"
#include "shell/session/login.h"
#include "shell/main/mainform.h"
#include "tests/shell/shellfixture.h"
#include "till/main/posmainform.h"

namespace {

// Cuts a trailing accelerator: a text such as "Stock(&S)" becomes "Stock". Both conditions are
// needed, so a name that merely ends in ordinary brackets is left whole.
QString itemName(const TF_MainForm::MenuEntry& e) {
  QString item = e.item;
  if (item.endsWith(')') && item.contains("(&")) item.truncate(item.indexOf("(&"));
  return item;
}

}  // namespace

TEST_F(ShellTest, RefusalNamesTheItemAndTheMissingWarehouse) {
  // Rights are a string of 0 and 1 in which the first character is right 1. The first button of
  // the panel asks for right 1 and is refused, the second for right 2 and goes through.
  setRight("100002", "cggl", "011110111011111");  // 1, 6 and 10 off
  login("zhang", "100002");
  TF_MainForm form;
  form.openItem("btn_Menu1_Btn1");
  EXPECT_EQ(messages->texts(), QStringList{"您没有权限进行采购进货！\r\n\r\n或者没有可用的仓库。"});
  messages->clear();
  form.openItem("btn_Menu1_Btn2");  // cggl 2: granted, nothing refused
  EXPECT_TRUE(messages->texts().isEmpty());
  // The till report items name themselves without the accelerator.
  setRight("100002", "tjgl", "0000000000000000000");
  form.openItem("mi_Posxs_Lsz");
  EXPECT_EQ(messages->last(), "您没有权限进行POS销售流水账！\r\n\r\n或者没有可用的仓库。");
}

TEST_F(ShellTest, WithoutABoundWarehouseEveryRightTestedButtonRefuses) {
  // The warehouse lists its operators in ck_asn, here 100001 alone. Zhang is 100002, so every item
  // tested for rights must refuse although the rights themselves are granted.
  db().exec("insert into qmx_ckxx (ck_sn,ck_name,ck_asn) values ('100001','主仓库','100001,')");
  settings::csCgyh = "1";
  login("zhang", "100002");  // full rights, but bound to no warehouse
  TF_MainForm form;
  int tested = 0;
  for (const TF_MainForm::MenuEntry& e : TF_MainForm::menuEntries()) {
    // Entries without a module carry no right test and would open instead of refusing; three of
    // that kind are tried after the loop.
    if (e.module.isEmpty()) continue;
    messages->clear();
    form.openItem(e.name);
    EXPECT_EQ(messages->last(), TF_MainForm::refusalText(itemName(e))) << e.name.toStdString();
    ++tested;
  }
  // Keeps the loop from passing on nothing: if the table lost its modules, no entry would be
  // tested and no check would fail.
  EXPECT_GT(tested, 60);
  messages->clear();
  form.openItem("btn_Menu6_Right1");  // skin change
  form.openItem("btn_Help");
  form.openItem("btn_Menu6_Btn9");  // maintenance: no right test
  EXPECT_TRUE(messages->texts().isEmpty());
  // The help item is missing from this list because it opens a document and not a window; it shows
  // up in the other record.
  EXPECT_EQ(shownWindows, (QStringList{"TF_Skin", "TF_Xtwh"}));
  ASSERT_EQ(opened.size(), 1);
  EXPECT_TRUE(opened[0].endsWith("/readme2.htm"));
}

TEST_F(ShellTest, ShortcutsBehaveLikeTheButtonsTheyName) {
  for (auto [shortcut, original] : {std::pair{"btn_Menu1_Right1", "btn_Menu6_Btn1"},
                                    std::pair{"btn_Menu8_Right2", "btn_Menu5_Right2"},
                                    std::pair{"img_Menu8_Cangku", "btn_Menu3_Btn5"},
                                    std::pair{"btn_Xsfx", "btn_Menu4_BtnA"}}) {
    const auto* a = TF_MainForm::entry(shortcut);
    const auto* b = TF_MainForm::entry(original);
    // entry gives a null pointer for an unknown name, so this has to stop the test before the
    // fields are compared.
    ASSERT_TRUE(a && b) << shortcut;
    EXPECT_EQ(a->item, b->item);
    EXPECT_EQ(a->module, b->module);
    EXPECT_EQ(a->rights, b->rights);
    EXPECT_EQ(a->caption, b->caption);
  }
  TF_MainForm form;
  EXPECT_EQ(form.PopupMenu_Pos->actions().size(), 7);
  // Nobody is logged in here, yet the buttons are enabled: a missing right is answered by a
  // message on opening, not by a greyed button.
  EXPECT_TRUE(form.button("btn_Menu4_BtnA")->isEnabled());
  EXPECT_TRUE(form.button("btn_Menu4_Btn1")->isEnabled());
  EXPECT_TRUE(form.button("btn_Menu1_Btn2")->isEnabled());
  EXPECT_TRUE(form.button("btn_Menu1_Right5")->isEnabled());
}

TEST_F(ShellTest, PanelsShowTheirOptionalButtonsBySettings) {
  TF_MainForm form;
  form.showPanel(1);
  EXPECT_EQ(form.visiblePanel(), 1);
  // The form is not on the screen, so isVisible would be false for every button. isHidden tells
  // whether the button itself was hidden.
  EXPECT_TRUE(form.button("btn_Menu1_Btn6")->isHidden());
  // The settings are text, and "on" is written here both as "True" and as "1". A changed setting
  // reaches the buttons when their panel is shown again, hence the second call for panel 1.
  settings::csSprk = "True";
  settings::csKddy = "1";
  settings::csKp = "False";
  settings::csWxzf = "1";
  form.showPanel(1);
  EXPECT_FALSE(form.button("btn_Menu1_Btn6")->isHidden());
  form.showPanel(2);
  EXPECT_EQ(form.visiblePanel(), 2);
  EXPECT_FALSE(form.button("btn_Menu2_Btn2")->isHidden());
  EXPECT_TRUE(form.button("btn_Menu2_Btn7")->isHidden());
  EXPECT_TRUE(form.button("btn_Menu2_Btn3")->isHidden());
  form.showPanel(8);
  EXPECT_TRUE(form.button("btn_Menu8_Btn7")->isHidden());
  form.showPanel(4);
  // On this panel one button takes the place of another: with BtnC shown, Btn5 is hidden, and the
  // item it offered is reached through the picture button checked last.
  EXPECT_FALSE(form.button("btn_Menu4_BtnC")->isHidden());
  EXPECT_TRUE(form.button("btn_Menu4_Btn5")->isHidden());
  EXPECT_FALSE(form.button("img_Menu4_Cangku")->isHidden());
}

TEST_F(ShellTest, AlternateButtonsShareOnePlace) {
  TF_MainForm form;
  // Finds a button's row and column by asking the grids below its parent, as the button does not
  // know its own cell. A grid that does not hold it answers -1 and is skipped; if none does, the
  // result is the pair -1, -1.
  auto cell = [&form](const char* name) {
    QToolButton* b = form.button(name);
    for (auto* grid : b->parentWidget()->findChildren<QGridLayout*>()) {
      const int i = grid->indexOf(b);
      if (i < 0) continue;
      int row = 0, column = 0, rows = 0, columns = 0;
      grid->getItemPosition(i, &row, &column, &rows, &columns);
      return std::pair{row, column};
    }
    return std::pair{-1, -1};
  };
  EXPECT_EQ(cell("btn_Menu2_Btn2"), cell("btn_Menu2_Btn7"));
  EXPECT_EQ(cell("btn_Menu4_Btn5"), cell("btn_Menu4_BtnC"));
  EXPECT_NE(cell("btn_Menu2_Btn1"), cell("btn_Menu2_Btn2"));
  EXPECT_NE(cell("btn_Menu2_Btn7"), cell("btn_Menu2_Btn3"));
  // Two failed lookups would both give -1, -1 and count as equal, so one of the compared cells is
  // checked to be real.
  EXPECT_NE(cell("btn_Menu2_Btn2").first, -1);
}

TEST_F(ShellTest, EscAsksAndOnlyYesLeavesWithALogEntry) {
  login("admin", "100001");
  TF_MainForm form;
  // Answers are scripted ahead of the question. No must leave everything as it was: no log entry
  // and no exit flag.
  messages->answer(msg::Answer::No);
  EXPECT_FALSE(form.FormClose());
  EXPECT_EQ(messages->texts(), QStringList{"是否要退出系统？"});
  EXPECT_EQ(messages->entries()[0].kind, msg::ScriptedMessages::Kind::Question);
  EXPECT_EQ(logCount("退出系统"), 0);
  EXPECT_FALSE(appexit::terminating());
  messages->answer(msg::Answer::Yes);
  // The Escape key has to arrive at the same question; Yes now writes the one entry and ends the
  // program.
  form.FormKeyDown(Qt::Key_Escape);
  EXPECT_EQ(logCount("退出系统"), 1);
  EXPECT_TRUE(appexit::terminating());
}

TEST_F(ShellTest, StartUpLogsInThenActivationArmsTheTimers) {
  setCompanyShortName("旗舰");
  db().exec("insert into qmx_backup (back_sj,back_auto,back_exit) values (0,1,0)");
  // Stands for the user at the dialog: admin is selected on activation and has an empty password,
  // so OK is enough.
  onLogin = [](TF_Login& l) { l.btnOKClick(); };
  TF_MainForm form;
  form.FormShow();
  EXPECT_EQ(state::curOperatorName, "admin");
  EXPECT_EQ(form.RzStatusPane_Admin->text(), "操作员：admin");
  EXPECT_EQ(form.RzStatusPane_Rj->text(), "当前帐套:Garmora");
  // This timer is started by FormShow once the login succeeded; a cancelled login leaves it off.
  // The backup timer waits for FormActivate.
  EXPECT_TRUE(form.Timer1->isActive());
  EXPECT_EQ(form.Timer1->interval(), 200);
  form.FormActivate();
  EXPECT_EQ(form.visiblePanel(), 1);
  EXPECT_TRUE(form.windowTitle().contains("Garmora管理系统 [旗舰] ")) << form.windowTitle().toStdString();
  EXPECT_TRUE(form.RzStatusPane_Help->text().startsWith("按F1键查看帮助文档  "));
  EXPECT_FALSE(form.TimerBackUp->isActive());  // every 0 hours: never
  // The interval is read from the table at each activation: 2 hours make 7,200,000 ms.
  db().exec("update qmx_backup set back_sj=2");
  form.FormActivate();
  EXPECT_TRUE(form.TimerBackUp->isActive());
  EXPECT_EQ(form.TimerBackUp->interval(), 2 * 3600000);
  EXPECT_FALSE(form.Timeremail->isActive());
}

TEST_F(ShellTest, LoginComesFirstAndThePanelsAreBuiltWhileItIsOnTheScreen) {
  TF_MainForm form;
  bool builtBeforeLogin = true;
  bool builtWhileShown = false;
  // The hook runs while FormShow is still waiting for the login, so it can look at the main form
  // at that moment. The panels must be missing when it starts and appear once the dialog is up and
  // events are handled.
  onLogin = [&](TF_Login& l) {
    builtBeforeLogin = form.findChild<QFrame*>("RzPanel_Menu1") != nullptr;
    l.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&l));
    // Waits in steps of 10 ms, at most 100 of them, and stops as soon as the panel exists.
    for (int i = 0; i < 100 && !form.findChild<QFrame*>("RzPanel_Menu1"); ++i) QTest::qWait(10);
    builtWhileShown = form.findChild<QFrame*>("RzPanel_Menu1") != nullptr;
    l.btnOKClick();
  };
  form.FormShow();
  EXPECT_FALSE(builtBeforeLogin);
  EXPECT_TRUE(builtWhileShown);
  EXPECT_EQ(state::curOperatorName, "admin");
  form.FormActivate();
  EXPECT_EQ(form.visiblePanel(), 1);
  EXPECT_TRUE(form.button("btn_Menu1_Btn6")->isHidden());
  EXPECT_FALSE(form.button("btn_Menu1_Btn1")->isHidden());
}

// Timers of a minute or more are counted in whole seconds, hence the wait.
TEST_F(ShellTest, AnotherActivationKeepsTheTimersCounting) {
  db().exec("insert into qmx_backup (back_sj,back_auto,back_exit) values (2,1,0)");
  // Any row already there is removed, so the one switched on here, with a date long past, is the
  // row that counts.
  db().exec("delete from qmx_email");
  db().exec("insert into qmx_email (e_send,e_date) values (1,'2000-01-01')");
  onLogin = [](TF_Login& l) { l.btnOKClick(); };
  TF_MainForm form;
  form.FormShow();
  form.FormActivate();
  ASSERT_TRUE(form.TimerBackUp->isActive());
  ASSERT_TRUE(form.Timeremail->isActive());
  QTest::qWait(2000);
  form.FormActivate();
  // After the wait about 7,198,000 ms are left, below the limit of 7,199,000. Had the second
  // activation restarted the timer, nearly the full 7,200,000 would remain. The mail timer is
  // checked in the same way against its 120,000 ms.
  EXPECT_LT(form.TimerBackUp->remainingTime(), 2 * 3600000 - 1000);
  EXPECT_LT(form.Timeremail->remainingTime(), 120000 - 1000);
  // A changed interval starts the backup count anew.
  db().exec("update qmx_backup set back_sj=3");
  form.FormActivate();
  EXPECT_EQ(form.TimerBackUp->interval(), 3 * 3600000);
  // Here the restart is wanted: a fresh count of 10,800,000 ms lies above the limit.
  EXPECT_GT(form.TimerBackUp->remainingTime(), 3 * 3600000 - 1000);
}

TEST_F(ShellTest, FocusBackFromAModalWindowIsNoActivation) {
  onLogin = [](TF_Login& l) { l.btnOKClick(); };
  TF_MainForm form;
  form.FormShow();
  // Plays a focus change without a window system. The modal window is up when the form loses the
  // focus and already gone when it returns, so the form can notice it only at the first event.
  // sendEvent delivers at once, which is why events on the stack will do.
  auto focusBack = [&form](QWidget* modal) {
    if (modal) modal->show();
    QEvent away(QEvent::WindowDeactivate);
    QApplication::sendEvent(&form, &away);
    if (modal) modal->hide();
    QEvent back(QEvent::WindowActivate);
    QApplication::sendEvent(&form, &back);
  };
  focusBack(nullptr);  // the focus back from the start-up login
  // No panel is shown yet: the return from the login is not taken as an activation.
  EXPECT_EQ(form.visiblePanel(), 0);
  form.showPanel(4);
  QDialog box;  // stands for a message box or a screen
  box.setModal(true);
  focusBack(&box);
  // An activation would have gone back to panel 1; coming from a modal window, the user finds the
  // panel as it was left.
  EXPECT_EQ(form.visiblePanel(), 4);
  focusBack(nullptr);  // from another window of the program
  EXPECT_EQ(form.visiblePanel(), 1);
}

TEST_F(ShellTest, CancelledStartUpLoginEndsTheProgram) {
  onLogin = [](TF_Login& l) { l.btnCancelClick(); };
  TF_MainForm form;
  form.FormShow();
  EXPECT_TRUE(appexit::terminating());
  // The timer is started only behind a successful login, so a cancelled one must leave it off.
  EXPECT_FALSE(form.Timer1->isActive());
}

TEST_F(ShellTest, HandOverReplacesTheOperatorAndCancelKeepsIt) {
  login("admin", "100001");
  TF_MainForm form;
  onLogin = [this](TF_Login& l) {
    // The mark for a hand-over is set while the dialog is open and cleared once it has closed,
    // also after Cancel. Left standing, it would let a later Cancel pass as a hand-over.
    EXPECT_EQ(state::editMode, "hb");
    l.btnCancelClick();
  };
  form.btn_HbglClick();
  EXPECT_EQ(state::curOperatorName, "admin");
  EXPECT_EQ(state::editMode, "");
  EXPECT_FALSE(appexit::terminating());
  EXPECT_EQ(db().scalar("select count(*) from qmx_log").toInt(), 0);

  onLogin = [](TF_Login& l) {
    l.comAdmin->setCurrentIndex(l.comAdmin->findText("zhang"));
    l.tpwd->setText("a-(1");
    l.btnOKClick();
  };
  form.btn_HbglClick();
  EXPECT_EQ(state::curOperatorName, "zhang");
  EXPECT_EQ(form.RzStatusPane_Admin->text(), "操作员：zhang");
  // The cancelled attempt wrote nothing, so the one entry comes from zhang's login.
  EXPECT_EQ(logCount("登录系统"), 1);
}

TEST_F(ShellTest, TillLogsItsOwnEntryAndEndsWithoutTheTillRight) {
  setRight("100002", "xsgl", "1111111111111111");  // 16 positions: no 17
  onLogin = [](TF_Login& l) {
    // The mark tells the dialog to write no entry of its own. It is gone after FormShow, which
    // then logs the till's own text.
    EXPECT_EQ(state::formParam, "PosLogin");
    l.comAdmin->setCurrentIndex(l.comAdmin->findText("zhang"));
    l.tpwd->setText("a-(1");
    l.btnOKClick();
  };
  TF_PosMainForm till;
  till.FormShow();
  EXPECT_EQ(state::formParam, "");
  EXPECT_EQ(logCount("登录系统"), 0);
  EXPECT_EQ(logCount("登录POS系统"), 1);
  // The till right is not looked at during the login but on the first activation, so up to here
  // the program still runs.
  EXPECT_FALSE(appexit::terminating());
  till.FormActivate();
  EXPECT_EQ(messages->texts(), QStringList{"您没有使用POS系统的权限，系统将退出！"});
  EXPECT_TRUE(appexit::terminating());
}

TEST_F(ShellTest, TillEndsWhenItsLoginIsCancelled) {
  onLogin = [](TF_Login& l) { l.btnCancelClick(); };
  TF_PosMainForm till;
  till.FormShow();
  EXPECT_TRUE(appexit::terminating());
  EXPECT_EQ(db().scalar("select count(*) from qmx_log").toInt(), 0);
}

// The real window, shown on the test's screen (1366 x 768 offscreen; any
// X server's under xcb): it keeps the screen's size whatever panel comes
// after whatever other, and every button of the shown panel lies inside it.
TEST_F(ShellTest, WindowKeepsTheScreenSizeAfterEveryPanelSwitch) {
  onLogin = [](TF_Login& l) { l.btnOKClick(); };
  // One round has all the optional buttons off, the other all on, as both sets must fit the
  // window.
  for (int options : {0, 1}) {
    SCOPED_TRACE("optional buttons " + std::to_string(options));
    db().exec("update qmx_xtcs set cs_sprk=?,cs_kddy=?,cs_spck=?,cs_kp=?,cs_wxzf=?",
              {options, options, options, options, options});
    TF_MainForm form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // Gives the window system time to finish maximizing before the size is taken as the reference.
    QTest::qWait(50);
    const QRect screen = form.screen()->availableGeometry();
    // The offscreen platform's default 800 x 600 is smaller than any shop's
    // screen; ctest gives this program 1366 x 768.
    if (screen.width() < 1024 || screen.height() < 720) GTEST_SKIP() << "screen smaller than 1024 x 720";
    const QSize size = form.size();
    ASSERT_LE(form.frameGeometry().width(), screen.width());
    ASSERT_LE(form.frameGeometry().height(), screen.height());
    // Guards the reference itself: at a screen width of 1366 the window must be at least 1229
    // wide, or an unmaximized size would be compared with itself.
    ASSERT_GE(size.width(), screen.width() * 9 / 10);
    const QList<int> panels = {1, 2, 3, 8, 4, 5, 6};
    // Runs through all 49 ordered pairs of the seven panels, since a panel may stretch the window
    // only when it follows a certain other one.
    for (int from : panels)
      for (int to : panels) {
        for (int n : {from, to}) {
          form.findChild<QToolButton*>(QStringLiteral("menu%1_btn").arg(n))->click();
          QTest::qWait(1);
          ASSERT_EQ(form.visiblePanel(), n);
          EXPECT_EQ(form.size(), size) << "panel " << from << " then " << to;
          EXPECT_TRUE(form.isMaximized());
          for (QToolButton* b : form.panel(n)->findChildren<QToolButton*>()) {
            if (!b->isVisible()) continue;
            // A button's position is relative to its parent, so it is converted to the form's
            // coordinates before it is compared with the form's area.
            const QRect r(b->mapTo(&form, QPoint(0, 0)), b->size());
            EXPECT_TRUE(form.rect().contains(r)) << b->objectName().toStdString();
          }
        }
        // Stops at the first pair that failed; the remaining ones would mostly repeat the same
        // message.
        if (HasFailure()) return;
      }
    form.hide();
  }
}

TEST_F(ShellTest, PanelsOfferEachScreenOnceOnButtonsOfOneSize) {
  for (const char* options : {"0", "1"}) {
    SCOPED_TRACE(std::string("optional buttons ") + options);
    // The flags are separate globals, so their addresses are listed to give all five the same
    // value in one loop.
    for (auto* flag : {&settings::csSprk, &settings::csKddy, &settings::csSpck, &settings::csKp, &settings::csWxzf})
      *flag = options;
    TF_MainForm form;
    for (int n : {1, 2, 3, 8, 4, 5, 6}) {
      form.showPanel(n);
      QSet<QString> offered;
      QSet<QSize> tileSizes;
      for (const TF_MainForm::MenuEntry& e : TF_MainForm::menuEntries()) {
        // Popup entries belong to a menu and have no place on the panel.
        if (e.panel != n || e.place == TF_MainForm::Place::Popup) continue;
        QToolButton* b = form.button(e.name);
        ASSERT_TRUE(b) << e.name.toStdString();
        if (b->isHidden()) continue;
        // Item and caption together stand for the screen a button opens, so two visible buttons
        // with the same pair would offer it twice. Hidden ones were skipped, because alternates
        // may share it.
        const QString opens = e.item + '|' + e.caption;
        EXPECT_FALSE(offered.contains(opens)) << "twice on panel " << n << ": " << e.name.toStdString();
        offered << opens;
        // Sizes go into a set, so equal ones fall together and exactly one must remain. Buttons of
        // the right-hand place are left out of the comparison.
        if (e.place != TF_MainForm::Place::Right) tileSizes << b->size();
      }
      EXPECT_EQ(tileSizes.size(), 1) << "panel " << n;
    }
    // The stock changes stay reachable where the payment query takes their place.
    form.showPanel(4);
    EXPECT_NE(form.button("btn_Menu4_Btn5")->isHidden(), form.button("img_Menu4_Cangku")->isHidden());
  }
}
