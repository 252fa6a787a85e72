/*
 * Prepares the shared starting state of the member tests: a logged-in operator, a fixed clock in
 * ctx, and three more discount methods. The add helpers then insert rows directly, without going
 * through the member rules.
 */
#include "tests/members/membersfixture.h"

#include "core/db/statement.h"

void MembersTest::SetUp() {
  ScreenTest::SetUp();
  loginAs("admin", "100001", "100001");
  ctx.operatorName = "admin";
  ctx.today = "2026-03-05";
  ctx.now = "2026-03-05 10:11:12";
  ctx.pointsRule = "0";
  ctx.perPoint = "10";
  addMethod("100002", "九五存款", 0, 1.1);
  addMethod("100003", "充值赠送", 2, 0);
  addMethod("100004", "消费转现", 1, 0);
}

// totalPoints fills both hy_jf and hy_zjf, so a test that needs them to differ must update the row
// afterwards.
void MembersTest::addMember(const Member& m) {
  db::insertRow(db(), "qmx_hyxx",
                {{"hy_sn", m.sn}, {"hy_bh", "K" + m.sn}, {"hy_name", m.name}, {"hl_sn", m.level},
                 {"hh_sn", m.method}, {"hy_jf", m.totalPoints}, {"hy_zjf", m.totalPoints}, {"hy_zhje", m.stored},
                 {"hy_zje", 0.0}, {"hy_mobile", m.mobile}, {"hy_sr", "03-01"}, {"hy_sj", m.autoUpgrade ? 1 : 0},
                 {"hy_chk", 0}});
}

void MembersTest::addMethod(const QString& sn, const QString& name, int kind, double multiplier) {
  db::insertRow(db(), "qmx_hyyh",
                {{"hh_sn", sn}, {"hh_name", name}, {"hh_zl", kind}, {"hh_yh1", multiplier}, {"hh_yh2", 0.0},
                 {"hh_yh3", 0.0}});
}

// The rule number comes from the whole part of the amount, 500 giving 100500, so amounts within
// one test need different whole parts.
void MembersTest::addRule(double amount, double bonus, int zsfs, double monthly, const QString& note) {
  db::insertRow(db(), "qmx_hyczzs",
                {{"hs_sn", QString::number(100000 + int(amount))}, {"hs_zsfs", zsfs}, {"hs_myje", monthly},
                 {"hs_czje", amount}, {"hs_zsje", bonus}, {"hs_note", note}});
}
