// The customer return's audit through the audit frame: money refunded or
// owed less, stock back with its colour-and-size cells, the placeholder
// left out of stock, and the return whole or absent.
#include <gtest/gtest.h>

#include "tests/posting/posting_crash.h"
#include "tests/posting/sales_fixture.h"
#include "tests/support/fixture.h"

namespace {

// Audits customer returns and reads the result back from the cash, partner, invoice, goods and
// stock tables. The first tests check amounts and signs, both for a refund and for a lowered debt,
// and the stock of goods known and new to the warehouse. One test makes the audit refuse and
// compares whole snapshots. CustomerReturnCrash then interrupts an audit that touches as much as
// possible, and expects the return posted in full or not at all.
class CustomerReturnPosting : public SalesTest {};

TEST_F(CustomerReturnPosting, MoneyIsRefundedOrTheReceivableLowered) {
  struct Case {
    const char* name;
    double refunded;
    double balanceMove, cash;
  };
  // 5 pieces at 20 are worth 100. What is refunded leaves the cash, and the rest lowers what the
  // customer owes: 100 and 0, or 0 and 100.
  const Case cases[] = {{"refunded in full", 100, 0, -100}, {"not refunded", 0, -100, 0}};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString docNo = QStringLiteral("XT26030800%1").arg(++n, 2, 10, QChar('0'));
    // Both cases post into the same shop, so the balance is measured as a move from here and not
    // as a total.
    const double before = customerBalance();
    ctx.settings.invoiceLedger = true;
    customerReturn(docNo, {{"G1", 5, 20, 5, {{"01", "L", 5}}}}, c.refunded);
    auditReturn(docNo);
    EXPECT_DOUBLE_EQ(customerBalance() - before, c.balanceMove);
    const auto cash = db().query("SELECT xj_je, xj_dlx FROM qmx_xjyh WHERE gl_djh=?", {docNo});
    // The cash row is there even when nothing is refunded; its amount is then 0.
    ASSERT_EQ(cash.size(), 1);
    EXPECT_DOUBLE_EQ(cash.number(0, "xj_je"), c.cash);
    EXPECT_EQ(cash.text(0, "xj_dlx"), "顾客退货");
    const auto partner = db().query("SELECT k_yfje, k_sfje, k_djlx, k_djtxt FROM qmx_ysyfk WHERE gl_djh=?", {docNo});
    EXPECT_DOUBLE_EQ(partner.number(0, "k_yfje"), -100);
    // The due is -100 in both cases. Refunded in full, -100 less -100 leaves the balance unmoved.
    // Without a refund this compares with minus zero, which equals zero.
    EXPECT_DOUBLE_EQ(partner.number(0, "k_sfje"), -c.refunded);
    EXPECT_EQ(partner.text(0, "k_djtxt"), "顾客退货单");
    EXPECT_EQ(text("SELECT fp_djlx FROM qmx_fpdjb WHERE gl_djh=?", {docNo}), "XT");
    EXPECT_EQ(count("SELECT count(*) FROM qmx_yyfy WHERE gl_djh=?", {docNo}), 0);
  }
  testsupport::expectLedgersAgree(db());
}

TEST_F(CustomerReturnPosting, GoodsComeBackIntoEveryStock) {
  shirt("G2");
  customerReturn("XT2603080001",
                 {{"G1", 3, 20, 5, {{"01", "M", 2}, {"01", "L", 1}}}, {"G2", 3, 20, 7, {{"01", "M", 3}}},
                  {"00000000", 0, 0, 0, {}}},
                 0);
  // The placeholder has no pieces, so its amount is set directly: a line with money and no
  // quantity.
  db().exec("UPDATE qmx_xsthsp SET th_je=-4, th_zje=-4 WHERE g_sn='00000000'");
  auditReturn("XT2603080001");

  const auto gl = db().query("SELECT * FROM qmx_goodslist WHERE gl_djh='XT2603080001' AND g_sn='G1'");
  ASSERT_EQ(gl.size(), 1);
  EXPECT_EQ(gl.text(0, "gl_flag"), "xt");
  // A return is a sale with its signs turned: 3 x 20 = 60 taken back, 3 x 5 = 15 of cost, so the
  // profit falls by 45. The stock goes from 10 to 13, and the cost stays 5 because the pieces
  // return at 5.
  for (const auto& [column, value] : std::vector<std::pair<QString, double>>{
           {"gl_sl", -3}, {"gl_sysl", 3}, {"gl_lr", -45}, {"gl_zcb", -15}, {"gl_je", -60}, {"gl_zje", -60},
           {"gl_kc", 13}, {"gl_cbj", 5}})
    EXPECT_DOUBLE_EQ(gl.number(0, column), value) << column.toStdString();
  EXPECT_EQ(gl.text(0, "tid"), text("SELECT tid FROM qmx_xsthsp WHERE gl_djh='XT2603080001' AND g_sn='G1'"));
  // Two cells of G1 and one of G2; the placeholder has none.
  EXPECT_EQ(count("SELECT count(*) FROM qmx_goodslistmx WHERE gl_djh='XT2603080001'"), 3);

  const Stock g1 = stock("G1"), g2 = stock("G2");
  EXPECT_DOUBLE_EQ(g1.current, 13);
  EXPECT_DOUBLE_EQ(g1.book, 13);
  // Nothing was sold before, so the sold quantity goes below zero and is not held at 0.
  EXPECT_DOUBLE_EQ(g1.sold, -3);
  EXPECT_DOUBLE_EQ(g1.goodsTotal, 13);
  EXPECT_DOUBLE_EQ(cell("G1", "M"), 8);
  EXPECT_DOUBLE_EQ(cell("G1", "L"), 5);
  // Goods never stocked: a row of the three pieces at the line's cost.
  EXPECT_DOUBLE_EQ(g2.current, 3);
  EXPECT_DOUBLE_EQ(g2.book, 3);
  EXPECT_DOUBLE_EQ(g2.sold, -3);
  EXPECT_DOUBLE_EQ(g2.cost, 7);
  // The placeholder has its ledger row and moves no stock.
  EXPECT_EQ(count("SELECT count(*) FROM qmx_goodslist WHERE gl_djh='XT2603080001' AND g_sn='00000000'"), 1);
  EXPECT_EQ(count("SELECT count(*) FROM qmx_kcsp WHERE g_sn='00000000' AND (kc_zsl<>0 OR kc_xssl<>0)"), 0);
  EXPECT_DOUBLE_EQ(number("SELECT g_xspl FROM qmx_goods WHERE g_sn='00000000'"), 0);
  // Three lines but two kinds of goods: the placeholder is not counted.
  EXPECT_EQ(lastLog(), "审核顾客退货单XT2603080001，共2种商品");
  EXPECT_EQ(text("SELECT th_checker FROM qmx_xsthd WHERE gl_djh='XT2603080001'"), "审核员");
  testsupport::expectLedgersAgree(db());
}

TEST_F(CustomerReturnPosting, AReturnWithoutItsCustomerIsRefusedBeforeAnyWrite) {
  customerReturn("XT2603080001", {{"G1", 1, 20, 5, {{"01", "M", 1}}}}, 20);
  db().exec("UPDATE qmx_xsthd SET kh_sn='999999'");
  // Taken after the customer number is spoiled, so any difference later comes from the refused
  // audit.
  const auto before = crash::snapshot(db());
  EXPECT_EQ(testsupport::userErrorText([&] { auditReturn("XT2603080001"); }),
            "单据XT2603080001的经办人、客户或仓库不存在，不能审核！");
  EXPECT_EQ(crash::snapshot(db()), before);
}

class CustomerReturnCrash : public SalesTest {
 protected:
  // Writes the return at once and hands back only its audit, so call it once per test, before any
  // failure is set up. With 15 of the 40 refunded, both cash and debt move.
  crash::Operation auditOp() {
    ctx.settings.invoiceLedger = true;
    SaleHeader earlier;
    earlier.date = "2026-03-04";  // before the receipt: its rows replay
    customerReturn("XT2603040001", {{"G1", 2, 20, 5, {{"01", "M", 2}}}, {"00000000", 0, 0, 0, {}}}, 15, earlier);
    return [this](db::Database& d) { posting::auditDocument(d, kind("XT"), "XT2603040001", ctx); };
  }
};

TEST_F(CustomerReturnCrash, AnAuditIsWholeOrAbsentWhicheverStatementFails) {
  const crash::Operation op = auditOp();
  // A minimum count, so that an audit which barely runs cannot pass.
  EXPECT_GT(crash::failEachStatement(db(), op, postingWholeOrAbsent(db(), op)), 20);
}
TEST_F(CustomerReturnCrash, AnAuditIsWholeOrAbsentWhereverKilled) {
  const crash::Operation op = auditOp();
  crash::killAtRandom(db(), op, postingWholeOrAbsent(db(), op), 40);
}

}  // namespace
