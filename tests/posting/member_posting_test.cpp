// A member's points, stored value, level, totals and visits as the till's
// sales, returns and their cancels move them.
#include <gtest/gtest.h>

#include <functional>

#include "tests/posting/member_fixture.h"
#include "tests/posting/posting_crash.h"

namespace {

using Points = posting::LedgerSettings::MemberPoints;

class MemberPosting : public MemberTest {};

TEST_F(MemberPosting, ASaleOrReturnMovesPointsStoredValueAndLevel) {
  // The expected pointsMove is a difference from the 95 points held at the start, while stored
  // value, consumption and visits are the member's values after the posting.
  struct Case {
    const char* name;
    std::function<void(Points&)> rules;
    const char* mode;
    QString date;
    double due, storedValue;
    std::vector<TillLine> lines;
    double pointsMove, storedValue_, consumed, visits;
    QString level;
    const char* memberChange = "";  // a statement run on the member first
  };
  const auto tenAPoint = [](Points& p) { p.yuanPerPoint = 10; };
  // Both multiples are switched on together to show that they do not multiply each other. A sale
  // of 95 earns 9 points: 18 in the date range, and 27 when the birthday is within three days, not
  // 54.
  const auto birthdayAndRange = [](Points& p) {
    p.yuanPerPoint = 10;
    p.birthdayRule = 1;
    p.birthdayDays = 3;
    p.birthdayMultiple = 3;
    p.rangeMultiple = 2;
    p.rangeFrom = "2026-03-01";
    p.rangeTo = "2026-03-31";
  };
  // At 10 a point 95 leaves a remainder of 5, so the same lines show whole points being cut, not
  // rounded: 9 for the sale and -9 for the return. With 7 carried from before, 95 + 7 = 102 gives
  // 10.
  const std::vector<TillLine> ninetyFive = {{"N1", 1, 95}};
  // Points by amount and points by piece add up: two S1 give 2 x 5 = 10 and the 100 of N1 gives 10
  // more, 20 in all. With top-up points on, only the part not paid from stored value earns, (95 -
  // 50) / 10 = 4, and 95 + 4 = 99 just keeps the middle level. A sale of nothing but non-earning
  // special-price goods leaves consumption and visits at 0, whereas one ordinary item beside them
  // makes the whole 110 count.
  const Case cases[] = {
      {"95 in cash at 10 a point", tenAPoint, "XS", "2026-03-08 10:00:00", 95, 0, ninetyFive, 9, 200, 95, 1,
       "100003"},
      {"the remainder carried from before", [](Points& p) { p.yuanPerPoint = 10, p.carryRemainder = true; }, "XS",
       "2026-03-08", 95, 0, ninetyFive, 10, 200, 95, 1, "100003", "UPDATE qmx_hyxx SET hy_ye=7"},
      {"points given at top-up: 50 from stored value earns none",
       [](Points& p) { p.yuanPerPoint = 10, p.pointsAtTopUp = true; }, "XS", "2026-03-08", 95, 50, ninetyFive, 4, 150,
       95, 1, "100002"},
      {"paid wholly from stored value: a visit only", [](Points& p) { p.yuanPerPoint = 10, p.pointsAtTopUp = true; },
       "XS", "2026-03-08", 95, 95, ninetyFive, 0, 105, 95, 1, "100002"},
      {"two special goods of 5 points and 100 ordinary", tenAPoint, "XS", "2026-03-08", 140, 0,
       {{"S1", 2, 40}, {"N1", 1, 100}}, 20, 200, 140, 1, "100003"},
      {"only special-price goods and they earn nothing", [](Points& p) { p.yuanPerPoint = 10, p.specialPriceEarns = false; },
       "XS", "2026-03-08", 80, 0, {{"P1", 1, 80}}, 0, 200, 0, 0, "100002"},
      {"special-price goods leave the points to the rest",
       [](Points& p) { p.yuanPerPoint = 10, p.specialPriceEarns = false; }, "XS", "2026-03-08", 110, 0,
       {{"P1", 1, 80}, {"N1", 1, 30}}, 3, 200, 110, 1, "100002"},
      {"the date-range multiple", birthdayAndRange, "XS", "2026-03-08", 95, 0, ninetyFive, 18, 200, 95, 1, "100003"},
      {"the birthday multiple over the date-range one", birthdayAndRange, "XS", "2026-03-08", 95, 0, ninetyFive, 27,
       200, 95, 1, "100003", "UPDATE qmx_hyxx SET hy_sr='1990-03-10'"},
      {"a birthday window across the new year", birthdayAndRange, "XS", "2026-12-30", 95, 0, ninetyFive, 27, 200, 95,
       1, "100003", "UPDATE qmx_hyxx SET hy_sr='1990-01-01'"},
      {"a birthday on the day", [](Points& p) { p.yuanPerPoint = 10, p.birthdayMultiple = 2; }, "XS", "2026-06-01",
       95, 0, ninetyFive, 18, 200, 95, 1, "100003"},
      {"the give-back of the discount method", tenAPoint, "XS", "2026-03-08", 95, 0, ninetyFive, 9, 205, 95, 1,
       "100003", "UPDATE qmx_hyxx SET hh_sn='H1'"},
      {"a level that does not follow the points", tenAPoint, "XS", "2026-03-08", 95, 0, ninetyFive, 9, 200, 95, 1,
       "100002", "UPDATE qmx_hyxx SET hy_sj=0"},
      {"no points by amount: special goods still count", [](Points&) {}, "XS", "2026-03-08", 140, 0,
       {{"S1", 2, 40}, {"N1", 1, 100}}, 10, 200, 140, 1, "100003"},
      {"a return of 95", tenAPoint, "XT", "2026-03-08", -95, 0, {{"N1", -1, -95}}, -9, 200, -95, -1, "100002"},
  };
  // Under discount method H1 the sale of 95 gives back 5, which takes the stored value from 200 to
  // 205. The row is needed by just one case, which assigns H1 to the member.
  db::insertRow(db(), "qmx_hyyh", {{"hh_sn", "H1"}, {"hh_name", "消费返现"}, {"hh_yh2", 50}, {"hh_yh3", 5}});
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one database without a rollback, so every member column that a posting or a
    // memberChange can alter is put back here. A case that changes a further column must add it to
    // this statement.
    db().exec("UPDATE qmx_hyxx SET hy_jf=95, hy_zjf=95, hy_zhje=200, hy_ye=0, hy_zje=0, hy_cs=0, hl_sn='100002', "
              "hh_sn='100001', hy_sj=1, hy_sr='1990-06-01'");
    if (*c.memberChange) db().exec(c.memberChange);
    // A case sets only the rules it needs, so the rules are emptied first; otherwise the carried
    // remainder of the second case would reach the later ones.
    ctx.settings.points = {};
    c.rules(ctx.settings.points);
    const QString docNo = QStringLiteral("%1260308%2").arg(QLatin1String(c.mode)).arg(++n, 5, 10, QChar('0'));
    tillCopy(docNo, c.date, c.due, c.storedValue, c.lines);
    post(docNo, c.mode);
    const MemberRow m = member();
    EXPECT_DOUBLE_EQ(m.points - 95, c.pointsMove);
    // hy_jf and hy_zjf start equal and must move by the same amount, in a return as well as in a
    // sale.
    EXPECT_DOUBLE_EQ(m.total - 95, c.pointsMove);
    EXPECT_DOUBLE_EQ(m.storedValue, c.storedValue_);
    EXPECT_DOUBLE_EQ(m.consumed, c.consumed);
    EXPECT_DOUBLE_EQ(m.visits, c.visits);
    EXPECT_EQ(m.level, c.level);
    const auto header = db().query("SELECT pos_bcjf, pos_zjf, pos_jfye FROM qmx_posxsd WHERE gl_djh=?", {docNo});
    // The posting writes the points it gave into the sale's header. A later cancel depends on this
    // figure, because the rules may have changed by then.
    EXPECT_DOUBLE_EQ(header.number(0, "pos_bcjf"), c.pointsMove);
    // pos_zjf holds the member's points after the sale, and is compared only where points moved.
    if (c.pointsMove != 0) {
      EXPECT_DOUBLE_EQ(header.number(0, "pos_zjf"), m.points);
    }
    EXPECT_DOUBLE_EQ(header.number(0, "pos_jfye"), QString(c.memberChange).contains("H1") ? 5 : 0);
  }
}

// The carried remainder is worked out from the whole consumption total, not from the last sale and
// not by adding to the old remainder.
TEST_F(MemberPosting, TheCarriedRemainderFollowsTheConsumptionTotal) {
  ctx.settings.points.yuanPerPoint = 10;
  ctx.settings.points.carryRemainder = true;
  // The 7 is a leftover that does not fit a consumption of 0. After the sale the result must be 95
  // mod 10 = 5; adding the old 7 would give 102 mod 10 = 2.
  db().exec("UPDATE qmx_hyxx SET hy_ye=7, hy_zje=0");
  tillCopy("XS2603080001", "2026-03-08", 95, 0, {{"N1", 1, 95}});
  post("XS2603080001", "XS");
  EXPECT_DOUBLE_EQ(member().carried, 5);  // 95 mod 10
  db().exec("UPDATE qmx_hyxx SET hy_zje=123.9");
  posting::refreshMemberBalance(db(), "M1", ctx.settings);
  // The total loses its fraction before the division: 123.9 becomes 123, and 123 mod 10 is 3, not
  // 3.9.
  EXPECT_DOUBLE_EQ(member().carried, 3);
  ctx.settings.points.yuanPerPoint = 2.5;
  posting::refreshMemberBalance(db(), "M1", ctx.settings);
  EXPECT_DOUBLE_EQ(member().carried, 0.5);  // 123 = 49 x 2.5 + 0.5
  ctx.settings.points.carryRemainder = false;
  // A total of 7 would leave 7 mod 2.5 = 2, so the 0.5 that stays proves that the refresh did not
  // run.
  db().exec("UPDATE qmx_hyxx SET hy_zje=7");
  posting::refreshMemberBalance(db(), "M1", ctx.settings);
  EXPECT_DOUBLE_EQ(member().carried, 0.5) << "without carrying nothing is refreshed";
}

TEST_F(MemberPosting, ACancelTakesBackWhatTheSaleOrReturnGave) {
  // A sale that gave 12 points and 5 back, paid 20 from stored value; the
  // member's points have since fallen to the level's bound.
  db().exec("UPDATE qmx_hyxx SET hy_jf=105, hy_zjf=105, hl_sn='100003', hy_zje=500, hy_cs=4, hy_zhje=100");
  tillCopy("XS2603080001", "2026-03-08", 120, 20, {{"N1", 1, 120}}, 12, 5);
  post("XS2603080001", "unXS");
  MemberRow m = member();
  EXPECT_DOUBLE_EQ(m.points, 93);
  EXPECT_DOUBLE_EQ(m.total, 93);
  EXPECT_EQ(m.level, "100002");
  EXPECT_DOUBLE_EQ(m.consumed, 380);
  EXPECT_DOUBLE_EQ(m.visits, 3);
  EXPECT_DOUBLE_EQ(m.storedValue, 115);

  // A return's header holds negative values: its cancel gives them back.
  tillCopy("XT2603080001", "2026-03-08", -50, 0, {{"N1", -1, -50}}, -5, -2);
  // Taking back negative values raises the member again: points 93 + 5 = 98, consumption 380 + 50
  // = 430, stored value 115 + 2 = 117, and the visit that the return took off comes back.
  post("XT2603080001", "unXT");
  m = member();
  EXPECT_DOUBLE_EQ(m.points, 98);
  EXPECT_DOUBLE_EQ(m.consumed, 430);
  EXPECT_DOUBLE_EQ(m.visits, 4);
  EXPECT_DOUBLE_EQ(m.storedValue, 117);
  EXPECT_EQ(m.level, "100002");

  // The points are passed as text and may have a fraction or a minus sign.
  EXPECT_EQ(posting::memberLevelForPoints(db(), "150.7"), "100003");
  EXPECT_EQ(posting::memberLevelForPoints(db(), "-3"), "100001");
  // An unknown mode must throw and not pass as a posting that does nothing.
  EXPECT_THROW(post("XS2603080001", "XX"), std::invalid_argument);
}

TEST_F(MemberPosting, ThePointsRulesAreReadFromTheDatabase) {
  EXPECT_TRUE(posting::LedgerSettings::fromDatabase(db()).points.specialPriceEarns == false);  // cs_tjcyjf 0
  // The multiples and the days get different numbers, 2, 3 and 4, so that a column read into the
  // wrong field fails the test.
  db().exec("UPDATE qmx_jfsz SET jf_mfje=10, jf_jfgz=0, jf_yelj=1, jf_dbjf=2, jf_dbrq1='2026-03-01', "
            "jf_dbrq2='2026-03-31', jf_srjflx=1, jf_srjfts=3, jf_srjfbs=4");
  // This rule lives in another table than the rest, so fromDatabase has to read both.
  db().exec("UPDATE qmx_xtcs SET cs_tjcyjf=1");
  const Points p = posting::LedgerSettings::fromDatabase(db()).points;
  EXPECT_DOUBLE_EQ(p.yuanPerPoint, 10);
  EXPECT_TRUE(p.pointsAtTopUp);
  EXPECT_TRUE(p.carryRemainder);
  EXPECT_EQ(p.rangeMultiple, 2);
  EXPECT_EQ(p.rangeFrom, "2026-03-01");
  EXPECT_EQ(p.rangeTo, "2026-03-31");
  EXPECT_EQ(p.birthdayRule, 1);
  EXPECT_EQ(p.birthdayDays, 3);
  EXPECT_EQ(p.birthdayMultiple, 4);
  EXPECT_TRUE(p.specialPriceEarns);
}

class MemberCrash : public MemberTest {
 protected:
  // The sale is built to touch as much as one posting can: points by piece and by amount, the
  // carried remainder, stored value, and a top-up whose last release was in February, so that a
  // sale in March sets its next instalment free.
  crash::Operation saleOp() {
    ctx.settings.points.yuanPerPoint = 10;
    ctx.settings.points.carryRemainder = true;
    db::insertRow(db(), "qmx_hyxf",
                  {{"gl_djh", "XF2601250001"}, {"hy_sn", "M1"}, {"xf_rq", "2026-01-25"}, {"xf_je", 300},
                   {"xf_zsrq", "2026-02-10"}, {"hs_zsfs", 2}, {"hs_myje", 100}, {"hs_zsje", 200}});
    tillCopy("XS2603080001", "2026-03-08", 140, 30, {{"S1", 2, 40}, {"N1", 1, 100}});
    // The operation captures the fixture and reads ctx when it runs, so it must not outlive the
    // test, and a change to ctx made after this line still counts.
    return [this](db::Database& d) { posting::postMemberSale(d, "XS2603080001", "M1", "XS", ctx); };
  }
  crash::Operation cancelOp() {
    // The sale is really posted first, because the cancel needs the points in its header and the
    // gift row it released. The date moves to April only afterwards; set earlier, it would shift
    // the sale's own posting as well.
    saleOp()(db());
    ctx.date = "2026-04-02";
    return [this](db::Database& d) { posting::postMemberSale(d, "XS2603080001", "M1", "unXS", ctx); };
  }
};

TEST_F(MemberCrash, ASaleWithItsGiftIsWholeOrAbsentWhicheverStatementFails) {
  const crash::Operation op = saleOp();
  EXPECT_GT(crash::failEachStatement(db(), op, postingWholeOrAbsent(db(), op, {}, 0)), 5);
  // Once the failures are through, the gift stands exactly once under the sale's number: no failed
  // try left a second row behind.
  EXPECT_EQ(count("SELECT count(*) FROM qmx_hyxf WHERE gl_djh='XS2603080001'"), 1);
}
TEST_F(MemberCrash, ASaleWithItsGiftIsWholeOrAbsentWhereverKilled) {
  const crash::Operation op = saleOp();
  crash::killAtRandom(db(), op, postingWholeOrAbsent(db(), op, {}, 0), 40);
}
TEST_F(MemberCrash, ACancelIsWholeOrAbsentWhicheverStatementFails) {
  const crash::Operation op = cancelOp();
  // A cancel touches the member, the header and the gift, so the same bound guards against one
  // that stops early without an error.
  EXPECT_GT(crash::failEachStatement(db(), op, postingWholeOrAbsent(db(), op, {}, 0)), 5);
}
TEST_F(MemberCrash, ACancelIsWholeOrAbsentWhereverKilled) {
  const crash::Operation op = cancelOp();
  crash::killAtRandom(db(), op, postingWholeOrAbsent(db(), op, {}, 0), 40);
}

}  // namespace
