// The stock-out's audit and cancel (the stock-in's twin): goods leave the
// current and colour x size stock against open sales lines, never more
// than was sold per line and cell; the sale closes with its last line and
// reopens with any cancel; the cancel waits for a remainder return and
// refuses a sale returned whole.
#include <gtest/gtest.h>

#include "core/db/statement.h"
#include "platform/base/usererror.h"
#include "posting/kinds/stockout_posting.h"
#include "tests/posting/posting_crash.h"
#include "tests/posting/stockout_fixture.h"

namespace {

// The inherited sale has two open lines, first (G1: red M 3, red L 2) and second (G2: red M 5),
// with nothing issued. Each test posts stock-outs against their id2.
class StockOut : public SaleOfTwoLines {
 protected:
  // Asks whether a cancel would be refused without doing it; an empty text means it may go ahead.
  // The operator is read from ctx at the call, so a test sets the name beforehand.
  QString refusal(const QString& docNo, bool admin = false) {
    return posting::stockout::cancelRefusal(db(), docNo, ctx.operatorName, admin);
  }
  // Line and cell excesses share this one message, which names the goods but not the colour or
  // size.
  QString over(const QString& goods) {
    return "商品销售单【XS2603060001】的商品【" + goods +
           "】\r\n\r\n已经完成出库或出库数量大于销售数量或已经取消出库，\r\n\r\n不能重复出库，请检查！";
  }
};

TEST_F(StockOut, TheAuditTakesTheGoodsOutAndTheCancelPutsThemBack) {
  // Read after the sale was audited, so the book figure is already net of the sale and must not
  // move again below.
  const Stock before = stock("G1");
  const QString untouched = state();
  EXPECT_EQ(before.current, 10) << "the sale issued nothing";
  stockOut("CK26030700001", {{first, {{"01", "M", 3}}}});
  ASSERT_TRUE(checkDj("CK26030700001"));
  EXPECT_EQ(stock("G1").current, 7);
  EXPECT_EQ(stock("G1").book, before.book) << "the sale moved the book stock";
  EXPECT_EQ(stock("G1").goodsTotal, 7);
  EXPECT_EQ(cell("G1", "M"), 3);
  EXPECT_EQ(number("SELECT ls_cksl FROM qmx_lsxssp WHERE id2=?", {first}), 3);
  // Only 3 of the 10 pieces sold have left, so the sale stays open.
  EXPECT_EQ(text("SELECT coalesce(ls_crk,0) FROM qmx_lsxsd"), "0");
  EXPECT_EQ(lastLog(), "审核出库单CK26030700001，共1种商品");
  EXPECT_FALSE(checkDj("CK26030700001")) << "an audited number is not posted again";

  ASSERT_TRUE(unCheck("CK26030700001"));
  // The text compares current and book stock, cells, goods totals, issued quantities and the
  // sale's mark in one go, so anything the cancel left behind would show.
  EXPECT_EQ(state(), untouched);
  EXPECT_EQ(lastLog(), "取消审核商品出库单：CK26030700001");
  EXPECT_EQ(count("SELECT ck_status FROM qmx_ckd"), 0);
  EXPECT_FALSE(unCheck("CK26030700001")) << "a pending number is not cancelled";
}

// All four stock-outs are pending before the first audit. The second then asks for 5 more G2 on a
// line already issued 5 of 5. Stock is not the obstacle, as 10 G2 came in and 5 remain.
TEST_F(StockOut, MoreThanWasSoldPerLineOrCellIsRefusedAndChangesNothing) {
  stockOut("CK26030700001", {{second, {{"01", "M", 5}}}});
  stockOut("CK26030700002", {{second, {{"01", "M", 5}}}});
  stockOut("CK26030700003", {{first, {{"01", "M", 4}}}});  // 4 of 5, but red M sold 3
  stockOut("CK26030700004", {{first, {{"02", "M", 1}}}});  // blue never sold
  ASSERT_TRUE(checkDj("CK26030700001"));
  const QString before = state();
  struct Case {
    QString docNo, goods;
  };
  for (const Case& c : {Case{"CK26030700002", "G2"}, Case{"CK26030700003", "G1"}, Case{"CK26030700004", "G1"}}) {
    SCOPED_TRACE(c.docNo.toStdString());
    try {
      checkDj(c.docNo);
      // ADD_FAILURE records the miss and lets the loop go on to the next case, where FAIL would
      // end the test.
      ADD_FAILURE() << "not refused";
    } catch (const UserError& e) {
      EXPECT_EQ(e.text(), over(c.goods));
    }
    EXPECT_EQ(state(), before);
    // A refused stock-out also stays pending, which state() does not cover.
    EXPECT_EQ(count("SELECT ck_status FROM qmx_ckd WHERE gl_djh=?", {c.docNo}), 0);
  }
}

TEST_F(StockOut, TheSaleClosesWithItsLastLineAndReopensWithAnyCancel) {
  stockOut("CK26030700001", {{first, {{"01", "M", 3}, {"01", "L", 2}}}});
  stockOut("CK26030700002", {{second, {{"01", "M", 5}}}});
  ASSERT_TRUE(checkDj("CK26030700001"));
  EXPECT_EQ(text("SELECT coalesce(ls_crk,0) FROM qmx_lsxsd"), "0");
  ASSERT_TRUE(checkDj("CK26030700002"));
  EXPECT_EQ(text("SELECT ls_crk FROM qmx_lsxsd"), "1");
  // The issued quantity never goes below zero.
  db().exec("UPDATE qmx_lsxssp SET ls_cksl=1 WHERE id2=?", {first});
  // The cancel takes back 5 where only 1 is recorded as issued: 1 - 5 would be -4, and 0 is kept.
  // The sale reopens although its second line is still fully issued.
  ASSERT_TRUE(unCheck("CK26030700001"));
  EXPECT_EQ(text("SELECT ls_crk FROM qmx_lsxsd"), "0");
  EXPECT_EQ(number("SELECT ls_cksl FROM qmx_lsxssp WHERE id2=?", {first}), 0);
}

TEST_F(StockOut, TheCancelWaitsForARemainderReturnAndRefusesASaleReturnedWhole) {
  // The name given last makes stockOut audit the document and store that name as its auditor,
  // which the refusals below compare with the operator.
  stockOut("CK26030700001", {{first, {{"01", "M", 3}}}}, "小王");
  stockOut("CK26030700002", {{second, {{"01", "M", 2}}}}, "老李");  // whose role lacks the right
  stockOut("CK26030700003", {{second, {{"01", "M", 1}}}}, "小王");
  // The return is tied by id2 to the first sales line, which only CK26030700001 issued, so the
  // other two stock-outs are not held by it.
  db::insertRow(db(), "qmx_xsthsp", {{"gl_djh", "XT26030800001"}, {"g_sn", "G1"}, {"th_sl", 2}, {"id2", first}});
  ctx.operatorName = "小王";
  EXPECT_EQ(refusal("CK26030700001"), "出库单：CK26030700001，至少有一种商品做了取消出库，\r\n\r\n"
                                      "请先取消审核顾客退货单：XT26030800001，\r\n\r\n然后才能取消审核该出库单！");
  EXPECT_THROW(unCheck("CK26030700001"), UserError);
  EXPECT_EQ(refusal("CK26030700002"), "单据：CK26030700002，的审核人：老李\r\n\r\n不允许其他人取消审核！");
  EXPECT_EQ(refusal("CK26030700002", true), "") << "the administrator may";
  // The batch passes over what it may not cancel instead of throwing: the first waits for the
  // return, the second has another auditor, and only the third is cancelled.
  EXPECT_EQ(posting::stockout::unCheckAll(db(), {"CK26030700001", "CK26030700002", "CK26030700003"}, ctx, false), 1);
  EXPECT_EQ(count("SELECT count(*) FROM qmx_ckd WHERE ck_status=1"), 2);

  // The return row goes first, so that the next refusal can only come from the sale's ls_th mark.
  db().exec("DELETE FROM qmx_xsthsp");
  db().exec("UPDATE qmx_lsxsd SET ls_th=1");
  EXPECT_EQ(refusal("CK26030700001"),
            "出库单：CK26030700001的销售单XS2603060001已经整单退货，\r\n\r\n不能取消审核该出库单！");
  EXPECT_THROW(unCheck("CK26030700001"), UserError);
  EXPECT_EQ(count("SELECT ck_status FROM qmx_ckd WHERE gl_djh='CK26030700001'"), 1);
  // The mark was set by hand with no return behind it, so it is cleared before TearDown runs the
  // ledger checker.
  db().exec("UPDATE qmx_lsxsd SET ls_th=0");
}

TEST_F(StockOut, AScanTakesThePieceFromTheFirstOpenSalesLineAndTheSaveAuditsOrLogs) {
  for (const auto& [tm, goods, colour, size] : std::vector<std::tuple<QString, QString, QString, QString>>{
           {"AM", "G1", "01", "M"}, {"AB", "G1", "02", "M"}, {"BM", "G2", "01", "M"}})
    db::insertRow(db(), "qmx_tm", {{"g_sn", goods}, {"cm_sn", size}, {"color_sn", colour}, {"tm_tm", tm}});
  // Success and refusal both become one text: the document number with the sales line's id2, or
  // the error message.
  const auto scan = [this](const QString& code) {
    try {
      const auto s = posting::stockout::scanStockOut(db(), "小王", code, "100001", "CK26030700001", "2026-03-07",
                                                     "2026-03-07");
      return s.docNo + " " + text("SELECT id2 FROM qmx_cksp WHERE id=?", {s.lineId});
    } catch (const UserError& e) {
      return e.text();
    }
  };
  EXPECT_EQ(scan("XX"), "没有找到与该条码匹配的商品，请检查！");
  // The barcode itself is known here, unlike XX; it is the open sales cell that is missing, hence
  // the longer message.
  EXPECT_EQ(scan("AB"), "没有找到与该条码匹配的商品，\r\n\r\n或出库已完成。请检查！") << "blue was never sold";
  // G2 is still open on the sale, so with its stock at 0 only the stock check can refuse. The 10
  // is put back afterwards for the later ledger check.
  db().exec("UPDATE qmx_kcsp SET kc_sl=0 WHERE g_sn='G2'");
  EXPECT_EQ(scan("BM"), "出库数量不能大于库存数量，请使用\r\n\r\n“商品添加”按钮，调整出库数量！");
  db().exec("UPDATE qmx_kcsp SET kc_sl=10 WHERE g_sn='G2'");
  EXPECT_EQ(scan("AM"), "CK26030700001 " + QString::number(first));
  // A second scan of the same piece does not add one to the line; it is refused and the quantity
  // stays 1.
  EXPECT_EQ(scan("AM"), "该商品已添加，不能重复添加，\r\n\r\n可以修改已添加商品的数量！");
  EXPECT_EQ(text("SELECT gl_djh2 FROM qmx_cksp"), "XS2603060001");

  ctx.operatorName = "小王";  // who scanned saves
  // The last field, false, saves without auditing, so the document is logged as unaudited and the
  // stock moves only with checkDj below, from 10 to 9. The blanks around the note are trimmed.
  const auto saved = posting::stockout::saveStockOut(
      db(), {"CK26030700001", "2026-03-07", "100001", "100001", "100001", " 送货 ", false}, ctx);
  EXPECT_EQ(saved.docNo, "CK26030700001");
  const auto h = db().query("SELECT * FROM qmx_ckd");
  ASSERT_EQ(h.size(), 1);
  EXPECT_EQ(h.number(0, "ck_zsl"), 1);
  EXPECT_EQ(h.text(0, "ck_note"), "送货");
  EXPECT_EQ(h.text(0, "kh_sn"), "100001");
  EXPECT_EQ(lastLog(), "增加未审核出库单CK26030700001，共1种商品");
  ASSERT_TRUE(checkDj("CK26030700001"));
  EXPECT_EQ(stock("G1").current, 9);
}

// One pending stock-out covers both sales lines completely, so the audit under test also closes
// the sale and the cancel reopens it.
class StockOutCrash : public StockOut {
 protected:
  void SetUp() override {
    StockOut::SetUp();
    stockOut("CK26030700001", {{first, {{"01", "M", 3}, {"01", "L", 2}}}, {second, {{"01", "M", 5}}}});
  }
  // Both operations work on the database handed to them, not on the fixture's own db().
  const crash::Operation auditOp = [this](db::Database& d) { posting::stockout::checkDj(d, "CK26030700001", ctx); };
  const crash::Operation cancelOp = [this](db::Database& d) { posting::stockout::unCheck(d, "CK26030700001", ctx); };
};

TEST_F(StockOutCrash, TheAuditIsWholeOrAbsentWhicheverStatementFails) {
  // The lower bound keeps the test from passing on an operation that hardly ran a statement.
  EXPECT_GT(crash::failEachStatement(db(), auditOp, postingWholeOrAbsent(db(), auditOp)), 15);
}
TEST_F(StockOutCrash, TheAuditIsWholeOrAbsentWhereverKilled) {
  crash::killAtRandom(db(), auditOp, postingWholeOrAbsent(db(), auditOp), 30);
}
TEST_F(StockOutCrash, TheCancelIsWholeOrAbsentWhicheverStatementFails) {
  // The cancel needs an audited document: on a pending one unCheck only returns false, and there
  // would be nothing to interrupt.
  auditOp(db());
  EXPECT_GT(crash::failEachStatement(db(), cancelOp, postingWholeOrAbsent(db(), cancelOp)), 15);
}
TEST_F(StockOutCrash, TheCancelIsWholeOrAbsentWhereverKilled) {
  auditOp(db());
  crash::killAtRandom(db(), cancelOp, postingWholeOrAbsent(db(), cancelOp), 30);
}

}  // namespace
