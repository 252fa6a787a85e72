/*
 * Prepares two roles and two operators in a fresh program folder and replaces modal execution by
 * scripts. A window shown modally is recorded by class name, activated and passed to its script,
 * after which control returns to the code that opened it. The login is global state, so SetUp
 * resets it before signing in as admin.
 */
#include "tests/admin/adminfixture.h"

#include <QWidget>

#include "core/services/password.h"
#include "core/state/state.h"
#include "coreui/lists/editdialog.h"
#include "coreui/lists/listscreen.h"
#include "platform/ui/forms.h"
#include "platform/ui/windowing.h"

void AdminTest::SetUp() {
  ProgramFolderTest::SetUp();
  db().exec("delete from qmx_admin");
  db().exec("delete from qmx_role");
  // Twenty positions fill the longest right strings, such as tjgl and qtcz.
  const QString all(20, '1');
  const char* role = "insert into qmx_role (r_sn,r_name,cggl,xsgl,kcgl,wlzk,tjgl,rcgl,qtcz) values (?,?,?,?,?,?,?,?,?)";
  db().exec(role, {"100001", "系统管理员", all, all, all, all, all, all, all});
  db().exec(role, {"100002", "营业员", all, all, all, all, all, all, all});
  const char* op = "insert into qmx_admin (a_sn,a_name,r_sn,a_pwd,a_zreoje,a_pos,a_jy,a_jyt) values (?,?,?,?,?,0,0,0)";
  db().exec(op, {"100001", "admin", "100001", "", 0.0});
  db().exec(op, {"100002", "zhang", "100002", passwords::hash(passwords::normalize("a-(1")), 1.5});
  state::resetLogin();
  state::resetHandOver();
  login("admin", "100001");
  windowing::setModalRunner([this](QWidget& w) {
    const QString name = QString::fromLatin1(w.metaObject()->className());
    shownWindows << name;
    // Activation comes before the script, which expects a window already filled with its data.
    if (auto* l = qobject_cast<lists::ListScreen*>(&w)) l->FormActivate();
    if (auto* d = qobject_cast<lists::EditDialog*>(&w)) d->FormActivate();
    if (scripts.contains(name)) scripts[name](w);
  });
}

void AdminTest::TearDown() {
  forms::destroyAll();
  // The runner captures this fixture, so it must not stay installed after the test object is gone.
  windowing::setModalRunner(nullptr);
  ProgramFolderTest::TearDown();
}

// Sets the login state directly, without a password check. The operator's code is looked up by
// name, so the row should exist before the call.
void AdminTest::login(const QString& name, const QString& roleSn) {
  state::curOperatorName = name;
  state::curRoleSn = roleSn;
  state::curOperatorSn = db::valueText(db().scalar("select a_sn from qmx_admin where a_name=?", {name}));
}

QString AdminTest::text(const QString& sql, const db::Params& params) {
  return db::valueText(db().scalar(sql, params));
}
