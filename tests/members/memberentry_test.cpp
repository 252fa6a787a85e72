/*
 * Tests the rules behind adding and changing a member, without a window. SetUp builds one complete
 * entry, in, and the settings in ctx; each test alters a copy or a few fields, calls the rule and
 * reads the tables it writes. Further tests interrupt a save at its statements or at random
 * moments and demand that it is either wholly stored or absent. The ledgers must agree after each
 * test.
 */
#include "core/services/password.h"
#include "members/rules/memberentry.h"
#include "tests/members/membersfixture.h"
#include "tests/support/crash.h"
#include "tests/support/ledger_check.h"

namespace {

class MemberEntryTest : public MembersTest {
 protected:
  void SetUp() override {
    MembersTest::SetUp();
    // The factor 1.2 makes the credited value differ from the paid one: paying 100 stores 120.
    // That way a test can tell which of the two a column holds.
    addMethod("100005", "一二存款", 0, 1.2);
    ctx.perPoint = "30";
    ctx.smsOn = true;
    ctx.smsTemplate = "充值{czje}，余额{czkje}";
    ctx.smsSign = "店";
    // The blanks around card and name are deliberate: the stored values must come out as "8001"
    // and "王五".
    in.cardNo = " 8001 ";
    in.name = " 王五 ";
    in.password = in.password2 = "12 34";
    in.methodSn = "100005";
    in.levelSn = "100001";
    in.joinDate = "2026-03-05";
    in.birthday = "1996-03-05";
    in.mobile = "13900139000";
    in.sex = "男";
    in.opening = 100;
  }
  void TearDown() override {
    testsupport::expectLedgersAgree(db());
    MembersTest::TearDown();
  }
  members::NewMember in;
};

TEST_F(MemberEntryTest, AnOpeningPaymentCreditsTheMethodEarnsPointsAndMovesTheLevel) {
  const members::NewMemberResult r = members::addMember(db(), in, {100, 0, 0, 0, 0}, ctx);
  EXPECT_EQ(r.memberSn, "100002");
  const db::ResultSet m = db().query("select * from qmx_hyxx where hy_sn=?", {r.memberSn});
  ASSERT_EQ(m.size(), 1);
  EXPECT_EQ(m.text(0, "hy_bh"), "8001");
  EXPECT_EQ(m.text(0, "hy_name"), "王五");
  EXPECT_EQ(m.number(0, "hy_zhje"), 120);
  // Points come from the money paid, not the value credited: 100 / 30 is cut to 3, while 120 / 30
  // would give 4.
  EXPECT_EQ(m.number(0, "hy_jf"), 3);
  EXPECT_EQ(m.number(0, "hy_zjf"), 3);
  // The entry asked for 100001, but the earned points decide the final level.
  EXPECT_EQ(m.text(0, "hl_sn"), "100002");  // 3 points lie in "初级会员"
  EXPECT_TRUE(passwords::matches(m.text(0, "hy_mm"), passwords::normalize("12 34")));
  EXPECT_EQ(count("select count(*) from qmx_hyxf where hy_sn=? and xf_note='会员开户时充值' and xf_je=100",
                  {r.memberSn}),
            1);
  const db::ResultSet j = db().query("select * from qmx_xjyh where gl_djh=?", {r.docNo});
  ASSERT_EQ(j.size(), 1);
  EXPECT_EQ(j.text(0, "xj_dlx"), "会员开户时充值");
  // The cash record carries the 100 paid; the extra 20 shows only in the member's balance.
  EXPECT_EQ(j.number(0, "xj_je"), 100);
  EXPECT_EQ(j.text(0, "xj_note"), "");
  ASSERT_TRUE(r.sms);
  EXPECT_EQ(text("select sms_note from qmx_smshy where hy_sn=?", {r.memberSn}), "充值100，余额100【店】");
  EXPECT_EQ(count("select count(*) from qmx_log where log_note like ? escape '!'", {"%新添加会员：8001%"}), 1);
}

// Messages are switched on in ctx, yet none is written, because one is tied to an opening payment.
// The 500 points typed in count toward the running total as well.
TEST_F(MemberEntryTest, NoOpeningAmountMeansNoPaymentRowsAndNoSms) {
  in.opening = 0;
  in.points = 500;
  const members::NewMemberResult r = members::addMember(db(), in, {}, ctx);
  EXPECT_TRUE(r.docNo.isEmpty());
  EXPECT_FALSE(r.sms);
  EXPECT_EQ(count("select count(*) from qmx_hyxf"), 0);
  EXPECT_EQ(count("select count(*) from qmx_smshy"), 0);
  EXPECT_EQ(text("select hl_sn from qmx_hyxx where hy_sn=?", {r.memberSn}), "100002");  // entry level of 500
  EXPECT_EQ(number("select hy_zjf from qmx_hyxx where hy_sn=?", {r.memberSn}), 500);
}

// The first two cases break two rules at once, so the message reveals which check comes first: the
// card before the name, then the passwords before the name. The second also still has the taken
// card 8001, so that check comes later than the passwords.
TEST_F(MemberEntryTest, TheChecksStopInTheirOrderAndWriteNothing) {
  members::addMember(db(), in, {100, 0, 0, 0, 0}, ctx);
  const qint64 before = count("select count(*) from qmx_hyxx");
  struct Case {
    std::function<void(members::NewMember&)> change;
    QString message;
  } cases[] = {
      {[](members::NewMember& m) { m.cardNo = " "; m.name = ""; }, members::kCardMissing},
      {[](members::NewMember& m) { m.password2 = "x"; m.name = ""; }, members::kPasswordsDiffer},
      {[](members::NewMember& m) { m.cardNo = "8002"; m.name = " "; }, members::kNameMissing},
      {[](members::NewMember& m) { m.cardNo = "8002"; m.opening = -1; }, members::kOpeningNegative},
      {[](members::NewMember&) {}, members::kCardTaken},  // the same card again
  };
  for (const Case& c : cases) {
    // Each case starts from a fresh copy, so one case's change cannot leak into the next.
    members::NewMember m = in;
    c.change(m);
    EXPECT_EQ(testsupport::userErrorText([&] { members::addMember(db(), m, {}, ctx); }), c.message);
  }
  EXPECT_EQ(count("select count(*) from qmx_hyxx"), before);
  EXPECT_EQ(count("select count(*) from qmx_hyxf"), 1);
}

class MemberEntryCrash : public MemberEntryTest {
 protected:
  // The operation writes to the database it is handed, not to db(), so the crash helpers decide
  // which connection it runs on.
  crash::Operation save() {
    in.password = in.password2 = "";  // a salted hash would differ from run to run
    return [this](db::Database& d) { members::addMember(d, in, {100, 0, 0, 0, 0}, ctx); };
  }
};

TEST_F(MemberEntryCrash, AMemberSaveWithPaymentIsWholeOrAbsentWhicheverStatementFails) {
  const crash::Operation op = save();
  // The count must exceed 8, so the test cannot pass on a save that hardly does anything.
  EXPECT_GT(crash::failEachStatement(db(), op, crash::wholeOrAbsent(db(), op, testsupport::expectLedgersAgree)), 8);
}
TEST_F(MemberEntryCrash, AMemberSaveWithPaymentIsWholeOrAbsentWhereverKilled) {
  const crash::Operation op = save();
  crash::killAtRandom(db(), op, crash::wholeOrAbsent(db(), op, testsupport::expectLedgersAgree), 30);
}

}  // namespace

namespace {

TEST_F(MemberEntryTest, AChangeKeepsPointsStoredValueAndAnUntypedPassword) {
  const QString sn = members::addMember(db(), in, {100, 0, 0, 0, 0}, ctx).memberSn;
  const QString hash = text("select hy_mm from qmx_hyxx where hy_sn=?", {sn});
  // The copy still carries the opening amount of 100, but a change must not credit it again: the
  // balance stays at 120.
  members::NewMember m = in;
  m.name = "王五五";
  m.password = m.password2 = "";
  // With automatic upgrading off, the chosen level 100001 replaces the 100002 that the points had
  // earned.
  m.autoUpgrade = false;
  m.levelSn = "100001";
  m.mobile = "13700137000";
  members::modifyMember(db(), sn, m, ctx);
  const db::ResultSet r = db().query("select * from qmx_hyxx where hy_sn=?", {sn});
  EXPECT_EQ(r.text(0, "hy_name"), "王五五");
  EXPECT_EQ(r.text(0, "hl_sn"), "100001");
  EXPECT_EQ(r.text(0, "hy_mm"), hash);
  EXPECT_EQ(r.number(0, "hy_zhje"), 120);
  EXPECT_EQ(r.number(0, "hy_jf"), 3);
  EXPECT_EQ(count("select count(*) from qmx_log where log_note like ? escape '!'", {"%更新会员信息：8001%"}), 1);

  Member other("300009", "别人");
  addMember(other);  // card "K300009"
  m.cardNo = "K300009";
  EXPECT_EQ(testsupport::userErrorText([&] { members::modifyMember(db(), sn, m, ctx); }),
            members::kCardTakenOnChange);
  // Back to the member's own card, which must not count as taken by someone else; the last change
  // below succeeds with it.
  m.cardNo = "8001";
  m.password = "new";
  EXPECT_EQ(testsupport::userErrorText([&] { members::modifyMember(db(), sn, m, ctx); }), members::kPasswordsDiffer);
  m.password2 = "new";
  members::modifyMember(db(), sn, m, ctx);
  EXPECT_TRUE(passwords::matches(text("select hy_mm from qmx_hyxx where hy_sn=?", {sn}), passwords::normalize("new")));
}

}  // namespace
