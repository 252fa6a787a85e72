// The transfer's audit and cancel are whole or absent whichever statement
// fails and wherever the process dies.
#include <gtest/gtest.h>

#include "posting/auditframe.h"
#include "tests/stock/transfer_fixture.h"
#include "tests/support/crash.h"

namespace {

class TransferCrash : public TransferTest {
 protected:
  void SetUp() override {
    TransferTest::SetUp();
    stocked("Q", 4, 6, {{kRed, kM, 4}});
    // Dated before the receipt's later rows would replay: a row of A after it.
    transfer(no, {{"P", 3, 10, {{kRed, kM, 2}, {kRed, kL, 1}}}, {"Q", 1, 6, {{kRed, kM, 1}}}});
  }
  const QString no = "DB2603050001";

  crash::Operation auditOp() {
    return [this](db::Database& d) { posting::checkTransfer(d, no, ctx); };
  }
  crash::Operation cancelOp() {
    return [this](db::Database& d) { posting::cancelDocument(d, kind("DB"), no, ctx); };
  }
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

TEST_F(TransferCrash, TheAuditIsWholeOrAbsentWhicheverStatementFails) {
  EXPECT_GT(crash::failEachStatement(db(), auditOp(), whole(auditOp())), 20);
}
TEST_F(TransferCrash, TheAuditIsWholeOrAbsentWhereverKilled) {
  crash::killAtRandom(db(), auditOp(), whole(auditOp()), 30);
}
TEST_F(TransferCrash, TheCancelIsWholeOrAbsentWhicheverStatementFails) {
  auditOp()(db());
  EXPECT_GT(crash::failEachStatement(db(), cancelOp(), whole(cancelOp())), 20);
}
TEST_F(TransferCrash, TheCancelIsWholeOrAbsentWhereverKilled) {
  auditOp()(db());
  crash::killAtRandom(db(), cancelOp(), whole(cancelOp()), 30);
}

}  // namespace
