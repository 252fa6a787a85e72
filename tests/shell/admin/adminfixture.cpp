/*
 * Gives the admin tests the same two operators and roles by replacing whatever rows the base
 * set-up left in those tables. The final login looks up the operator's number by name, so it must
 * follow the inserts.
 */
#include "tests/shell/admin/adminfixture.h"

#include "core/services/password.h"
#include "core/state/state.h"

void AdminTest::SetUp() {
  ScreenTest::SetUp();
  db().exec("delete from qmx_admin");
  db().exec("delete from qmx_role");
  const QString all(20, '1');
  const char* role = "insert into qmx_role (r_sn,r_name,cggl,xsgl,kcgl,wlzk,tjgl,rcgl,qtcz) values (?,?,?,?,?,?,?,?,?)";
  db().exec(role, {"100001", "系统管理员", all, all, all, all, all, all, all});
  db().exec(role, {"100002", "营业员", all, all, all, all, all, all, all});
  const char* op = "insert into qmx_admin (a_sn,a_name,r_sn,a_pwd,a_zreoje,a_pos,a_jy,a_jyt) values (?,?,?,?,?,0,0,0)";
  db().exec(op, {"100001", "admin", "100001", "", 0.0});
  // The password is normalized before it is hashed, while admin's is left empty.
  db().exec(op, {"100002", "zhang", "100002", passwords::hash(passwords::normalize("a-(1")), 1.5});
  login("admin", "100001");
}

void AdminTest::login(const QString& name, const QString& roleSn) {
  loginAs(name, text("select a_sn from qmx_admin where a_name=?", {name}), roleSn);
}
