// The stock-in's audit and cancel against audited receipts: current and
// colour x size stock, received quantities, the receipt's close, and the
// refusals that keep a purchase line from taking in more than was ordered.
#include <gtest/gtest.h>

#include "core/db/statement.h"
#include "platform/base/usererror.h"
#include "tests/posting/stockin_fixture.h"

namespace {

const QString kRed = "01", kBlue = "02";
// Names the receipt and goods of SetUp, so it fits only refusals against that purchase line.
const QString kOver =
    "采购进货单【CJ2603050001】的商品【G1】\r\n\r\n已经完成入库或入库数量大于采购数量或已经取消入库，\r\n\r\n"
    "不能重复入库，请检查！";

class StockIn : public StockInTest {
 protected:
  void SetUp() override {
    StockInTest::SetUp();
    // 10 pieces at 5: red M 6, red L 4.
    openReceipt("CJ2603050001", {{"G1", 10, 5, {{kRed, "M", 6}, {kRed, "L", 4}}}});
    line = lineOf("CJ2603050001");
  }
  void TearDown() override {
    testsupport::expectLedgersAgree(db());
    StockInTest::TearDown();
  }
  // What audited stock-ins have taken in of SetUp's purchase line. The receipt's j_crk turns 1
  // once everything ordered is in and falls back to 0 when a cancel reopens it.
  double rksl() { return number("SELECT jh_rksl FROM qmx_jhsp WHERE id2=?", {line}); }
  int crk() { return count("SELECT j_crk FROM qmx_jhd WHERE j_sn='CJ2603050001'"); }
  // Stock in one warehouse, while goodsTotal() reads the total on the goods row, which also counts
  // other warehouses.
  double current() { return number("SELECT kc_sl FROM qmx_kcsp WHERE g_sn='G1' AND ck_sn='100001'"); }
  double goodsTotal() { return number("SELECT g_kc FROM qmx_goods WHERE g_sn='G1'"); }
  qint64 line = 0;
};

TEST_F(StockIn, TheReceiptRaisesBookStockOnlyAndTheStockInsTakeItInUntilTheReceiptCloses) {
  // The receipt's audit books all 10 as kc_zsl; kc_sl, the goods total and the cells wait for the
  // stock-in.
  EXPECT_EQ(number("SELECT kc_zsl FROM qmx_kcsp WHERE g_sn='G1' AND ck_sn='100001'"), 10);
  EXPECT_EQ(current(), 0);
  EXPECT_EQ(goodsTotal(), 0);
  EXPECT_EQ(cell("G1", kRed, "M"), 0);
  EXPECT_EQ(crk(), 0);

  stockIn("RK26031100001", {{line, {{kRed, "M", 2}}}});
  EXPECT_TRUE(checkDj("RK26031100001"));
  EXPECT_EQ(current(), 2);
  EXPECT_EQ(goodsTotal(), 2);
  EXPECT_EQ(cell("G1", kRed, "M"), 2);
  EXPECT_EQ(rksl(), 2);
  EXPECT_EQ(crk(), 0);
  EXPECT_EQ(lastLog(), "审核入库单RK26031100001，共1种商品");
  // The audit has its own date, which differs from the document's 2026-03-11.
  EXPECT_EQ(text("SELECT rk_checker || '/' || rk_chkrq FROM qmx_rkd WHERE gl_djh='RK26031100001'"),
            "审核员/2026-03-10");
  // Book stock and the ledgers were the receipt's: nothing of them moves.
  EXPECT_EQ(number("SELECT kc_zsl FROM qmx_kcsp WHERE g_sn='G1' AND ck_sn='100001'"), 10);
  EXPECT_EQ(count("SELECT count(*) FROM qmx_goodslist WHERE gl_djh='RK26031100001'"), 0);

  // Two pending stock-ins of the rest: the first closes the receipt, the
  // second would take in more than was ordered.
  stockIn("RK26031100002", {{line, {{kRed, "M", 4}, {kRed, "L", 4}}}});
  // Together the stock-ins come to 2 + 8 + 1 = 11 of 10 ordered. Pending rows may exceed the
  // order; the limit is enforced at the audit, so whichever is audited last is refused.
  stockIn("RK26031100003", {{line, {{kRed, "L", 1}}}});
  EXPECT_TRUE(checkDj("RK26031100002"));
  EXPECT_EQ(crk(), 1);
  EXPECT_EQ(rksl(), 10);
  const QString before = stockState();
  try {
    // The refusal must also leave the document pending and every stock figure as it was, which the
    // snapshot taken before it shows.
    checkDj("RK26031100003");
    ADD_FAILURE() << "an over-receipt was audited";
  } catch (const UserError& e) {
    EXPECT_EQ(e.text(), kOver);
  }
  EXPECT_EQ(status("RK26031100003"), 0);
  EXPECT_EQ(stockState(), before);

  // Cancelling the stock-in of 8 reopens the receipt.
  EXPECT_TRUE(unCheck("RK26031100002"));
  // 10 received less the 8 of the cancelled document; the first stock-in's 2 red M stay in.
  EXPECT_EQ(rksl(), 2);
  EXPECT_EQ(crk(), 0);
  EXPECT_EQ(current(), 2);
  EXPECT_EQ(cell("G1", kRed, "L"), 0);
  EXPECT_EQ(status("RK26031100002"), 0);
  EXPECT_EQ(text("SELECT rk_checker || rk_chkrq FROM qmx_rkd WHERE gl_djh='RK26031100002'"), "");
  EXPECT_EQ(lastLog(), "取消审核商品入库单：RK26031100002");
}

TEST_F(StockIn, ALineOrCellAboveWhatWasOrderedIsRefusedAndChangesNothing) {
  // Leaves 8 of the 10 open: red M 4 and red L 4. The cases below are measured against that.
  stockIn("RK26031100001", {{line, {{kRed, "M", 2}}}});
  ASSERT_TRUE(checkDj("RK26031100001"));
  struct Case {
    const char* what;
    std::vector<receipt_rows::Cell> cells;
    bool refused;
  };
  // The fourth case gives red L twice, 4 + 1 against 4 open, and 9 in all against 8. The accepted
  // case has to come last, since it fills the line and would make the others fail for another
  // reason.
  const std::vector<Case> cases = {
      {"red M above the 4 still open", {{kRed, "M", 5}}, true},
      {"blue M was never ordered", {{kBlue, "M", 1}}, true},
      {"a size never ordered", {{kRed, "XL", 1}}, true},
      {"the line above its quantity", {{kRed, "M", 4}, {kRed, "L", 4}, {kRed, "L", 1}}, true},
      {"what is still open, exactly", {{kRed, "M", 4}, {kRed, "L", 4}}, false},
  };
  // Starts at 10 because the prefix leaves room for exactly two digits: RK26031100010 and on.
  int n = 10;
  for (const Case& c : cases) {
    const QString docNo = "RK260311000" + QString::number(n++);
    stockIn(docNo, {{line, c.cells}});
    const QString before = stockState();
    if (c.refused) {
      EXPECT_THROW(checkDj(docNo), UserError) << c.what;
      EXPECT_EQ(stockState(), before) << c.what;
      EXPECT_EQ(status(docNo), 0) << c.what;
    } else {
      // The four refused documents are still pending at this point and must not use up what is
      // open.
      EXPECT_TRUE(checkDj(docNo)) << c.what;
      EXPECT_EQ(rksl(), 10) << c.what;
    }
  }
}

TEST_F(StockIn, TwoLinesOfOneGoodsKeepTheirCellsApart) {
  openReceipt("CJ2603060001", {{"G1", 3, 5, {{kRed, "M", 3}}}, {"G1", 2, 6, {{kRed, "L", 2}}}});
  const qint64 first = lineOf("CJ2603060001", 0), second = lineOf("CJ2603060001", 1);
  // Red L is open on the receipt, but not on its first line.
  stockIn("RK26031100001", {{first, {{kRed, "L", 1}}}});
  EXPECT_THROW(checkDj("RK26031100001"), UserError);
  // The lines come in the reverse of the receipt's order, so they can only be matched by id2 and
  // not by position.
  stockIn("RK26031100002", {{second, {{kRed, "L", 2}}}, {first, {{kRed, "M", 3}}}});
  EXPECT_TRUE(checkDj("RK26031100002"));
  EXPECT_EQ(number("SELECT jh_rksl FROM qmx_jhsp WHERE id2=?", {first}), 3);
  EXPECT_EQ(number("SELECT jh_rksl FROM qmx_jhsp WHERE id2=?", {second}), 2);
  EXPECT_EQ(count("SELECT j_crk FROM qmx_jhd WHERE j_sn='CJ2603060001'"), 1);
  // crk() reads the receipt of SetUp, which another receipt's stock-in must not close.
  EXPECT_EQ(crk(), 0);
  // Two lines of the one goods G1 count as 2 here, so the log counts lines.
  EXPECT_EQ(lastLog(), "审核入库单RK26031100002，共2种商品");
}

TEST_F(StockIn, AnAuditedNumberOnlyLosesItsPendingCopiesAndAnUnauditedOneIsNotCancelled) {
  stockIn("RK26031100001", {{line, {{kRed, "M", 2}}}});
  ASSERT_TRUE(checkDj("RK26031100001"));
  // A second header under the audited number, without lines of its own. Auditing again returns
  // false, removes this copy and moves no stock.
  db().exec("INSERT INTO qmx_rkd (gl_djh, rk_rq, ck_sn, a_name, rk_status) "
            "VALUES ('RK26031100001', '2026-03-11', '100001', '小李', 0)");
  const QString before = stockState();
  EXPECT_FALSE(checkDj("RK26031100001"));
  EXPECT_EQ(count("SELECT count(*) FROM qmx_rkd WHERE gl_djh='RK26031100001'"), 1);
  EXPECT_EQ(stockState(), before);

  stockIn("RK26031100002", {{line, {{kRed, "M", 1}}}});
  // Cancelling a document that is still pending, or a number that does not exist, returns false
  // and does not throw.
  EXPECT_FALSE(unCheck("RK26031100002"));
  EXPECT_FALSE(unCheck("RK26031100009"));
  EXPECT_EQ(stockState(), before);
}

TEST_F(StockIn, TheCancelNeverTakesTheReceivedQuantityBelowZero) {
  stockIn("RK26031100001", {{line, {{kRed, "M", 2}}}});
  ASSERT_TRUE(checkDj("RK26031100001"));
  // Received is set below the 2 pieces the document took in, so a plain subtraction would give 1 -
  // 2 = -1. The cancel stops at 0 but still takes the full 2 out of stock and cells.
  db().exec("UPDATE qmx_jhsp SET jh_rksl=1 WHERE id2=?", {line});
  EXPECT_TRUE(unCheck("RK26031100001"));
  EXPECT_EQ(rksl(), 0);
  EXPECT_EQ(current(), 0);
  EXPECT_EQ(cell("G1", kRed, "M"), 0);
}

TEST_F(StockIn, AWarehouseWithoutAStockRowOfTheGoodsGetsOne) {
  db().exec("INSERT INTO qmx_ckxx (ck_sn, ck_name) VALUES ('100002', '二号仓')");
  stockIn("RK26031100001", {{line, {{kRed, "M", 2}}}}, "100002");
  ASSERT_TRUE(checkDj("RK26031100001"));
  EXPECT_EQ(number("SELECT kc_sl FROM qmx_kcsp WHERE g_sn='G1' AND ck_sn='100002'"), 2);
  EXPECT_EQ(cell("G1", kRed, "M", "100002"), 2);
  // The goods total covers all warehouses, so it rises by the same 2.
  EXPECT_EQ(goodsTotal(), 2);
  // The cancel reads the warehouse from the document itself.
  EXPECT_TRUE(unCheck("RK26031100001"));
  EXPECT_EQ(number("SELECT kc_sl FROM qmx_kcsp WHERE g_sn='G1' AND ck_sn='100002'"), 0);
  EXPECT_EQ(goodsTotal(), 0);
}

TEST_F(StockIn, AReturnHoldingAPurchaseLineStopsTheCancelAndCancelAllPassesOverWhatItMayNot) {
  // The two roles differ only in the tenth character of cggl, and the refusals below turn on it:
  // what 小李 audited is closed to others, what 小张 audited is not.
  db().exec("INSERT INTO qmx_role (r_sn, r_name, cggl) VALUES ('100002', '仓管', '0000000000001'), "
            "('100003', '采购', '0000000001001')");
  db().exec("INSERT INTO qmx_admin (a_sn, a_name, r_sn) VALUES ('100002', '小李', '100002'), "
            "('100003', '小张', '100003')");
  // Each stock-in gets a receipt of its own, so that the return tied to one purchase line holds
  // only one of the three.
  openReceipt("CJ2603060001", {{"G1", 5, 5, {{kRed, "M", 5}}}});
  openReceipt("CJ2603070001", {{"G1", 5, 5, {{kRed, "M", 5}}}});
  stockIn("RK26031100001", {{line, {{kRed, "M", 1}}}});
  stockIn("RK26031100002", {{lineOf("CJ2603060001"), {{kRed, "M", 1}}}});
  stockIn("RK26031100003", {{lineOf("CJ2603070001"), {{kRed, "M", 1}}}});
  ASSERT_TRUE(checkDj("RK26031100001"));
  // The operator at the time of the audit is recorded as the document's auditor, so it is switched
  // before each one.
  ctx.operatorName = "小李";  // a role without cggl 10
  ASSERT_TRUE(checkDj("RK26031100002"));
  ctx.operatorName = "小张";
  ASSERT_TRUE(checkDj("RK26031100003"));
  purchaseReturn("CT2603120001", {{"G1", 1, 5, {{kRed, "M", 1}}}});
  // Ties the return to SetUp's purchase line, the one RK26031100001 took in from.
  db().exec("UPDATE qmx_thsp SET id2=? WHERE gl_djh='CT2603120001'", {line});

  // The auditor of RK26031100001 again, so the refusal of that document can come only from the
  // return and not from the rule about other people's audits.
  ctx.operatorName = "审核员";
  const QString returnText =
      "入库单：RK26031100001，至少有一种商品做了取消入库，\r\n\r\n请先取消审核退货单：CT2603120001，\r\n\r\n"
      "然后才能取消审核该入库单！";
  EXPECT_EQ(posting::stockInCancelRefusal(db(), "RK26031100001", ctx.operatorName, false), returnText);
  EXPECT_EQ(posting::stockInCancelRefusal(db(), "RK26031100002", ctx.operatorName, false),
            "单据：RK26031100002，的审核人：小李\r\n\r\n不允许其他人取消审核！");
  // With the last argument true the rule about the auditor is waived and the same document may be
  // cancelled.
  EXPECT_EQ(posting::stockInCancelRefusal(db(), "RK26031100002", ctx.operatorName, true), "");
  EXPECT_EQ(posting::stockInCancelRefusal(db(), "RK26031100003", ctx.operatorName, false), "");
  // The cancel itself refuses what a return holds, whoever calls it.
  const QString before = stockState();
  try {
    unCheck("RK26031100001");
    ADD_FAILURE() << "cancelled under a return";
  } catch (const UserError& e) {
    EXPECT_EQ(e.text(), returnText);
  }
  EXPECT_EQ(stockState(), before);

  // Refused documents are skipped and do not stop the run; the result counts those cancelled. The
  // first is held by the return, the second by its auditor, so only the third goes back to
  // pending.
  EXPECT_EQ(posting::unCheckAll(db(), {"RK26031100001", "RK26031100002", "RK26031100003"}, ctx, false), 1);
  EXPECT_EQ(status("RK26031100001"), 1);
  EXPECT_EQ(status("RK26031100002"), 1);
  EXPECT_EQ(status("RK26031100003"), 0);
}

TEST_F(StockIn, ThePostingIsRegisteredForTheAuditFrame) {
  stockIn("RK26031100001", {{line, {{kRed, "M", 2}}}});
  // Goes through the general audit and cancel with the kind RK in place of checkDj and unCheck,
  // and must move the received quantity in the same way, to 2 and back to 0.
  posting::auditDocument(db(), kind("RK"), "RK26031100001", ctx);
  EXPECT_EQ(rksl(), 2);
  posting::cancelDocument(db(), kind("RK"), "RK26031100001", ctx);
  EXPECT_EQ(rksl(), 0);
  EXPECT_EQ(current(), 0);
}

}  // namespace
