// The transfer's audit and its cancel on a shop with two warehouses.
#include <gtest/gtest.h>

#include "posting/audit/cancelaudit.h"
#include "posting/audit/dispatch.h"
#include "platform/base/messages.h"
#include "platform/base/usererror.h"
#include "tests/stock/transfer_fixture.h"

namespace {

class TransferPosting : public TransferTest {
 protected:
  // Every test here ends with this check, refused audits included; it reads the database, so it
  // runs before the base class tears down.
  void TearDown() override {
    testsupport::expectLedgersAgree(db());
    TransferTest::TearDown();
  }
  const QString no = "DB2603050001";
};

TEST_F(TransferPosting, TheAuditMovesStockCellsAndLedgerFromOneWarehouseToTheOther) {
  transfer(no, {{"P", 3, 10, {{kRed, kM, 2}, {kRed, kL, 1}}}});
  // The receipt audit in SetUp came first, so the log is compared as a difference and not as an
  // absolute count.
  const int logs = count("SELECT count(*) FROM qmx_log");
  EXPECT_TRUE(checkDj(no));

  // The audit date expected here differs from the document's own date, 2026-03-05, so a mix-up of
  // the two would show.
  EXPECT_EQ(count("SELECT count(*) FROM qmx_kcdbd WHERE gl_djh=? AND db_status=1 AND db_checker='审核员' "
                  "AND db_chkrq='2026-03-10'", {no}), 1);
  const auto rows = db().query("SELECT ck_sn, gl_sl, gl_zje, ghs_name, gl_kc, gl_kczje, gl_pjjj, u_name "
                               "FROM qmx_goodslist WHERE gl_djh=? ORDER BY id", {no});
  ASSERT_EQ(rows.size(), 2);
  struct Row {
    const char* wh;
    double qty, amount;
    const char* text;
    double kc, value, cost;
  };
  // Rows come in id order, the receiving side first. B goes from nothing to 3 pieces worth 30; A
  // goes from 8 worth 80 to 5 worth 50. The cost stays 10 on both sides.
  const Row expected[] = {{kB, 3, 30, "调拨入库", 3, 30, 10}, {kA, -3, -30, "调拨出库", 5, 50, 10}};
  for (int i = 0; i < 2; ++i) {
    const Row& e = expected[i];
    EXPECT_EQ(rows.text(i, "ck_sn"), e.wh) << i;
    EXPECT_DOUBLE_EQ(rows.number(i, "gl_sl"), e.qty) << i;
    EXPECT_DOUBLE_EQ(rows.number(i, "gl_zje"), e.amount) << i;
    EXPECT_EQ(rows.text(i, "ghs_name"), QString::fromUtf8(e.text)) << i;
    EXPECT_DOUBLE_EQ(rows.number(i, "gl_kc"), e.kc) << i;
    EXPECT_DOUBLE_EQ(rows.number(i, "gl_kczje"), e.value) << i;
    EXPECT_DOUBLE_EQ(rows.number(i, "gl_pjjj"), e.cost) << i;
    EXPECT_EQ(rows.text(i, "u_name"), "张三") << i;
  }
  EXPECT_DOUBLE_EQ(kcCbj("P", kB), 10);
  EXPECT_DOUBLE_EQ(stock("P", kA), 5);
  EXPECT_DOUBLE_EQ(stock("P", kB), 3);
  EXPECT_DOUBLE_EQ(cell("P", kA, kM), 3);
  EXPECT_DOUBLE_EQ(cell("P", kA, kL), 2);
  EXPECT_DOUBLE_EQ(cell("P", kB, kM), 2);
  EXPECT_DOUBLE_EQ(cell("P", kB, kL), 1);
  // The goods total spans both warehouses, 5 + 3, so a transfer must leave it at 8.
  EXPECT_DOUBLE_EQ(number("SELECT g_kc FROM qmx_goods WHERE g_sn='P'"), 8);
  EXPECT_EQ(count("SELECT count(*) FROM qmx_kcjs WHERE js_rq='2026-03' AND ck_sn IN (?, ?)", {kA, kB}), 2);
  EXPECT_EQ(count("SELECT count(*) FROM qmx_log") - logs, 1);
  EXPECT_EQ(text("SELECT log_note FROM qmx_log ORDER BY id DESC LIMIT 1"),
            "增加已审核库存调拨单" + no + "，共1种商品");

  // The cancel deletes both rows and puts every stock back.
  cancelTransfer(no);
  EXPECT_EQ(count("SELECT count(*) FROM qmx_goodslist WHERE gl_djh=?", {no}), 0);
  EXPECT_DOUBLE_EQ(stock("P", kA), 8);
  EXPECT_DOUBLE_EQ(stock("P", kB), 0);
  EXPECT_DOUBLE_EQ(cell("P", kA, kM), 5);
  EXPECT_DOUBLE_EQ(cell("P", kA, kL), 3);
  EXPECT_DOUBLE_EQ(cell("P", kB, kM), 0);
  EXPECT_DOUBLE_EQ(number("SELECT g_kc FROM qmx_goods WHERE g_sn='P'"), 8);
  EXPECT_EQ(count("SELECT count(*) FROM qmx_kcdbd WHERE gl_djh=? AND db_status=0 AND db_checker=''", {no}), 1);
  EXPECT_EQ(text("SELECT log_note FROM qmx_log ORDER BY id DESC LIMIT 1"), "取消审核库存调拨单" + no);
}

TEST_F(TransferPosting, ThreeLinesMakeSixRowsAndASecondAuditPostsNothing) {
  stocked("Q", 4, 6, {{kRed, kM, 4}});
  stocked("R", 2, 7, {{kRed, kL, 2}});
  transfer(no, {{"P", 1, 10, {{kRed, kM, 1}}}, {"Q", 2, 6, {{kRed, kM, 2}}}, {"R", 2, 7, {{kRed, kL, 2}}}});
  EXPECT_TRUE(checkDj(no));
  // The document is already audited, so the second call returns false without throwing; the six
  // rows below, two for each line, show that it added none.
  EXPECT_FALSE(checkDj(no));
  EXPECT_EQ(count("SELECT count(*) FROM qmx_goodslist WHERE gl_djh=?", {no}), 6);
  EXPECT_EQ(text("SELECT log_note FROM qmx_log WHERE log_note LIKE '增加已审核%' ORDER BY id DESC LIMIT 1"),
            "增加已审核库存调拨单" + no + "，共3种商品");
  // The transfer takes both pieces of R: running a warehouse down to exactly zero is allowed, only
  // going below it is refused.
  EXPECT_DOUBLE_EQ(stock("R", kA), 0);
  EXPECT_DOUBLE_EQ(stock("R", kB), 2);
}

// Two lines of one goods build on each other: each row's running stock
// follows the one before in both warehouses (the checker replays them).
TEST_F(TransferPosting, TwoLinesOfOneGoodsRunOnFromEachOther) {
  transfer(no, {{"P", 1, 10, {{kRed, kM, 1}}}, {"P", 2, 10, {{kRed, kL, 2}}}});
  EXPECT_TRUE(checkDj(no));
  const auto rows = db().query("SELECT ck_sn, gl_sl, gl_kc FROM qmx_goodslist WHERE gl_djh=? ORDER BY id", {no});
  ASSERT_EQ(rows.size(), 4);
  const struct {
    const char* wh;
    // Both incoming rows precede both outgoing ones. B runs 0 + 1 = 1, then 1 + 2 = 3; A runs 8 -
    // 1 = 7, then 7 - 2 = 5.
    double qty, kc;
  } expected[] = {{kB, 1, 1}, {kB, 2, 3}, {kA, -1, 7}, {kA, -2, 5}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(rows.text(i, "ck_sn"), expected[i].wh) << i;
    EXPECT_DOUBLE_EQ(rows.number(i, "gl_sl"), expected[i].qty) << i;
    EXPECT_DOUBLE_EQ(rows.number(i, "gl_kc"), expected[i].kc) << i;
  }
  EXPECT_DOUBLE_EQ(stock("P", kA), 5);
  EXPECT_DOUBLE_EQ(stock("P", kB), 3);
  EXPECT_DOUBLE_EQ(kcCbj("P", kB), 10);
}

// What the audit refuses leaves the document pending and nothing written.
TEST_F(TransferPosting, TheAuditRefusesWhatWouldPartLedgerAndCells) {
  // An empty message marks the shortage case, where only the end of the text is compared; the
  // others must match in full.
  struct Case {
    const char* what;
    std::function<void()> make;
    const char* message;
  };
  const QString two = QString::fromUtf8("\r\n\r\n库存出现负数，不能调拨");
  const std::vector<Case> cases = {
      {"above the source's cell", [&] { transfer(no, {{"P", 6, 10, {{kRed, kM, 6}}}}); }, ""},
      {"a line without cells", [&] { transfer(no, {{"P", 1, 10, {}}}); },
       "单据DB2603050001中商品P的颜色尺码数量与调拨数量不符，不能审核！"},
      {"a product gone", [&] { transfer(no, {{"GONE", 1, 10, {{kRed, kM, 1}}}}); },
       "单据DB2603050001中的商品GONE不存在，不能审核！"},
      {"a warehouse gone", [&] { transfer(no, {{"P", 1, 10, {{kRed, kM, 1}}}}, kA, "999999"); },
       "单据DB2603050001的调出仓库或调入仓库不存在，不能审核！"},
  };
  for (const Case& c : cases) {
    c.make();
    // Counted anew for each case, because the receipt's audit has already put rows in the ledger.
    const int ledger = count("SELECT count(*) FROM qmx_goodslist");
    try {
      checkDj(no);
      // Records the failure without leaving the loop, so the cleanup below still runs and the next
      // case starts from empty tables.
      ADD_FAILURE() << c.what;
    } catch (const UserError& e) {
      if (*c.message) EXPECT_EQ(e.text(), QString::fromUtf8(c.message)) << c.what;
      else EXPECT_TRUE(e.text().endsWith(two)) << c.what << e.text().toStdString();
    }
    EXPECT_EQ(count("SELECT count(*) FROM qmx_goodslist"), ledger) << c.what;
    EXPECT_EQ(count("SELECT count(*) FROM qmx_kcdbd WHERE gl_djh=? AND db_status=0", {no}), 1) << c.what;
    // Every case reuses the same document number, so the header, lines and cells of the last one
    // must go first.
    db().exec("DELETE FROM qmx_kcdbd");
    db().exec("DELETE FROM qmx_dbsp");
    db().exec("DELETE FROM qmx_dbspmx");
  }
}

// Priced by the sale price, the line's amount follows it; the ledger still
// carries the transfer price.
TEST_F(TransferPosting, TheLedgerKeepsTheTransferPriceWhateverTheAmount) {
  transfer(no, {{"P", 2, 10, {{kRed, kM, 2}}}});
  // Gives the line a sale price of 25 and an amount of 2 * 25 = 50. The ledger must still show 2 *
  // 10 = 20, so the amount cannot have been copied from db_zje.
  db().exec("UPDATE qmx_dbsp SET db_sj=25, db_zje=50");
  checkDj(no);
  EXPECT_DOUBLE_EQ(number("SELECT gl_zje FROM qmx_goodslist WHERE gl_djh=? AND ck_sn=?", {no, kB}), 20);
  EXPECT_DOUBLE_EQ(number("SELECT gl_dj FROM qmx_goodslist WHERE gl_djh=? AND ck_sn=?", {no, kA}), 10);
}

TEST_F(TransferPosting, NegativeStockAllowedPostsAShortage) {
  // Must be set before the audit, which receives ctx. The document is the one refused above as
  // over the cell; now it posts and leaves 5 - 6 = -1.
  ctx.settings.negativeStockAllowed = true;
  transfer(no, {{"P", 6, 10, {{kRed, kM, 6}}}});
  EXPECT_TRUE(checkDj(no));
  EXPECT_DOUBLE_EQ(cell("P", kA, kM), -1);
}

TEST_F(TransferPosting, TheCancelIsRefusedWhileTheReceivingWarehouseNoLongerHoldsTheGoods) {
  transfer(no, {{"P", 3, 10, {{kRed, kM, 2}, {kRed, kL, 1}}}});
  checkDj(no);
  // B sends one red M on to A.
  transfer("DB2603060001", {{"P", 1, 10, {{kRed, kM, 1}}}}, kB, kA, "2026-03-06");
  // B received 2 red M and now keeps 1. Cancelling the first transfer would take 2 back out of B
  // and leave -1.
  checkDj("DB2603060001");
  try {
    cancelTransfer(no);
    ADD_FAILURE();
  } catch (const UserError& e) {
    EXPECT_TRUE(e.text().endsWith(QStringLiteral("库存出现负数，不能调拨"))) << e.text().toStdString();
  }
  // A refused cancel must change nothing: both ledger rows stay and the document remains audited.
  EXPECT_EQ(count("SELECT count(*) FROM qmx_goodslist WHERE gl_djh=?", {no}), 2);
  EXPECT_EQ(count("SELECT count(*) FROM qmx_kcdbd WHERE gl_djh=? AND db_status=1", {no}), 1);
}

TEST_F(TransferPosting, TheQueryWindowsCancelAsksAndChecksTheRight) {
  transfer(no, {{"P", 3, 10, {{kRed, kM, 2}, {kRed, kL, 1}}}});
  checkDj(no);
  // The answer is set up before the call, since the question is asked inside cancelAuditTransfer.
  messages->answer(msg::Answer::No);
  state::curOperatorName = "admin";
  state::curRoleSn = state::kAdminRole;
  // Emptied first, so that the check below cannot be met or broken by a value left from earlier.
  state::cancelResult.clear();
  posting::cancelAuditTransfer(no);
  // The question must be the only message shown; after the answer No, the result stays empty and
  // both ledger rows remain.
  EXPECT_EQ(messages->texts(), QStringList{posting::cancelQuestion(no)});
  EXPECT_TRUE(state::cancelResult.isEmpty());
  EXPECT_EQ(count("SELECT count(*) FROM qmx_goodslist WHERE gl_djh=?", {no}), 2);
}

}  // namespace
