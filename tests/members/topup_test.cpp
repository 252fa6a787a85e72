/*
 * Runs single and batch top-ups against a test database and reads back the movement, cash, member
 * and SMS rows they leave. The fixture adds two bonus rules before each test and checks afterwards
 * that the ledgers agree, so whatever a test writes must also balance. Settings such as the points
 * rule and the SMS template travel in ctx, which a test changes before the call that should see
 * them. Refused calls are checked by their message, and the last test follows a monthly bonus to
 * its later release.
 */
#include "core/db/statement.h"
#include "members/rules/topup.h"
#include "posting/kinds/recharge_gifts.h"
#include "tests/members/membersfixture.h"
#include "tests/support/ledger_check.h"

namespace {

class TopUpTest : public MembersTest {
 protected:
  void SetUp() override {
    MembersTest::SetUp();
    // The third argument decides when the bonus comes: with 0 a top-up of 200 credits 230 at once,
    // with 1 a top-up of 500 credits 500 and the 120 follows in monthly parts of 40.
    addRule(200, 30, 0, 0, "充200送30");
    addRule(500, 120, 1, 40, "充500每月送40");
  }
  void TearDown() override {
    // The ledgers are read before the base class tears down, while the database is still there to
    // query.
    testsupport::expectLedgersAgree(db());
    MembersTest::TearDown();
  }
};

TEST_F(TopUpTest, CreditedAmountPointsAndRowsFollowTheMethodAndTheRules) {
  // The expected figures follow from the method and the amount paid. Method 100002 credits 1.1
  // times the amount, so 95 becomes 104.5. Points are one per full 10 paid, not credited: 95 gives
  // 9, and 200 gives 20 although 230 is credited. A monthly rule also puts its own name in place
  // of the remark.
  struct Case {
    const char* method;
    double amount;
    const char* pointsRule;
    double credited, bonusNow;
    qlonglong points;
    const char* note;  // the movement's remark
    int zsfs;
    double zsje;
    const char* zsrq;
  } cases[] = {
      {"100001", 100, "0", 100, 0, 10, "备注", 0, 0, ""},
      {"100002", 95, "0", 104.5, 0, 9, "备注", 0, 0, ""},
      {"100002", 95, "1", 104.5, 0, 0, "备注", 0, 0, ""},  // points only when they come with top-ups
      {"100003", 200, "0", 230, 30, 20, "备注", 0, 30, "2026-03-05"},
      {"100003", 500, "0", 500, 0, 50, "充500每月送40", 1, 120, "2026-03-05"},
      {"100003", 150, "0", 150, 0, 15, "备注", 0, 0, ""},  // only the exact amount has a rule
      {"100004", 100, "0", 100, 0, 10, "备注", 0, 0, ""},
      {"999999", 100, "0", 100, 0, 10, "备注", 0, 0, ""},  // no method: × 1
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(QString("%1 %2").arg(c.method).arg(c.amount).toStdString());
    // Each case gets a fresh member, 300001 to 300008, so the balances below start from 10 stored
    // and 5 points every time.
    const QString sn = QString::number(300001 + n++);
    Member m(sn, "乙");
    m.method = c.method;
    m.stored = 10;
    m.totalPoints = 5;
    addMember(m);
    // ctx is shared by the cases, so the rule is set for each one; otherwise the "1" of the third
    // row would carry over to the fourth.
    ctx.pointsRule = c.pointsRule;
    const members::TopUpResult r = members::topUp(db(), sn, c.amount, members::Tenders::allCash(c.amount), "备注", ctx);
    EXPECT_EQ(r.credited, c.credited);
    EXPECT_EQ(r.points, c.points);
    EXPECT_EQ(number("select hy_zhje from qmx_hyxx where hy_sn=?", {sn}), 10 + c.credited);
    EXPECT_EQ(number("select hy_jf from qmx_hyxx where hy_sn=?", {sn}), 5 + c.points);
    EXPECT_EQ(number("select hy_zjf from qmx_hyxx where hy_sn=?", {sn}), 5 + c.points);
    // The returned document number ties the movement and the cash row to this call, as rows of the
    // earlier cases are still in both tables.
    const db::ResultSet x = db().query("select * from qmx_hyxf where gl_djh=?", {r.docNo});
    ASSERT_EQ(x.size(), 1);
    EXPECT_EQ(x.number(0, "xf_je"), c.amount);
    EXPECT_EQ(x.number(0, "xf_yhje"), c.bonusNow);
    EXPECT_EQ(x.text(0, "xf_note"), c.note);
    EXPECT_EQ(x.text(0, "xf_zt"), "储值卡续费");
    EXPECT_EQ(x.text(0, "xf_zsrq"), c.zsrq);
    EXPECT_EQ(x.number(0, "hs_zsfs"), c.zsfs);
    EXPECT_EQ(x.number(0, "hs_zsje"), c.zsje);
    const db::ResultSet j = db().query("select * from qmx_xjyh where gl_djh=?", {r.docNo});
    ASSERT_EQ(j.size(), 1);
    EXPECT_EQ(j.number(0, "xj_je"), c.amount);  // the amount paid, never the credit
    EXPECT_EQ(j.text(0, "xj_kmmc"), "现金");
    EXPECT_EQ(j.text(0, "xj_dlx"), "储值卡续费");
    EXPECT_EQ(j.text(0, "ghs_sn"), sn);
  }
  // Numbers run on through the day.
  EXPECT_EQ(text("select max(gl_djh) from qmx_hyxf"), "XF26030510008");
  // With "0" per point no points are given: the same 95 that earned 9 above earns none, and the
  // call still succeeds.
  ctx.perPoint = "0";
  Member z("309999", "丙");
  addMember(z);
  EXPECT_EQ(members::topUp(db(), "309999", 95, members::Tenders::allCash(95), "", ctx).points, 0);
}

TEST_F(TopUpTest, ANegativeTopUpIsTakenAsItStandsAndNeverBelowZero) {
  Member m("300001", "丁");
  m.method = "100003";  // a rule for the amount must not apply to a withdrawal
  m.stored = 50;
  addMember(m);
  // This rule matches the withdrawal's exact amount, so a lookup that took negative amounts would
  // credit -15 instead of -20.
  addRule(-20, 5, 0, 0, "负数");
  Member k("300002", "戊");
  k.method = "100002";
  k.stored = 50;
  addMember(k);
  EXPECT_EQ(members::topUp(db(), "300001", -20, members::Tenders::allCash(-20), "", ctx).credited, -20);
  // This member's method multiplies by 1.1, which would take 22 instead of 20. The 20 leaves 30 of
  // the 50 stored.
  const members::TopUpResult r = members::topUp(db(), "300002", -20, members::Tenders::allCash(-20), "", ctx);
  EXPECT_EQ(r.credited, -20);  // no multiplier
  EXPECT_EQ(r.points, 0);
  EXPECT_EQ(number("select hy_zhje from qmx_hyxx where hy_sn='300002'"), 30);
  EXPECT_EQ(number("select xj_je from qmx_xjyh where gl_djh=?", {r.docNo}), -20);
  // Counted before the refused call, so that a movement written ahead of the refusal would show.
  // With 30 stored, -30.01 would end at -0.01.
  const qint64 moves = count("select count(*) from qmx_hyxf");
  EXPECT_EQ(testsupport::userErrorText([&] {
              members::topUp(db(), "300002", -30.01, members::Tenders::allCash(-30.01), "", ctx);
            }),
            members::kBelowZero);
  EXPECT_EQ(count("select count(*) from qmx_hyxf"), moves);
  EXPECT_EQ(number("select hy_zhje from qmx_hyxx where hy_sn='300002'"), 30);
  // Down to exactly zero is allowed.
  members::topUp(db(), "300002", -30, members::Tenders::allCash(-30), "", ctx);
  EXPECT_EQ(number("select hy_zhje from qmx_hyxx where hy_sn='300002'"), 0);
}

TEST_F(TopUpTest, TheSplitIsStoredWhileTheCashRowCarriesTheWholeAmount) {
  Member m("300001", "己");
  addMember(m);
  // 50 cash + 30 card + 30 Alipay - 10 change makes the 100 that the cash row carries in one sum.
  const members::TopUpResult r = members::topUp(db(), "300001", 100, {50, 30, 0, 30, 10}, "分开付", ctx);
  const db::ResultSet x = db().query("select * from qmx_hyxf where gl_djh=?", {r.docNo});
  EXPECT_EQ(x.number(0, "xf_xj"), 50);
  EXPECT_EQ(x.number(0, "xf_xyk"), 30);
  EXPECT_EQ(x.number(0, "xf_wxje"), 0);
  EXPECT_EQ(x.number(0, "xf_zfbje"), 30);
  EXPECT_EQ(x.number(0, "xf_zlje"), 10);
  EXPECT_EQ(number("select xj_je from qmx_xjyh where gl_djh=?", {r.docNo}), 100);
  EXPECT_EQ(text("select xj_note from qmx_xjyh where gl_djh=?", {r.docNo}), "分开付");
}

TEST_F(TopUpTest, EarnedPointsMoveAnAutoUpgradingMember) {
  Member m("300001", "庚");
  m.autoUpgrade = true;
  m.level = "100001";
  addMember(m);
  // 30 paid earns 3 points, which here is enough to move the member from level 100001 to 100002
  // within the same top-up.
  members::topUp(db(), "300001", 30, members::Tenders::allCash(30), "", ctx);
  EXPECT_EQ(text("select hl_sn from qmx_hyxx where hy_sn='300001'"), "100002");
}

TEST_F(TopUpTest, SmsTextReplacesPlaceholdersIgnoringCaseAndKeepsUnknownOnes) {
  struct Case {
    const char *templ, *expected;
  } cases[] = {
      {"您好 {HYNAME}：充值{czje}元", "您好 张三：充值99.5元【店】"},
      {"{hybh} {HySr} {bcjf} {CZKJE} {zjf} {xx}", "K1 03-01 9 1000 12.5 {xx}【店】"},
      {"{czje}{czje}", "99.599.5【店】"},
  };
  // The values are, in order, name, card number, birthday, amount, points earned, stored balance
  // and total points. The sign is appended in 【】, and a placeholder that occurs twice is replaced
  // twice.
  for (const Case& c : cases)
    EXPECT_EQ(members::topUpSmsText(c.templ, {"张三", "K1", "03-01", 99.5, 9, 1000, 12.5}, "店"), c.expected);
}

TEST_F(TopUpTest, ABatchTakesOneSmsNumberAndAMovementPerMember) {
  ctx.smsOn = true;
  ctx.smsTemplate = "充值{czje}，余额{czkje}";
  ctx.smsSign = "店";
  for (const char* sn : {"300001", "300002", "300003", "300004"}) {
    Member m(sn, QString("会员") + sn);
    m.stored = 5;
    // 300004 gets an empty mobile, so it is topped up like the others but must leave no SMS row.
    m.mobile = QString(sn) == "300004" ? "" : "1380000" + QString(sn).right(4);
    m.method = QString(sn) == "300002" ? "100002" : "100001";
    addMember(m);
  }
  // An amount of 0 is refused before anything is written: the count of three movements below would
  // otherwise be four.
  EXPECT_EQ(testsupport::userErrorText([&] { members::topUpBatch(db(), {"300001"}, 0, "", ctx); }),
            members::kBatchNotPositive);
  const auto done = members::topUpBatch(db(), {"300001", "300002", "300004"}, 100, "批量", ctx);
  ASSERT_EQ(done.size(), 3u);
  EXPECT_EQ(count("select count(distinct gl_djh) from qmx_hyxf"), 3);
  EXPECT_EQ(count("select count(*) from qmx_xjyh where xj_dlx='储值卡续费' and xj_je=100"), 3);
  // A batch takes no split, so the whole 100 of each member is stored as cash.
  EXPECT_EQ(count("select sum(xf_xj) from qmx_hyxf"), 300);
  // The member without a mobile gets none; the other two share one number.
  const db::ResultSet s = db().query("select * from qmx_smshy order by id");
  ASSERT_EQ(s.size(), 2);
  EXPECT_EQ(s.text(0, "gl_djh"), s.text(1, "gl_djh"));
  // The texts come in the order of the batch and show the balance after the top-up: 5 + 100 = 105,
  // and 5 + 110 = 115 for the member whose method multiplies by 1.1.
  EXPECT_EQ(s.text(0, "sms_note"), "充值100，余额105【店】");
  EXPECT_EQ(s.text(1, "sms_note"), "充值100，余额115【店】");
  EXPECT_EQ(number("select hy_zhje from qmx_hyxx where hy_sn='300003'"), 5);  // not in the batch
}

TEST_F(TopUpTest, AMonthlyBonusIsReleasedOnceAtALaterLogin) {
  Member m("300001", "辛");
  m.method = "100003";
  addMember(m);
  members::topUp(db(), "300001", 500, members::Tenders::allCash(500), "", ctx);
  EXPECT_EQ(number("select hy_zhje from qmx_hyxx where hy_sn='300001'"), 500);
  // The top-up dates from March, so the first release in April pays one part of 40. The call a day
  // later falls in the same month and adds nothing, which leaves 540 and not 580.
  posting::releaseRechargeGifts(db(), "2026-04-12", "admin");
  posting::releaseRechargeGifts(db(), "2026-04-13", "admin");
  EXPECT_EQ(count("select count(*) from qmx_hyxf where xf_zt='按月到账' or xf_note='按月到账'"), 1);
  EXPECT_EQ(number("select hy_zhje from qmx_hyxx where hy_sn='300001'"), 540);
}

}  // namespace
