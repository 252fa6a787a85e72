/*
 * Sets up two extra staff, an administrator login and default settings for a partner test, and
 * builds partner inputs whose type is fixed while name and amount vary.
 */
#include "tests/masterdata_partners/partnersfixture.h"

#include "core/state/settings.h"

void PartnersTest::SetUp() {
  ScreenTest::SetUp();
  db().exec("insert into qmx_user (u_sn,u_name,u_jy) values ('100002','张三',0)");
  db().exec("insert into qmx_user (u_sn,u_name,u_jy) values ('100003','李四',1)");
  loginAs("admin", "100001", "100001");
  settings::resetDefaults();
}

partners::PartnerInput PartnersTest::named(const QString& name, double amount) {
  partners::PartnerInput in;
  in.name = name;
  in.amount = amount;
  in.typeSn = "1001";
  in.typeName = "一级";
  return in;
}
