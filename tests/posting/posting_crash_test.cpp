// Every posting here is whole or absent whichever statement fails and
// wherever the process dies, and the ledgers agree after it.
#include <gtest/gtest.h>

#include "posting/ledgers/partnerledger.h"
#include "tests/posting/posting_crash.h"
#include "tests/posting/receipt_fixture.h"
#include "tests/support/crash.h"

namespace {

// SetUp leaves CJ2603060001 audited and the earlier-dated CJ2603040001 pending, so there is one
// document to undo and one to audit. Each test pairs an operation on one of them, or on a customer
// receipt, with an invariant built from the same starting state.
class PostingCrash : public ReceiptTest {
 protected:
  void SetUp() override {
    ReceiptTest::SetUp();
    shirt("G1");
    shirt("G2");
    ctx.settings.invoiceLedger = true;
    receipt("CJ2603060001", {{"G1", 10, 5, {{"01", "M", 6}, {"01", "L", 4}}}});
    audit("CJ2603060001");
    Header h;
    h.date = "2026-03-04";  // before the first: its rows replay
    h.freightPayer = "我方付运费";
    // The lines come to 4 × 6 + 3 × 9 = 51, so the 40 paid covers only part, and with our freight
    // on top the audit has more than goods rows to keep whole.
    h.freight = 12;
    h.paid = 40;
    receipt("CJ2603040001", {{"G1", 4, 6, {{"01", "M", 4}}}, {"G2", 3, 9, {{"01", "L", 3}}}}, h);
  }

  crash::Invariant wholeOrAbsent(const crash::Operation& op, QStringList tables = {}) {
    return postingWholeOrAbsent(db(), op, tables);
  }

  // The remainder's goods-ledger row links the partner row by its id, which
  // a failed run on the server has used up: that table is checked by value.
  crash::Invariant receiptWholeOrAbsent(const crash::Operation& op) {
    QStringList tables = db().tables();
    tables.removeAll("qmx_goodslist");
    // This reads the current tables as the "before" state, so the document that op posts must
    // already be inserted.
    const crash::Invariant whole = wholeOrAbsent(op, tables);
    return [whole](db::Database& d, const crash::Run& run) {
      whole(d, run);
      // k_check tells whether this run posted: 1 calls for exactly one row of -3, from the 3 in
      // k_mlje, and 0 for none.
      const bool posted = d.scalar("SELECT k_check FROM qmx_ysyfk_dj WHERE gl_djh='SK2603080001'").toInt() == 1;
      EXPECT_EQ(d.scalar("SELECT count(*) FROM qmx_goodslist WHERE gl_djh2='SK2603080001' AND gl_zje=-3").toInt(),
                posted ? 1 : 0)
          << run.number;
    };
  }

  crash::Operation auditOp() {
    return [this](db::Database& d) { posting::auditDocument(d, kind("CJ"), "CJ2603040001", ctx); };
  }
  crash::Operation cancelOp() {
    return [this](db::Database& d) { posting::cancelDocument(d, kind("CJ"), "CJ2603060001", ctx); };
  }
  crash::Operation receiptOp() {
    // The pending row is written here, outside the returned operation, so it belongs to the
    // starting state and survives a failed run.
    db::insertRow(db(), "qmx_ysyfk_dj",
                  {{"gl_djh", "SK2603080001"}, {"k_rq", "2026-03-08"}, {"k_fkfs", "现金"}, {"k_yfje", 0},
                   {"k_sfje", 500}, {"k_qcje", 0}, {"k_yhje", 0}, {"k_flag", -1}, {"k_type", "kh"},
                   {"k_djlx", "SK"}, {"k_djtxt", "收款"}, {"u_sn", "100001"}, {"a_name", "小王"},
                   {"k_ghskh", "100001"}, {"k_mlje", 3}, {"k_check", 0}});
    return [this](db::Database& d) { posting::auditCustomerReceipt(d, "SK2603080001", ctx); };
  }

};

TEST_F(PostingCrash, AnAuditIsWholeOrAbsentWhicheverStatementFails) {
  EXPECT_GT(crash::failEachStatement(db(), auditOp(), wholeOrAbsent(auditOp())), 30);
}
TEST_F(PostingCrash, AnAuditIsWholeOrAbsentWhereverKilled) {
  crash::killAtRandom(db(), auditOp(), wholeOrAbsent(auditOp()), 40);
}
TEST_F(PostingCrash, AnUndoIsWholeOrAbsentWhicheverStatementFails) {
  EXPECT_GT(crash::failEachStatement(db(), cancelOp(), wholeOrAbsent(cancelOp())), 20);
}
TEST_F(PostingCrash, AnUndoIsWholeOrAbsentWhereverKilled) {
  crash::killAtRandom(db(), cancelOp(), wholeOrAbsent(cancelOp()), 40);
}
TEST_F(PostingCrash, AReceiptIsWholeOrAbsentWhicheverStatementFails) {
  // Built once and reused, since each call of receiptOp inserts the document again.
  const crash::Operation op = receiptOp();
  EXPECT_GT(crash::failEachStatement(db(), op, receiptWholeOrAbsent(op)), 10);
}
TEST_F(PostingCrash, AReceiptIsWholeOrAbsentWhereverKilled) {
  const crash::Operation op = receiptOp();
  crash::killAtRandom(db(), op, receiptWholeOrAbsent(op), 40);
}

}  // namespace
