/*
 * Exercises the maintenance window TF_Xtwh: how it is reached from the main window, which items
 * refuse an operator, and which buttons it shows and enables. The rights tests log an operator in,
 * make TF_MainForm so that its openers are in place, then read the outcome from the fixture's
 * `messages` and `shownWindows`.
 */
#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

#include "shell/main/mainform.h"
#include "shell/admin/xtwh.h"
#include "tests/shell/shellfixture.h"

// A role whose qtcz rights are twenty zeros still finds the button enabled and gets the window,
// with no refusal text.
TEST_F(ShellTest, MaintenanceOpensFromTheMainWindowWithoutARightTest) {
  setRight("100002", "qtcz", QString(20, '0'));
  login("zhang", "100002");
  TF_MainForm form;
  EXPECT_TRUE(form.button("btn_Menu6_Btn9")->isEnabled());
  form.openItem("btn_Menu6_Btn9");
  EXPECT_TRUE(messages->texts().isEmpty());
  EXPECT_EQ(shownWindows, QStringList{"TF_Xtwh"});
}

// One table serves two passes: zhang must get exactly the listed refusals, then the administrator
// must open the same items without a message.
TEST_F(ShellTest, MaintenanceButtonsRefuseByRightOrRole) {
  struct Case {
    const char* button;
    QString refusal;  // empty: opens
    const char* opens;
  };
  const QString adminOnly = "只有系统管理员才能使用此功能！";
  const Case cases[] = {
      {"btnBackup", "您没有权限进行备份/恢复数据库！", "TF_Backup"},
      {"btnClear", adminOnly, "TF_Sjql"},
      {"btnPwdModi", "", "TF_PwdModi"},
      {"btnBbsj", "您没有权限进行报表设计！", "TF_Bbsj"},
      {"btnLog", "您没有权限进行查看日志！", "TF_ViewLog"},
      {"btnQcjz", "您没有权限进行期初建账！", "TF_Qcjz"},
      {"btnTmdy", "您没有权限进行条码打印！", "TF_Tmgl"},
      {"btnSkin", "", "TF_Skin"},
      {"btnSjjs", adminOnly, "TF_Nzjs"},
      {"btnRole", adminOnly, "TF_Role"},
      {"btnZtgl", "您没有权限进行帐套管理！", "TF_Ztgl"},
      {"miFdmc", adminOnly, "TF_Fdsz"},
      {"miFdsj", adminOnly, "TF_FdExport"},
  };
  // zhang's role holds every right but position 13..19 of qtcz and is no administrator.
  setRight("100002", "qtcz", "11111111111100000001");
  login("zhang", "100002");
  TF_MainForm form;  // hands in the openers of the screens above the shell
  TF_Xtwh hub;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    // Both lists are cleared per case; otherwise an earlier refusal or window would be compared
    // with this case.
    messages->clear();
    shownWindows.clear();
    EXPECT_EQ(hub.openItem(c.button), c.refusal.isEmpty());
    EXPECT_EQ(messages->texts(), c.refusal.isEmpty() ? QStringList{} : QStringList{c.refusal});
    EXPECT_EQ(shownWindows, c.opens && c.refusal.isEmpty() ? QStringList{c.opens} : QStringList{});
  }

  // The administrator passes every guard; what has no screen yet opens nothing.
  login("admin", "100001");
  // The hub made under zhang is used again, so its guards must judge the operator logged in at the
  // call, not at construction.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    messages->clear();
    shownWindows.clear();
    EXPECT_TRUE(hub.openItem(c.button));
    EXPECT_TRUE(messages->texts().isEmpty());
    EXPECT_EQ(shownWindows, c.opens ? QStringList{c.opens} : QStringList{});
  }
}

TEST_F(ShellTest, MaintenanceHidesAccountSetsAndBranchesAndDisablesWhatIsNotBuilt) {
  TF_MainForm form;
  TF_Xtwh hub;
  EXPECT_EQ(hub.windowTitle(), "系统维护");
  // isHidden reports an explicit hide. The test never shows the hub, so isVisible could not tell
  // these buttons from the others.
  EXPECT_TRUE(hub.button("btnZtgl")->isHidden());
  EXPECT_TRUE(hub.btnFdgl->isHidden());
  EXPECT_EQ(hub.btnFdgl->text(), "分店管理");
  QStringList items;
  for (QAction* a : hub.menuFdgl->actions()) items << a->text();
  EXPECT_EQ(items, (QStringList{"分店名设置(&Y)", "本店数据导出(&Z)"}));

  QStringList shown, enabled;
  // Entries without a push button and hidden ones are skipped; the captions keep the order of
  // hubEntries.
  for (const TF_Xtwh::HubEntry& e : TF_Xtwh::hubEntries()) {
    QPushButton* b = hub.button(e.name);
    if (!b || b->isHidden()) continue;
    shown << b->text();
    if (b->isEnabled()) enabled << b->text();
  }
  // Both lists hold the same captions, so a shown but disabled button fails the second comparison.
  EXPECT_EQ(shown, (QStringList{"备份/恢复数据", "软件数据清理", "修改密码", "报表设计", "查看日志", "期初建账",
                                "条码打印", "更换皮肤", "数据结算", "角色管理"}));
  EXPECT_EQ(enabled, (QStringList{"备份/恢复数据", "软件数据清理", "修改密码", "报表设计", "查看日志", "期初建账", "条码打印",
                                 "更换皮肤", "数据结算", "角色管理"}));
}
