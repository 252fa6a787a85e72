// Top-up gifts paid by the month: released at login from the 10th (mode 1),
// with the month's first sale and forfeited without one (mode 2), taken
// back by the sale's cancel; the login's call never fails it.
#include <gtest/gtest.h>

#include <QFile>

#include "platform/base/errorlog.h"
#include "tests/posting/member_fixture.h"
#include "tests/posting/posting_crash.h"

namespace {

// Follows one top-up through logins, sales and cancels. Three values must move together: the gift
// still to come in hs_zsje, the date of the last release in xf_zsrq, and the member's stored
// value.
class MemberGifts : public MemberTest {
 protected:
  // A top-up on 2024-01-25 of 300 with a gift of 300 in instalments of 100.
  void topUp(int mode) {
    // The stored value starts at the 300 paid, without the gift, so each released instalment shows
    // as a step of 100: 400, 500, 600.
    db().exec("UPDATE qmx_hyxx SET hy_zhje=300");
    db::insertRow(db(), "qmx_hyxf",
                  {{"gl_djh", "XF2401250001"}, {"hy_sn", "M1"}, {"xf_rq", "2024-01-25"}, {"xf_je", 300},
                   {"xf_yhje", 0}, {"xf_zt", "储值卡续费"}, {"xf_zsrq", "2024-01-25"}, {"hs_zsfs", mode},
                   {"hs_myje", 100}, {"hs_zsje", 300}, {"a_name", "小王"}});
  }
  void login(const QString& day) { posting::releaseRechargeGifts(db(), day, "小王"); }
  double left() { return db().scalar("SELECT hs_zsje FROM qmx_hyxf WHERE gl_djh='XF2401250001'").toDouble(); }
  QString lastDate() { return text("SELECT xf_zsrq FROM qmx_hyxf WHERE gl_djh='XF2401250001'"); }
  int gifts(const QString& kind) { return count("SELECT count(*) FROM qmx_hyxf WHERE xf_zt=?", {kind}); }
};

TEST_F(MemberGifts, MonthlyGiftsAreReleasedOnceAMonthFromTheTenthUpToTheWholeGift) {
  struct Step {
    const char* day;
    int rows;
    double storedValue, left;
  };
  // The 9th is a day too early. On 10 February 100 moves from the gift to the stored value, and a
  // second login that day or on the 28th adds nothing because February is already released. By May
  // the gift is at 0, so the month brings no row.
  const Step steps[] = {{"2024-02-09", 0, 300, 300}, {"2024-02-10", 1, 400, 200}, {"2024-02-10", 1, 400, 200},
                        {"2024-02-28", 1, 400, 200}, {"2024-03-10", 2, 500, 100}, {"2024-04-10", 3, 600, 0},
                        {"2024-05-10", 3, 600, 0}};
  topUp(1);
  for (const Step& s : steps) {
    SCOPED_TRACE(s.day);
    login(s.day);
    EXPECT_EQ(gifts("按月到账"), s.rows);
    EXPECT_DOUBLE_EQ(member().storedValue, s.storedValue);
    EXPECT_DOUBLE_EQ(left(), s.left);
  }
  const auto last = db().query("SELECT gl_djh, xf_je, xf_rq, xf_note FROM qmx_hyxf WHERE xf_zt='按月到账' ORDER BY id DESC");
  EXPECT_TRUE(last.text(0, "gl_djh").startsWith("XF240410"));
  EXPECT_DOUBLE_EQ(last.number(0, "xf_je"), 100);
  EXPECT_EQ(last.text(0, "xf_note"), "XF2401250001该单据充值按月赠送，本次赠送：1个月");
}

TEST_F(MemberGifts, MonthsWithoutALoginAreReleasedTogether) {
  topUp(1);
  // From the January top-up to April there are three unpaid months, 3 x 100 = 300, written as one
  // row and not three. The last release date becomes the login's day, which is why the May login
  // finds nothing to do.
  login("2024-04-12");
  const auto row = db().query("SELECT xf_je, xf_note FROM qmx_hyxf WHERE xf_zt='按月到账'");
  ASSERT_EQ(row.size(), 1);
  EXPECT_DOUBLE_EQ(row.number(0, "xf_je"), 300);
  EXPECT_EQ(row.text(0, "xf_note"), "XF2401250001该单据充值按月赠送，本次赠送：3个月");
  EXPECT_EQ(lastDate(), "2024-04-12");
  EXPECT_DOUBLE_EQ(left(), 0);
  EXPECT_DOUBLE_EQ(member().storedValue, 600);
  login("2024-05-12");
  EXPECT_EQ(gifts("按月到账"), 1);
}

TEST_F(MemberGifts, ConsumptionGiftsNeedASaleInTheMonthAndItsCancelTakesThemBack) {
  topUp(2);
  login("2024-04-12");  // February and March had no sale
  // Two forfeited months take 2 x 100 off the gift of 300 but add nothing to the stored value. The
  // last date moves only to March, so April stays open for a sale that may still come.
  EXPECT_DOUBLE_EQ(left(), 100);
  EXPECT_EQ(lastDate(), "2024-03-12");
  EXPECT_DOUBLE_EQ(member().storedValue, 300);

  ctx.date = "2024-04-15";
  tillCopy("XS2404150001", "2024-04-15 09:00:00", 50, 0, {{"N1", 1, 50}});
  // The month's first sale releases April's 100 inside the sale's own posting. The gift row bears
  // the sale's number in xf_zt, which ties the release to the sale that caused it.
  post("XS2404150001", "XS");
  const auto gift = db().query("SELECT xf_je, xf_note, hs_zsfs FROM qmx_hyxf WHERE xf_zt='XS2404150001本月消费到账'");
  ASSERT_EQ(gift.size(), 1);
  EXPECT_DOUBLE_EQ(gift.number(0, "xf_je"), 100);
  EXPECT_EQ(gift.text(0, "xf_note"), "XF2401250001该单据充值按月消费赠送，本次消费赠送：1个月");
  EXPECT_DOUBLE_EQ(left(), 0);
  // The stored date is the plain day of ctx.date, not the sale's time of day.
  EXPECT_EQ(lastDate(), "2024-04-15");
  EXPECT_DOUBLE_EQ(member().storedValue, 400);
  EXPECT_EQ(text("SELECT pos_zftype FROM qmx_posxsd WHERE gl_djh='XS2404150001'"), "1");

  // A second sale in April releases nothing more.
  tillCopy("XS2404160001", "2024-04-16", 20, 0, {{"N1", 1, 20}});
  post("XS2404160001", "XS");
  EXPECT_EQ(count("SELECT count(*) FROM qmx_hyxf WHERE xf_zt LIKE '%本月消费到账' ESCAPE '\\'"), 1);

  // The April sale cancelled in May: nothing released, its own release back.
  ctx.date = "2024-05-03";
  // The cancel restores all three values to what they were before the sale: the gift from 0 to
  // 100, the date to 2024-03-12 and the stored value from 400 to 300. Restoring only the money
  // would lose the instalment.
  post("XS2404150001", "unXS");
  EXPECT_EQ(count("SELECT count(*) FROM qmx_hyxf WHERE xf_zt LIKE '%本月消费到账' ESCAPE '\\'"), 0);
  EXPECT_DOUBLE_EQ(left(), 100);
  EXPECT_EQ(lastDate(), "2024-03-12");
  EXPECT_DOUBLE_EQ(member().storedValue, 300);
  // April then had no sale: May's login forfeits it.
  login("2024-05-10");
  EXPECT_DOUBLE_EQ(left(), 0);
  EXPECT_DOUBLE_EQ(member().storedValue, 300);
}

TEST_F(MemberGifts, TheLoginsCallWritesItsErrorToTheLogAndGoesOn) {
  // The login's call works on the program's database.
  topUp(1);
  // The top-up has to be written before its table is dropped. The missing table then makes the
  // release fail, and the call must keep that error to itself, because a login has to go on
  // without the gifts.
  db().exec("DROP TABLE qmx_hyxf");
  EXPECT_NO_THROW(posting::postMonthlyRechargeGifts());
  QFile log(errorlog::path());
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  EXPECT_TRUE(QString::fromUtf8(log.readAll()).contains("按月赠送未能到账"));
  EXPECT_DOUBLE_EQ(member().storedValue, 300);
}

class MemberGiftsCrash : public MemberGifts {
 protected:
  // Two top-ups, one of each mode, put both kinds of gift before a single login. They are written
  // here and not in the returned operation, so that only the release itself is interrupted.
  crash::Operation releaseOp() {
    topUp(1);
    db::insertRow(db(), "qmx_hyxf",
                  {{"gl_djh", "XF2402010001"}, {"hy_sn", "M1"}, {"xf_rq", "2024-02-01"}, {"xf_je", 100},
                   {"xf_zsrq", "2024-02-01"}, {"hs_zsfs", 2}, {"hs_myje", 50}, {"hs_zsje", 200}});
    // The operation uses the database it is handed, not the fixture's db(), so the crash helpers
    // decide which connection it runs on.
    return [](db::Database& d) { posting::releaseRechargeGifts(d, "2024-04-12", "小王"); };
  }
};

TEST_F(MemberGiftsCrash, TheReleaseIsWholeOrAbsentWhicheverStatementFails) {
  const crash::Operation op = releaseOp();
  // The lower bound on the returned count keeps the test from passing on a release that found
  // nothing to write.
  EXPECT_GT(crash::failEachStatement(db(), op, postingWholeOrAbsent(db(), op, {}, 0)), 3);
}
TEST_F(MemberGiftsCrash, TheReleaseIsWholeOrAbsentWhereverKilled) {
  const crash::Operation op = releaseOp();
  crash::killAtRandom(db(), op, postingWholeOrAbsent(db(), op, {}, 0), 40);
}

}  // namespace
