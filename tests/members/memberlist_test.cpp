/*
 * Checks the member list's rules against a test database: searching, clearing, deleting, switching
 * status and exporting mobiles. Members are inserted through MembersTest and then given the
 * columns a case needs. The search functions only build a query, which the test runs itself; the
 * clearing, deleting and toggling functions change the database directly, so their effect is read
 * back with SQL.
 */
#include "members/rules/memberlist.h"
#include "tests/members/membersfixture.h"
#include "tests/support/fixture.h"

namespace {

using testsupport::userErrorText;

class MemberListTest : public MembersTest {
 protected:
  // Keeps the query's own order, so comparing the result with a list checks the sorting as well as
  // the matches.
  QStringList listed(const members::MemberSearch& s) {
    const db::ResultSet r = db().query(members::memberSearch(s));
    QStringList out;
    for (int i = 0; i < r.size(); ++i) out << r.text(i, "hy_sn");
    return out;
  }
  // addMember writes fixed defaults into columns such as hy_sr and hy_mobile, so extra is applied
  // afterwards and wins over them.
  void member(const QString& sn, const QString& name, db::Row extra) {
    addMember(Member(sn, name));
    if (!extra.empty()) db::updateRow(db(), "qmx_hyxx", extra, "hy_sn", sn);
  }
};

// The first five members carry 138 in five different columns. The walk-in 100001 and 300007 match
// by mobile too but must stay out, and the highest number comes first.
TEST_F(MemberListTest, TheKeySearchesCardPinyinNameAndPhonesAndSkipsTheWalkInAndOrphans) {
  db().exec("update qmx_hyxx set hy_mobile='13800000000', hy_name='散客' where hy_sn='100001'");
  member("300001", "甲", {{"hy_bh", "K138"}});
  member("300002", "乙", {{"hy_jm", "Y138"}});
  member("300003", "丙138", {});
  member("300004", "丁", {{"hy_tele", "0138"}});
  member("300005", "戊", {{"hy_mobile", "13900001380"}});
  member("300006", "己", {{"hy_mobile", "13900000000"}});
  member("300007", "庚", {{"hy_mobile", "13811111111"}, {"hl_sn", "999999"}});  // its level is gone
  EXPECT_EQ(listed({"138"}), (QStringList{"300005", "300004", "300003", "300002", "300001"}));
  EXPECT_EQ(listed({""}).size(), 6);
  // A key with LIKE's own characters is taken literally.
  EXPECT_TRUE(listed({"1_8"}).isEmpty());
}

// Advanced criteria narrow the panel's level and status instead of replacing them. Level 100002
// holds points of 150, 100 and 300; the strict > 100 leaves 300004 and 300001, and Enabled then
// leaves 300001.
TEST_F(MemberListTest, AdvancedCriteriaAddToTheLevelAndStatusOnce) {
  const struct {
    const char *sn, *level;
    double points;
    int status;
  } rows[] = {{"300001", "100002", 150, 1}, {"300002", "100002", 100, 1}, {"300003", "100001", 500, 1},
              {"300004", "100002", 300, 0}};
  for (const auto& r : rows) member(r.sn, r.sn, {{"hl_sn", r.level}, {"hy_jf", r.points}, {"hy_status", r.status}});
  members::MemberSearch s{"", "100002"};
  members::AdvancedSearch a;
  a.points = members::NumberCriterion{">", 100};
  s.advanced = a;
  EXPECT_EQ(listed(s), (QStringList{"300004", "300001"}));
  s.status = members::StatusFilter::Enabled;
  EXPECT_EQ(listed(s), QStringList{"300001"});
  s.advanced.reset();  // the next search uses the panel alone
  EXPECT_EQ(listed(s), (QStringList{"300002", "300001"}));
  s.status = members::StatusFilter::Disabled;
  EXPECT_EQ(listed(s), QStringList{"300004"});
  members::AdvancedSearch range;
  range.birthday = members::DateRange{"1990-01-01", "1990-12-31"};
  db().exec("update qmx_hyxx set hy_sr='1990-12-31' where hy_sn='300003'");
  EXPECT_EQ(listed({"", "-1", members::StatusFilter::All, range}), QStringList{"300003"});
}

// The birth year is ignored and both ends of the window count: 25 December plus 10 days reaches 4
// January, so 300002 is in and 300004, on the 5th, is out. The empty birthday of 300005 must
// overwrite the default 03-01, which would fall into the March window.
TEST_F(MemberListTest, BirthdaysComeInTheWindowAcrossTheYearsEnd) {
  const struct {
    const char *sn, *birthday;
  } rows[] = {{"300001", "1990-12-25"}, {"300002", "1985-01-04"}, {"300003", "1990-12-24"},
              {"300004", "1990-01-05"}, {"300005", ""},           {"300006", "2000-03-01"},
              {"300007", "2000-03-11"}, {"300008", "2000-03-12"}};
  for (const auto& r : rows) member(r.sn, r.sn, {{"hy_sr", r.birthday}});
  auto born = [&](const QDate& today, int days) {
    const db::ResultSet r = db().query(members::birthdaySearch(today, days));
    QStringList out;
    for (int i = 0; i < r.size(); ++i) out << r.text(i, "hy_sn");
    return out;
  };
  EXPECT_EQ(born(QDate(2026, 12, 25), 10), (QStringList{"300001", "300002"}));
  EXPECT_EQ(born(QDate(2026, 12, 25), 0), (QStringList{"300001", "300002"}));  // not above 0: ten days
  EXPECT_EQ(born(QDate(2027, 3, 1), 10), (QStringList{"300006", "300007"}));
}

TEST_F(MemberListTest, ClearingTouchesExactlyTheListedMembersAndLogsThem) {
  for (const char* sn : {"300001", "300002", "300003"})
    member(sn, sn, {{"hy_jf", 70.0}, {"hy_zjf", 90.0}, {"hy_zje", 5.0}});
  // The number list alone decides who is cleared; the filter texts only go into the log note, so
  // 300003 keeps its points although "300" fits it too.
  members::clearPoints(db(), {"300001", "300002"}, {"可用状态", "所有等级", "300"}, "admin");
  // Clearing points also moves a member from addMember's level 100002 down to 100001.
  EXPECT_EQ(count("select count(*) from qmx_hyxx where hy_jf=0 and hy_zjf=0 and hl_sn='100001' and hy_sn<>'100001'"), 2);
  EXPECT_EQ(number("select hy_jf from qmx_hyxx where hy_sn='300003'"), 70);
  EXPECT_EQ(text("select log_note from qmx_log order by id desc limit 1"),
            "清除当前2个会员的积分。会员状态：可用状态，会员等级：所有等级，会员信息：300");
  members::clearConsumption(db(), {"300003"}, {"所有状态", "所有等级", ""}, "admin");
  EXPECT_EQ(number("select hy_zje from qmx_hyxx where hy_sn='300003'"), 0);
  EXPECT_EQ(number("select hy_zje from qmx_hyxx where hy_sn='300001'"), 5);
}

TEST_F(MemberListTest, AMemberWithHistoryIsKeptAndOneWithoutGoesWithItsIntroducersPoints) {
  member("300001", "介绍人", {{"hy_jf", 50.0}, {"hy_zjf", 50.0}});
  member("300002", "有储值", {{"hy_zhje", 10.0}});
  member("300003", "有流水", {});
  // One such row blocks the deletion even though its amount is 0.
  db().exec("insert into qmx_hyxf (gl_djh, hy_sn, xf_je) values ('XF1', '300003', 0)");
  member("300004", "新人", {{"hy_fsn", "300001"}});
  for (const char* sn : {"300002", "300003"})
    EXPECT_EQ(userErrorText([&] { members::deleteMember(db(), sn, "5"); }), "该会员已发生过业务，不能删除！") << sn;
  // The introducer in hy_fsn loses the 5 points passed here: 50 - 5 = 45.
  members::deleteMember(db(), "300004", "5");
  EXPECT_EQ(count("select count(*) from qmx_hyxx where hy_sn='300004'"), 0);
  EXPECT_EQ(number("select hy_jf from qmx_hyxx where hy_sn='300001'"), 45);
  members::toggleMemberStatus(db(), "300001");
  EXPECT_EQ(number("select hy_status from qmx_hyxx where hy_sn='300001'"), 1);
  members::toggleMemberStatus(db(), "300001");
  EXPECT_EQ(number("select hy_status from qmx_hyxx where hy_sn='300001'"), 0);
}

// Members without a mobile are left out, so 300004 is missing despite its 500 points. The
// threshold is inclusive (100 in, 99 out), and the birthday group compares month and day only.
TEST_F(MemberListTest, TheMobileExportTakesItsGroup) {
  const struct {
    const char* sn;
    double points;
    const char *mobile, *birthday;
  } rows[] = {{"300001", 100, "13800000001", "1990-12-16"}, {"300002", 99, "13800000002", ""},
              {"300003", 0, "13800000003", ""}, {"300004", 500, "", ""}};
  for (const auto& r : rows) member(r.sn, r.sn, {{"hy_jf", r.points}, {"hy_mobile", r.mobile}, {"hy_sr", r.birthday}});
  const QDate today(2026, 12, 16);
  EXPECT_EQ(members::mobileExportText(db(), members::MobileGroup::PointsAtLeast, 100, today),
            "K300001 300001 13800000001\r\n");
  EXPECT_EQ(members::mobileExportText(db(), members::MobileGroup::NoPoints, 0, today), "K300003 300003 13800000003\r\n");
  EXPECT_EQ(members::mobileExportText(db(), members::MobileGroup::BirthdayToday, 0, today),
            "K300001 300001 13800000001\r\n");
  EXPECT_EQ(members::mobileExportText(db(), members::MobileGroup::All, 0, today).count("\r\n"), 3);
}

}  // namespace
