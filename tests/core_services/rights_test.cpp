/*
 * Checks how a right is read from a role's string of 0 and 1 characters, and how the warehouse
 * binding can withdraw it. hasRight uses the logged-in operator and role and applies the binding;
 * hasRightOf takes an operator name and ignores the binding.
 */
#include <gtest/gtest.h>

#include "core/services/rights.h"
#include "services_fixture.h"

namespace {

class RightsTest : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    need("qmx_role");
    need("qmx_admin");
    need("qmx_ckxx");
    for (const char* t : {"qmx_role", "qmx_admin", "qmx_ckxx"}) empty(t);
    // Role 100001 holds every position, while 100002 has only 1 and 3 of cggl and the first of
    // qtcz.
    db().exec("insert into qmx_role (r_sn,cggl,qtcz) values ('100001',?,?),('100002','1010','1')",
              {QString(60, '1'), QString(60, '1')});
    db().exec("insert into qmx_admin (a_sn,a_name,r_sn) values ('100001','admin','100001'),('100002','lily','100002')");
    db().exec("insert into qmx_ckxx (ck_sn,ck_asn) values ('100001','100001,')");
  }
};

// Positions count from 1. Position 0, one past the end of the string, a module without a value and
// an unknown module all mean no right.
TEST_F(RightsTest, CharacterTest) {
  login("lily", "100002", "100002");
  struct Case {
    const char* module;
    int position;
    bool granted;
  } cases[] = {{"cggl", 1, true}, {"cggl", 2, false}, {"cggl", 3, true}, {"cggl", 4, false},
               {"cggl", 9, false}, {"cggl", 0, false}, {"xsgl", 1, false}, {"qtcz", 1, true},
               {"nosuch", 1, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(hasRight(db(), c.module, c.position), c.granted) << c.module << c.position;
    EXPECT_EQ(hasRightOf(db(), c.module, c.position, "lily"), c.granted) << c.module << c.position;
  }
  EXPECT_FALSE(hasRightOf(db(), "cggl", 1, "nobody"));
  // Role 100009 has no row in qmx_role, which must read as no right.
  login("ghost", "100009", "100009");
  EXPECT_FALSE(hasRight(db(), "cggl", 1));
}

TEST_F(RightsTest, WarehouseBinding) {
  struct Case {
    const char* binding;
    const char* operatorSn;
    const char* role;
    bool granted;
  } cases[] = {
      {"1", "100002", "100002", false},  // bound to no warehouse
      {"1", "100009", "100001", true},   // the administrator role is exempt
      {"0", "100002", "100002", true},   {"", "100002", "100002", true},
      {"True", "100002", "100002", true},  // only exactly "1" switches it on
  };
  for (const auto& c : cases) {
    settings::csCgyh = c.binding;
    login("lily", c.operatorSn, c.role);
    EXPECT_EQ(hasRight(db(), "cggl", 1), c.granted) << c.binding << " " << c.operatorSn;
  }
  settings::csCgyh = "1";
  login("lily", "100002", "100002");
  // Once 100002 is in a warehouse's list, the role's own right counts again.
  db().exec("update qmx_ckxx set ck_asn='100001,100002,'");
  EXPECT_TRUE(hasRight(db(), "cggl", 1));
  // hasRightOf has no warehouse test.
  db().exec("update qmx_ckxx set ck_asn=''");
  EXPECT_TRUE(hasRightOf(db(), "cggl", 1, "lily"));
}

}  // namespace
