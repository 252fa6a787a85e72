// A return's confirmation with a member, a stored-value refund, cells and
// the amount-only line is whole or absent whichever statement fails and
// wherever the process dies; an absent return can be confirmed again.
#include <gtest/gtest.h>

#include <memory>

#include "core/db/statement.h"
#include "tests/support/crash.h"
#include "tests/support/ledger_check.h"
#include "tests/till_returns/returnfixture.h"

namespace {

class TillReturnCrash : public ReturnTest {
 protected:
  void SetUp() override {
    ReturnTest::SetUp();
    member("M1", "8001", 50);
    workingSale("XS26121710001", {{"G1", 2, 30}, {"G2", 1, 40.45}});
    till::Payment p = payment("XS26121710001", "100.45", "8001", "50");
    p.s.rounding = parseMicros("0.45");
    p.s.applyRounding();
    pay(p);
    loaded = load("XS26121710001");
    till::setReturnQuantity(db(), "li", lineOf(loaded.returnNo, "G1"), "1");
    // 20 back to the card, the rest in cash.
    in = input(loaded);
    in.refund.tenders[till::StoredValue] = parseMicros("20");
    in.refund.tenders[till::Cash] = in.refund.due - parseMicros("20");
  }
  static till::Micros parseMicros(const char* t) { return till::parseMicros(t); }
  void expectReturnedOnce() {
    const QString xt = till::confirmReturn(db(), in, ctx());
    EXPECT_EQ(count("select count(*) from qmx_xsthd where gl_djh=? and th_status=1", {xt}), 1);
    EXPECT_EQ(count("select count(*) from qmx_posxsd where gl_djh=?", {xt}), 1);
    EXPECT_EQ(stockOf("G1"), 9);
    testsupport::expectLedgersAgree(db());
  }
  till::LoadedSale loaded;
  till::ReturnInput in;
};

TEST_F(TillReturnCrash, AConfirmationIsWholeOrAbsentWhicheverStatementFails) {
  const till::ReturnInput i = in;
  const crash::Operation op = [this, i](db::Database& d) { till::confirmReturn(d, i, ctx()); };
  EXPECT_GT(crash::failEachStatement(db(), op, settle_test::unlinkedWholeOrAbsent(db(), op)), 20);
  expectReturnedOnce();
}

TEST_F(TillReturnCrash, AConfirmationKilledAnywhereIsWholeOrAbsentAndConfirmsAgain) {
  const till::ReturnInput i = in;
  const crash::Operation op = [this, i](db::Database& d) { till::confirmReturn(d, i, ctx()); };
  crash::killAtRandom(db(), op, settle_test::unlinkedWholeOrAbsent(db(), op), 30);
  expectReturnedOnce();
}

}  // namespace
