/*
 * Exercises the rules that change a member's points, consumption total, card number, password and
 * stored balance, calling them directly on the test database and reading the rows back. Two
 * members are prepared before each test, 300001 holding 80 and 300002 holding 20, so a transfer
 * between them has a total of 100 to keep. Refusals are compared by their full message text. The
 * transfer tests build on each other's claims: one checks a finished transfer in ledger, balances
 * and messages, one that a refusal writes nothing, and the last that an interrupted transfer
 * leaves no half.
 */
#include "core/services/password.h"
#include "members/rules/accounts.h"
#include "members/rules/sms.h"
#include "tests/members/gateway.h"
#include "tests/members/membersfixture.h"
#include "tests/support/crash.h"
#include "tests/support/fixture.h"
#include "tests/support/ledger_check.h"

namespace {

using testsupport::userErrorText;

class AccountsTest : public MembersTest {
 protected:
  void SetUp() override {
    MembersTest::SetUp();
    ctx.smsSign = "店";
    Member x("300001", "甲");
    x.stored = 80;
    x.mobile = "13800138000";
    addMember(x);
    Member y("300002", "乙");
    y.stored = 20;
    y.mobile = "13900139000";
    addMember(y);
    // Only 300001 gets a password, hashed after the same normalizing step as real entries. 300002
    // stays without one, and the card change test depends on that.
    db().exec("update qmx_hyxx set hy_mm=? where hy_sn='300001'", {passwords::hash(passwords::normalize("123"))});
  }
  // The receiver is named twice, by card number K300002 and by member number 300002; the refusal
  // cases vary the two separately.
  members::Transfer xToY(double amount) { return {"300001", "K300002", "300002", amount}; }
};

TEST_F(AccountsTest, PointsAdjustmentsReLevelByTheNewTotalAndLogTheirSentence) {
  struct Case {
    double total;
    qlonglong delta;
    double after;
    const char* level;
  } cases[] = {{120, -50, 70, "100002"}, {70, -70, 0, "100001"}, {0, 10, 10, "100002"}};
  // Both points columns start at the same total so that both must move by the delta. 120-50=70
  // stays on level 100002, 70-70=0 drops to 100001, and 0+10=10 climbs back, so a level can go
  // down as well as up.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.delta);
    db().exec("update qmx_hyxx set hy_zjf=?, hy_jf=?, hy_sj=0 where hy_sn='300001'", {c.total, c.total});
    members::adjustPoints(db(), "300001", c.delta, "admin");
    EXPECT_EQ(number("select hy_zjf from qmx_hyxx where hy_sn='300001'"), c.after);
    EXPECT_EQ(number("select hy_jf from qmx_hyxx where hy_sn='300001'"), c.after);
    EXPECT_EQ(text("select hl_sn from qmx_hyxx where hy_sn='300001'"), c.level);
  }
  // The oldest log row belongs to the first case: it names the total before the change and the
  // signed delta, not the result of 70.
  EXPECT_EQ(text("select log_note from qmx_log order by id limit 1"), "修改会员积分‘K300001，甲’，原积分：120，增加积分：-50");
  db().exec("update qmx_hyxx set hy_zje=20 where hy_sn='300001'");
  // 20-30 gives -10: the consumption total is not stopped at zero.
  members::adjustConsumption(db(), "300001", -30, "admin");
  EXPECT_EQ(number("select hy_zje from qmx_hyxx where hy_sn='300001'"), -10);
  EXPECT_EQ(text("select log_note from qmx_log order by id desc limit 1"),
            "修改会员消费金额‘K300001，甲’，原消费金额：20，增加消费金额：-30");
}

TEST_F(AccountsTest, ACardChangeNeedsTheOldPasswordAndAFreeCard) {
  // The fields are the new card number, the new password twice, and the old password. Each row
  // breaks one rule; the last one enters " 123 " with spaces, which still passes the password
  // check and so reaches the duplicate card check.
  struct Case {
    members::CardChange in;
    const char* refusal;
  } refused[] = {{{" ", "", "", "123"}, "会员编号必须填写！"},
                 {{"K9", "1", "2", "123"}, "两次密码输入不一致！"},
                 {{"K9", "", "", "124"}, "旧卡密码不正确！"},
                 {{"K300002", "", "", " 123 "}, "会员卡号不能重复！"}};
  for (const Case& c : refused)
    EXPECT_EQ(userErrorText([&] { members::changeCard(db(), "300001", c.in); }), c.refusal);
  members::changeCard(db(), "300001", {"K300001", "9 9", "9 9", "123"});  // its own card is free
  // Spaces around an entry do not count, and the old password stops matching once the new one is
  // stored.
  EXPECT_TRUE(members::memberPasswordMatches(db(), "300001", " 9 9 "));
  EXPECT_FALSE(members::memberPasswordMatches(db(), "300001", "123"));
  // A member without a password is matched by an empty entry only.
  members::changeCard(db(), "300002", {"K8", "", "", ""});
  EXPECT_EQ(text("select hy_bh from qmx_hyxx where hy_sn='300002'"), "K8");
  EXPECT_TRUE(members::memberPasswordMatches(db(), "300002", ""));
  EXPECT_FALSE(members::memberPasswordMatches(db(), "300002", "x"));
  // Unlike a card change, this call asks for no old password.
  members::changePassword(db(), "300002", "abc", "abc");
  EXPECT_TRUE(members::memberPasswordMatches(db(), "300002", "abc"));
  EXPECT_EQ(userErrorText([&] { members::changePassword(db(), "300002", "a", "b"); }), "两次密码输入不一致！");
}

TEST_F(AccountsTest, ATransferMovesTheWholeBalanceUnderOneNumberAndTellsBoth) {
  testsupport::Gateway gw(testsupport::Gateway::Mode::Ok);
  ctx.smsOn = true;
  // The whole balance of 80 is moved, the largest amount the rules allow.
  const members::TransferResult r = members::transfer(db(), xToY(80), ctx);
  const db::ResultSet rows = db().query("select * from qmx_hyxf order by id");
  ASSERT_EQ(rows.size(), 2);
  // Both ledger rows carry the returned document number, which ties the two sides of one transfer
  // together.
  EXPECT_EQ(rows.text(0, "gl_djh"), r.docNo);
  EXPECT_EQ(rows.text(1, "gl_djh"), r.docNo);
  EXPECT_EQ(rows.number(0, "xf_je"), -80);
  EXPECT_EQ(rows.number(1, "xf_xj"), 80);
  EXPECT_EQ(rows.text(0, "xf_note"), "2026-03-05 10:11:12:向会员K300002转出80元");
  EXPECT_EQ(rows.text(1, "xf_note"), "2026-03-05 10:11:12:由会员K300001转入80元");
  EXPECT_EQ(rows.text(0, "xf_zt"), "会员转帐");
  EXPECT_EQ(number("select hy_zhje from qmx_hyxx where hy_sn='300001'"), 0);
  EXPECT_EQ(number("select hy_zhje from qmx_hyxx where hy_sn='300002'"), 100);
  ASSERT_EQ(r.sms.size(), 2u);
  EXPECT_EQ(r.sms[0].second.text, "甲 您好：您的会员卡：K300001 转出金额：80元到其他会员卡。特此提醒！【店】");
  EXPECT_EQ(r.sms[1].second.text, "乙 您好：您的会员卡：K300002 收到从其他会员卡转入的金额：80元。特此提醒！【店】");
  EXPECT_EQ(count("select count(distinct gl_djh) from qmx_smshy"), 1);
  // The transfer only returns the texts; sending is a separate step done here, one request to the
  // local gateway for each party.
  for (const auto& [sn, sms] : r.sms)
    EXPECT_EQ(members::sendSms({"127.0.0.1", "shop01", "pw", gw.port()}, sms.mobile, sms.text), members::SmsOutcome::Sent);
  EXPECT_EQ(gw.requests().size(), 2u);
  EXPECT_EQ(userErrorText([&] { members::checkTransferable(db(), "300001"); }), "卡内金额为0不能转账！");
  testsupport::expectLedgersAgree(db());
}

TEST_F(AccountsTest, ATransferIsRefusedBeforeAnythingIsWritten) {
  // Each row spoils one field of an otherwise valid transfer. The last asks for 80.01, one cent
  // above the balance of 80.
  struct Case {
    members::Transfer in;
    const char* refusal;
  } cases[] = {{{"300001", "K300002", "", 10}, "请选择转入会员！"},
               {{"300001", "K300001", "300002", 10}, "转入会员不能与转出会员相同，请重新输入！"},
               {{"300001", "K777", "300002", 10}, "转入会员不存在，请重新输入！"},
               {{"300001", "K300002", "300002", 0}, "转账金额必须大于0！"},
               {{"300001", "K300002", "300002", 80.01}, "转账金额不能大于转出会员的卡内余额！"}};
  for (const Case& c : cases) EXPECT_EQ(userErrorText([&] { members::transfer(db(), c.in, ctx); }), c.refusal);
  EXPECT_EQ(count("select count(*) from qmx_hyxf"), 0);
  // 80+20=100 before the refusals and after them.
  EXPECT_EQ(number("select sum(hy_zhje) from qmx_hyxx where hy_sn in ('300001','300002')"), 100);
}

TEST_F(AccountsTest, ATransferIsWholeOrAbsent) {
  ctx.smsOn = true;
  db().exec("update qmx_hyxx set hy_zhje=100000 where hy_sn='300001'");  // enough for every run
  // The operation works on the database it is handed rather than on the fixture's own, so the
  // crash helpers decide which connection it runs on.
  const crash::Operation op = [this](db::Database& d) { members::transfer(d, xToY(50), ctx); };
  EXPECT_GT(crash::failEachStatement(db(), op, crash::wholeOrAbsent(db(), op, testsupport::expectLedgersAgree)), 5);
  crash::killAtRandom(db(), op, crash::wholeOrAbsent(db(), op, testsupport::expectLedgersAgree), 20);
}

}  // namespace
