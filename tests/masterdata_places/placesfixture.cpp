/*
 * Replaces the existing operators: sorted by role code they read admin, li, zhang, sorted by own
 * code admin, zhang, li.
 */
#include "tests/masterdata_places/placesfixture.h"

void PlacesTest::SetUp() {
  ScreenTest::SetUp();
  db().exec("delete from qmx_admin");
  const char* op = "insert into qmx_admin (a_sn,a_name,r_sn,a_pwd,a_zreoje,a_pos,a_jy,a_jyt) values (?,?,?,'',0,0,0,0)";
  db().exec(op, {"100001", "admin", "100001"});
  db().exec(op, {"100002", "zhang", "100003"});
  db().exec(op, {"100003", "li", "100002"});
  loginAs("admin", "100001", "100001");
}
