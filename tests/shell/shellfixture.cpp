/*
 * Gives shell tests a known set of roles and operators, an empty log and default settings, and
 * keeps modal windows and the program's end under the test's control. SetUp builds on the base
 * fixture's database, and TearDown undoes the exit handler before the base is torn down. The
 * remaining helpers change or read the same database and the global login state.
 */
#include "tests/shell/shellfixture.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include "core/state/settings.h"
#include "core/state/state.h"
#include "platform/ui/forms.h"
#include "shell/session/appexit.h"
#include "shell/session/login.h"
#include "core/services/password.h"
#include "platform/ui/windowing.h"


void ShellTest::SetUp() {
  ScreenTest::SetUp();
  // Rows already in these tables would upset tests that count operators or log entries.
  db().exec("delete from qmx_admin");
  db().exec("delete from qmx_role");
  db().exec("delete from qmx_skin");
  db().exec("delete from qmx_log");
  addRole("100001", QString(60, '1'));
  addRole("100002", QString(60, '1'));
  db().exec("insert into qmx_skin (skin_name,a_name) values ('iMaginary','admin')");
  const char* ins = "insert into qmx_admin (a_sn,a_name,r_sn,a_pwd,a_jy,a_jyt) values (?,?,?,?,?,?)";
  db().exec(ins, {"100001", "admin", "100001", "", 0, 0});
  // The password is normalized before hashing, while admin and off get an empty one.
  db().exec(ins, {"100002", "zhang", "100002", passwords::hash(passwords::normalize("a-(1")), 0, 0});
  db().exec(ins, {"100003", "off", "100002", "", 1, 1});

  settings::resetDefaults();
  appexit::reset();
  appexit::setHandler([] {});
}

void ShellTest::runShown(QWidget& window) {
  if (auto* l = qobject_cast<TF_Login*>(&window)) {
    l->FormActivate();
    if (onLogin) onLogin(*l);
    // Returning here keeps logins out of shownWindows.
    return;
  }
  shownWindows << QString::fromLatin1(window.metaObject()->className());
}

void ShellTest::TearDown() {
  appexit::setHandler(nullptr);
  appexit::reset();
  ScreenTest::TearDown();
}

// fill goes into all seven module columns. Each character is one right: "110" in wlzk, for
// example, withholds the third.
void ShellTest::addRole(const QString& sn, const QString& fill) {
  db().exec("insert into qmx_role (r_sn,r_name,cggl,xsgl,kcgl,wlzk,tjgl,rcgl,qtcz) values (?,?,?,?,?,?,?,?,?)",
            {sn, "role" + sn, fill, fill, fill, fill, fill, fill, fill});
}

void ShellTest::setRight(const QString& roleSn, const QString& module, const QString& text) {
  // module is one of the test's own literals
  db().exec("update qmx_role set " + module + "=? where r_sn=?", {text, roleSn});
}

// Sets the login state directly, without window or password check; the operator must already be in
// qmx_admin for the number to be found.
void ShellTest::login(const QString& name, const QString& roleSn) {
  state::curOperatorName = name;
  state::curRoleSn = roleSn;
  state::curOperatorSn = db::valueText(db().scalar("select a_sn from qmx_admin where a_name=?", {name}));
}

int ShellTest::logCount(const QString& note) {
  return db().scalar("select count(*) from qmx_log where log_note=?", {note}).toInt();
}

void ShellTest::setCompanyShortName(const QString& name) {
  if (db().scalar("select count(*) from qmx_company").toInt() == 0)
    db().exec("insert into qmx_company (c_jc) values (?)", {name});
  else
    db().exec("update qmx_company set c_jc=?", {name});
}

void ShellTest::expectLoginWaitsForUpgrade(db::ScopedTransaction& upgrading) {
  TF_Login l;
  l.FormActivate();
  QString notice;
  bool okEnabled = true;
  // Fires while btnOKClick is still waiting, so that wait has to keep handling events. The commit
  // in here is what lets the login continue.
  QTimer::singleShot(600, [&] {
    notice = l.lMsg->text();
    okEnabled = l.btnOK->isEnabled();
    upgrading.commit();
  });
  QElapsedTimer waited;
  waited.start();
  l.btnOKClick();
  // The clock starts just after the 600 ms timer, so 550 leaves some slack.
  EXPECT_GE(waited.elapsed(), 550);
  EXPECT_EQ(notice, "正在升级数据库，请稍候……");
  EXPECT_FALSE(okEnabled);
  EXPECT_TRUE(messages->texts().isEmpty()) << messages->last().toStdString();
  EXPECT_EQ(state::curOperatorName, "admin");
  EXPECT_EQ(l.loginDone, "1");
  EXPECT_EQ(logCount("登录系统"), 1);
}
