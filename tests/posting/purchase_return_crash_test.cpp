// The purchase return's audit and its undo are whole or absent whichever
// statement fails and wherever the process dies.
#include <gtest/gtest.h>

#include "core/state/state.h"
#include "posting/store/documentstore.h"
#include "posting/kinds/purchase_return_posting.h"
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

// The save of a receipt returned whole: the header, the lines moved to the
// number taken and the mark on the receipt, together or not at all.
class PurchaseReturnSaveCrash : public PurchaseReturnCrash {
 protected:
  void SetUp() override {
    PurchaseReturnCrash::SetUp();
    state::curOperatorName = "小王";
    posting::receiveWholeReturn(db(), "CJ2603050001", "CT26030710001", "2026-03-07", false);
    // Another operator's working line holds the number: the save takes the next.
    db().exec("INSERT INTO qmx_thsp (gl_djh, g_sn, th_sl, a_name) VALUES ('CT26030710001', 'G2', 1, '小李')");
  }
  void TearDown() override {
    state::curOperatorName.clear();
    PurchaseReturnCrash::TearDown();
  }
  const crash::Operation save = [](db::Database& d) {
    posting::SaveInput in;
    in.proposedNo = "CT26030710001";
    in.date = "2026-03-07";
    in.partnerText = "普通供货商";
    in.partnerSn = in.handlerSn = in.warehouseSn = "100001";
    in.fields = {{"th_yfje", -50}, {"th_sfje", -50}, {"th_jsfs", 1}, {"th_kmmc", "现金"}};
    in.after.push_back([](db::Database& db, const QString& no) { posting::markWholeReturn(db, "CJ2603050001", no); });
    posting::DocumentStore::forPrefix(d, "CT").save(in);
  };
};

TEST_F(PurchaseReturnSaveCrash, TheSaveIsWholeOrAbsentWhicheverStatementFails) {
  EXPECT_GT(crash::failEachStatement(db(), save, crash::wholeOrAbsent(db(), save)), 4);
  EXPECT_EQ(db().scalar("SELECT j_dhdid FROM qmx_jhd WHERE j_sn='CJ2603050001'").toString(), "CT26030710002");
}
TEST_F(PurchaseReturnSaveCrash, TheSaveIsWholeOrAbsentWhereverKilled) {
  crash::killAtRandom(db(), save, crash::wholeOrAbsent(db(), save), 30);
}

}  // namespace
