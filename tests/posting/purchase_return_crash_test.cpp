// The purchase return's audit and its undo are whole or absent whichever
// statement fails and wherever the process dies.
#include <gtest/gtest.h>

#include "tests/posting/purchase_return_fixture.h"
#include "tests/support/crash.h"

namespace {

class PurchaseReturnCrash : public ReturnTest {
 protected:
  void SetUp() override {
    ReturnTest::SetUp();
    shirt("G1");
    shirt("G2");
    ctx.settings.invoiceLedger = true;
    firstReceipt();
    receipt("CJ2603060001", {{"G2", 5, 9, {{"01", "L", 5}}}});
    audit("CJ2603060001");
    ReturnHeader h;
    h.date = "2026-03-05";  // the same day as the first receipt: later rows replay
    h.paid = 10;
    purchaseReturn("CT2603050001", {{"G1", 3, 6, {{"01", "M", 2}, {"01", "L", 1}}}, {"G2", 1, 9, {{"01", "L", 1}}}},
                   h);
  }

  crash::Operation auditOp() {
    return [this](db::Database& d) { posting::auditDocument(d, kind("CT"), "CT2603050001", ctx); };
  }
  crash::Operation cancelOp() {
    return [this](db::Database& d) { posting::cancelDocument(d, kind("CT"), "CT2603050001", ctx); };
  }

  // Every table whole or absent; the log, whose line carries the time it
  // was written, by its count.
  crash::Invariant whole(const crash::Operation& op) {
    QStringList tables = db().tables();
    tables.removeAll("qmx_log");
    const crash::Snapshot before = crash::snapshot(db(), tables), after = crash::outcomeOf(db(), op, tables);
    const int logs = db().scalar("SELECT count(*) FROM qmx_log").toInt();
    return [=](db::Database& d, const crash::Run& run) {
      const crash::Snapshot now = crash::snapshot(d, tables);
      crash::expectWholeOrAbsent(now, before, after, run);
      EXPECT_EQ(d.scalar("SELECT count(*) FROM qmx_log").toInt(), logs + (now == before ? 0 : 1)) << run.number;
      testsupport::expectLedgersAgree(d);
    };
  }
};

TEST_F(PurchaseReturnCrash, TheAuditIsWholeOrAbsentWhicheverStatementFails) {
  EXPECT_GT(crash::failEachStatement(db(), auditOp(), whole(auditOp())), 30);
}
TEST_F(PurchaseReturnCrash, TheAuditIsWholeOrAbsentWhereverKilled) {
  crash::killAtRandom(db(), auditOp(), whole(auditOp()), 40);
}
TEST_F(PurchaseReturnCrash, TheUndoIsWholeOrAbsentWhicheverStatementFails) {
  auditOp()(db());
  EXPECT_GT(crash::failEachStatement(db(), cancelOp(), whole(cancelOp())), 20);
}

}  // namespace
