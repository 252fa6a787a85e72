// A top-up writes the movement, the cash row and its balances, the member
// and the SMS row: whole or absent whichever statement fails and wherever
// the process dies.
#include "members/rules/topup.h"
#include "tests/members/membersfixture.h"
#include "tests/support/crash.h"
#include "tests/support/ledger_check.h"

namespace {

// Puts three members with a mobile and automatic upgrading under a switched-on SMS setting, so
// that a top-up touches the movement, cash, member and SMS rows, and each interrupted run has all
// of them to agree on.
class TopUpCrash : public MembersTest {
 protected:
  void SetUp() override {
    MembersTest::SetUp();
    ctx.smsOn = true;
    ctx.smsTemplate = "充值{czje}";
    ctx.smsSign = "店";
    // The third argument 1 makes the bonus monthly, so the 30 is not credited at once. The checks
    // below therefore expect 200 stored per movement, not 230.
    addRule(200, 30, 1, 10, "按月送");
    for (const char* sn : {"300001", "300002", "300003"}) {
      Member m(sn, "会员");
      m.method = "100003";
      m.mobile = "13800138000";
      m.autoUpgrade = true;
      addMember(m);
    }
  }
  crash::Operation single() {
    // The tenders are cash, card, WeChat, Alipay and change: 150 + 30 + 10 + 20 - 10 = 200, the
    // amount topped up.
    return [this](db::Database& d) { members::topUp(d, "300001", 200, {150, 30, 10, 20, 10}, "单个", ctx); };
  }
  crash::Operation batch() {
    return [this](db::Database& d) { members::topUpBatch(d, {"300001", "300002", "300003"}, 200, "批量", ctx); };
  }
  // Each member of a batch is whole or absent, and those done come first.
  static crash::Invariant membersWholeOrAbsent() {
    // With moves at 0 or 1 the other figures follow from it: a member done has one cash row, one
    // SMS row, 200 stored and 20 points, and a member left out has none of these.
    return [](db::Database& d, const crash::Run& run) {
      testsupport::expectLedgersAgree(d);
      int done = 0;
      bool gap = false;
      for (const char* sn : {"300001", "300002", "300003"}) {
        const int moves = d.scalar("select count(*) from qmx_hyxf where hy_sn=?", {sn}).toInt();
        const int cash = d.scalar("select count(*) from qmx_xjyh where ghs_sn=?", {sn}).toInt();
        const int sms = d.scalar("select count(*) from qmx_smshy where hy_sn=?", {sn}).toInt();
        const double stored = d.scalar("select hy_zhje from qmx_hyxx where hy_sn=?", {sn}).toDouble();
        const double points = d.scalar("select hy_zjf from qmx_hyxx where hy_sn=?", {sn}).toDouble();
        EXPECT_LE(moves, 1) << run.number;
        EXPECT_EQ(cash, moves) << run.number;
        EXPECT_EQ(sms, moves) << run.number;
        EXPECT_EQ(stored, 200.0 * moves) << run.number;
        EXPECT_EQ(points, 20.0 * moves) << run.number;
        if (moves == 1) {
          EXPECT_FALSE(gap) << sn << " done after one left out, run " << run.number;
        }
        // Once a member has no movement the gap stays set, so movements of 1, 1, 0 pass while 1,
        // 0, 1 fail at 300003.
        gap = gap || moves == 0;
        done += moves;
      }
      // An interrupted run may stop after any number of members; a finished one must have done the
      // three.
      if (run.finished) {
        EXPECT_EQ(done, 3) << run.number;
      }
    };
  }
};

TEST_F(TopUpCrash, ATopUpIsWholeOrAbsentWhicheverStatementFails) {
  const crash::Operation op = single();
  EXPECT_GT(crash::failEachStatement(db(), op, crash::wholeOrAbsent(db(), op, testsupport::expectLedgersAgree)), 8);
}
TEST_F(TopUpCrash, ATopUpIsWholeOrAbsentWhereverKilled) {
  const crash::Operation op = single();
  crash::killAtRandom(db(), op, crash::wholeOrAbsent(db(), op, testsupport::expectLedgersAgree), 40);
}
TEST_F(TopUpCrash, EachMemberOfABatchIsWholeOrAbsentWhicheverStatementFails) {
  // A batch cut short may keep its first members, so it is held to the invariant per member
  // instead of wholeOrAbsent.
  EXPECT_GT(crash::failEachStatement(db(), batch(), membersWholeOrAbsent(), crash::Restart::FromStart), 20);
}
TEST_F(TopUpCrash, EachMemberOfABatchIsWholeOrAbsentWhereverKilled) {
  crash::killAtRandom(db(), batch(), membersWholeOrAbsent(), 40);
}

}  // namespace
