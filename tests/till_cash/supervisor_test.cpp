// The supervisor's approval: who may give it, the password as the login
// checks it, the log of every attempt, and the main window's callers.
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>

#include "core/state/settings.h"
#include "core/state/state.h"
#include "core/state/tillhandover.h"
#include "platform/grid/gridview.h"
#include "platform/ui/forms.h"
#include "tests/till_cash/tillcashfixture.h"
#include "till/main/posmainform.h"
#include "till/returns/posxs_login.h"
#include "till/rules/supervisor.h"

namespace {

QAction* menuItem(TF_PosMainForm& w, const QString& text) {
  for (QAction* a : w.PopupMenu_Set->actions())
    if (a->text() == text) return a;
  return nullptr;
}

}  // namespace

TEST_F(TillCashTest, SupervisorsAreTheEnabledFlaggedOperators) {
  EXPECT_EQ(till::supervisorNames(db()), (QStringList{"admin", "zhao"}));
  db().exec("update qmx_admin set a_pos=0");
  EXPECT_TRUE(till::supervisorNames(db()).isEmpty());
}

TEST_F(TillCashTest, SupervisorPasswordIsCheckedAsAtLoginAndEveryAttemptLogged) {
  struct Case {
    const char* name;
    const char* typed;
    bool approved;
  };
  const Case cases[] = {
      {"zhao", "a!'b,c", true},    // normalised as the stored hash was
      {"zhao", " a!'b,c ", true},  // trimmed like the login
      {"zhao", "a!b,c", false},
      {"zhao", "", false},
      {"qian", "q1", false},  // disabled
      {"sun", "s1", false},   // hidden from the login list
      {"li", "", false},      // the cashier is no supervisor
      {"admin", "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + std::string(" / ") + c.typed);
    db().exec("delete from qmx_log");
    const auto s = till::authorise(db(), c.name, c.typed, "出款-柜长授权");
    EXPECT_EQ(s.has_value(), c.approved);
    const QString expected = QString("li:柜长") + c.name + "授权出款" + (c.approved ? "" : "失败：密码不正确");
    EXPECT_EQ(logLines(), QStringList{expected});
    if (s) {
      EXPECT_EQ(s->roleSn, c.name == QString("admin") ? "100001" : "100002");
    }
  }
  // The typed password is never written anywhere.
  EXPECT_EQ(count("select count(*) from qmx_log where log_note like '%a!%' escape '\\'"), 0);
}

// The dialog as the till shows it: a wrong password keeps it open with the
// message, the right one hands the supervisor to the caller, who empties
// the result once it acted.
TEST_F(TillCashTest, ApprovalDialogRefusesAWrongPasswordThenApproves) {
  TF_Posxs_Login& d = forms::get<TF_Posxs_Login>();
  QStringList listed;
  int tries = 0;
  QString seenInAction;
  scripts["TF_Posxs_Login"] = [&](QWidget&) {
    for (int i = 0; i < d.comAdmin->count(); ++i) listed << d.comAdmin->itemText(i);
    d.comAdmin->setCurrentIndex(d.comAdmin->findText("zhao"));
    d.tpwd->setText("wrong");
    EXPECT_FALSE(d.btnOKClick());
    EXPECT_TRUE(d.tpwd->text().isEmpty());
    ++tries;
    d.tpwd->setText("a!'b,c");
    EXPECT_TRUE(d.btnOKClick());
  };
  state::supervisorName = "stale";
  EXPECT_TRUE(till::withSupervisor("退货-柜长授权", [&] { seenInAction = state::supervisorName; }));
  EXPECT_EQ(d.windowTitle(), "退货-柜长授权");
  EXPECT_EQ(listed, (QStringList{"admin", "zhao"}));
  EXPECT_EQ(tries, 1);
  EXPECT_EQ(messages->texts(), QStringList{"用户密码不正确，请重新输入！"});
  EXPECT_EQ(seenInAction, "zhao");
  EXPECT_TRUE(state::supervisorName.isEmpty());
  EXPECT_TRUE(state::supervisorRoleSn.isEmpty());

  // Cancelled: the action does not run.
  scripts["TF_Posxs_Login"] = [&](QWidget&) { d.reject(); };
  bool ran = false;
  EXPECT_FALSE(till::withSupervisor("入款-柜长授权", [&] { ran = true; }));
  EXPECT_FALSE(ran);
}

// The discount key's price edit needs an approval unless price changes at
// the till are allowed.
TEST_F(TillCashTest, PriceEditAsksForASupervisorUnlessAllowed) {
  TF_PosMainForm w;
  w.FormActivate();
  addWorkingLine(w.gldjh->text(), "li");
  w.openGridViewData(w.gldjh->text());
  w.cxGrid2->setCurrentRow(0);
  QString approve;
  scripts["TF_Posxs_Login"] = [&](QWidget& dialog) {
    auto& d = static_cast<TF_Posxs_Login&>(dialog);
    if (approve.isEmpty()) return d.reject();
    d.comAdmin->setCurrentIndex(d.comAdmin->findText("zhao"));
    d.tpwd->setText(approve);
    d.btnOKClick();
  };
  const auto editPrice = [&] {
    shownWindows.clear();
    w.RzPanel_Spsl->hide();
    QTest::keyClick(w.tbh, Qt::Key_F7);
    return w.RzPanel_Spsl->isVisibleTo(&w);
  };
  EXPECT_FALSE(editPrice());
  EXPECT_EQ(shownWindows, QStringList{"TF_Posxs_Login"});
  EXPECT_EQ(forms::get<TF_Posxs_Login>().windowTitle(), "修改售价-柜长授权");
  approve = "a!'b,c";
  EXPECT_TRUE(editPrice());
  EXPECT_TRUE(state::supervisorName.isEmpty());
  settings::csPosdj = "1";
  approve.clear();
  EXPECT_TRUE(editPrice());
  EXPECT_TRUE(shownWindows.isEmpty());
  EXPECT_NE(menuItem(w, "入款(&V)"), nullptr);
}
