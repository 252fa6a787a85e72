// A till payment with member, cells and rounding, and holding and recalling
// a sale, are whole or absent whichever statement fails and wherever the
// process dies; an absent payment leaves the sale payable.
#include <gtest/gtest.h>

#include "core/state/settings.h"
#include <memory>

#include "core/db/statement.h"
#include "tests/support/crash.h"
#include "tests/support/ledger_check.h"
#include "tests/support/fixture.h"
#include "tests/till_settle/settlefixture.h"
#include "till/rules/heldsales.h"
#include "till/rules/session.h"

namespace {

class SettleCrash : public SettleTest {
 protected:
  void SetUp() override {
    SettleTest::SetUp();
    settings::csSms = "1";
    settings::smsUser = "shop01";
    settings::smsPwd = "pw";
    settings::smsXfnote = "{hyname}消费{xfje}元";
    member("M1", "8001", 50, "13800138000");
    workingSale("XS26121710001", {{"G1", 2, 30}, {"G2", 1, 40.45}});
  }
  till::Payment thePayment() {
    till::Payment p = payment("XS26121710001", "100.45", "8001", "50");
    p.s.rounding = till::parseMicros("0.45");
    p.s.applyRounding();
    return p;
  }
  // Whatever a run left, paying again ends with one sale.
  void expectPaidOnce(const till::Payment& p) {
    pay(p);
    EXPECT_EQ(count("select count(*) from qmx_lsxsd where gl_djh='XS26121710001' and ls_status=1"), 1);
    EXPECT_EQ(count("select count(*) from qmx_posxsd where gl_djh='XS26121710001'"), 1);
    EXPECT_NEAR(number("select hy_zhje from qmx_hyxx where hy_sn='M1'"), 0, 1e-6);
    testsupport::expectLedgersAgree(db());
  }
};

TEST_F(SettleCrash, APaymentIsWholeOrAbsentWhicheverStatementFails) {
  const till::Payment p = thePayment();
  const crash::Operation op = [this, p](db::Database& d) { till::payTillSale(d, p, ctx()); };
  EXPECT_GT(crash::failEachStatement(db(), op, settle_test::unlinkedWholeOrAbsent(db(), op)), 20);
  expectPaidOnce(p);
}

TEST_F(SettleCrash, APaymentKilledAnywhereIsWholeOrAbsentAndPaysAgain) {
  const till::Payment p = thePayment();
  const crash::Operation op = [this, p](db::Database& d) { till::payTillSale(d, p, ctx()); };
  crash::killAtRandom(db(), op, settle_test::unlinkedWholeOrAbsent(db(), op), 30);
  expectPaidOnce(p);
}

TEST_F(SettleCrash, HoldingAndRecallingAreWholeOrAbsent) {
  till::TillSession session(db());
  ASSERT_EQ(session.startUp(now), till::TillSession::Startup::Ready);
  // The start-up's new sale took the number of the fixture's lines.
  workingSale("XS26121710001", {{"G1", 2, 30}, {"G2", 1, 40.45}});
  session.number = "XS26121710001";
  session.openGridViewData(session.number);
  // The session's connection is the test's; each run starts on the sale.
  const QString salesperson = session.salespersonName;
  const crash::Operation hold = [&session, salesperson, this](db::Database&) {
    // A failure after the commit may leave the session's next sale half set up.
    session.warehouseSn = kWarehouse;
    session.salespersonName = salesperson;
    session.number = "XS26121710001";
    session.openGridViewData(session.number);
    till::holdSale(session, now);
  };
  EXPECT_GT(crash::failEachStatement(db(), hold, settle_test::unlinkedWholeOrAbsent(db(), hold), crash::Restart::FromStart), 3);
  session.number = "XS26121710001";
  session.openGridViewData(session.number);
  messages->clear();
  till::holdSale(session, now);
  const crash::Operation recall = [&session](db::Database&) { till::recallHeldSale(session, "XS26121710001"); };
  EXPECT_GT(crash::failEachStatement(db(), recall, settle_test::unlinkedWholeOrAbsent(db(), recall), crash::Restart::FromStart),
            3);
}

}  // namespace
