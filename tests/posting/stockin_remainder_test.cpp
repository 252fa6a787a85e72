// "取消入库": what a receipt still awaits is written off by an audited
// remainder return that lowers the book stock and the supplier's payable
// only, never twice for the same quantity, and not while a stock-in of the
// receipt is pending; the remainder holds its stock-in until it goes.
#include <gtest/gtest.h>

#include "platform/base/usererror.h"
#include "posting/kinds/purchase_return_posting.h"
#include "posting/store/stockin_entry.h"
#include "tests/posting/posting_crash.h"
#include "tests/posting/stockin_fixture.h"

namespace {

class StockInRemainder : public StockInTest {
 protected:
  void SetUp() override {
    StockInTest::SetUp();
    shirt("G2");
    // 10 G1 (red M 6, red L 4) at 5 and 5 G2 (blue S 5) at 9; red M 4 and
    // the five G2 arrived on two stock-ins.
    openReceipt("CJ2603050001", {{"G1", 10, 5, {{"01", "M", 6}, {"01", "L", 4}}}, {"G2", 5, 9, {{"02", "S", 5}}}});
    first = lineOf("CJ2603050001", 0);
    second = lineOf("CJ2603050001", 1);
    stockIn("RK26031100001", {{first, {{"01", "M", 4}}}});
    stockIn("RK26031100002", {{second, {{"02", "S", 5}}}});
    checkDj("RK26031100001");
    checkDj("RK26031100002");
  }
  void TearDown() override {
    testsupport::expectLedgersAgree(db());
    StockInTest::TearDown();
  }
  QString cancelRest(int decimals = -1) { return posting::cancelNotReceived(db(), "CJ2603050001", ctx, decimals); }
  QString cells(const QString& docNo) {
    QStringList out;
    for (const auto& r : db().query("SELECT g_sn, color_sn, cm_sn, t_sl FROM qmx_thspmx WHERE gl_djh=? ORDER BY id",
                                    {docNo})
                             .rows)
      out << r[0].toString() + r[1].toString() + r[2].toString() + "=" + r[3].toString();
    return out.join(" ");
  }
  double book(const QString& goods) { return number("SELECT kc_zsl FROM qmx_kcsp WHERE g_sn=?", {goods}); }
  qint64 first = 0, second = 0;
};

TEST_F(StockInRemainder, TheRestIsReturnedOnTheBookAndThePayableOnly) {
  ctx.settings.invoiceLedger = true;
  QString current = stockState();
  const double g1Book = book("G1");
  const QString ct = cancelRest();
  ASSERT_FALSE(ct.isEmpty());

  EXPECT_EQ(number("SELECT jh_qxsl FROM qmx_jhsp WHERE id2=?", {first}), 6);
  EXPECT_EQ(number("SELECT coalesce(jh_qxsl,0) FROM qmx_jhsp WHERE id2=?", {second}), 0);
  const auto line = db().query("SELECT * FROM qmx_thsp WHERE gl_djh=?", {ct});
  ASSERT_EQ(line.size(), 1);
  EXPECT_EQ(line.number(0, "th_sl"), 6);
  EXPECT_EQ(line.number(0, "th_dj"), 5);
  EXPECT_EQ(line.number(0, "th_zje"), 30);
  EXPECT_EQ(line.value(0, "id2").toLongLong(), first);
  EXPECT_EQ(cells(ct), "G101M=2 G101L=4");
  const auto head = db().query("SELECT * FROM qmx_thd WHERE gl_djh=?", {ct});
  EXPECT_EQ(head.number(0, "th_yfje"), -30);
  EXPECT_EQ(head.number(0, "th_status"), 1);
  EXPECT_EQ(head.text(0, "th_note"), "单据CJ2603050001取消出库");
  EXPECT_EQ(text("SELECT xj_dlx || ':' || xj_je FROM qmx_xjyh WHERE gl_djh=?", {ct}).left(5), "采购退货:");
  EXPECT_EQ(number("SELECT xj_je FROM qmx_xjyh WHERE gl_djh=?", {ct}), 0);
  EXPECT_EQ(number("SELECT k_yfje FROM qmx_ysyfk WHERE gl_djh=?", {ct}), -30);
  EXPECT_EQ(number("SELECT fp_yfje FROM qmx_fpdjb WHERE gl_djh=?", {ct}), -30);
  const auto ledger = db().query("SELECT gl_flag, gl_sl, id2 FROM qmx_goodslist WHERE gl_djh=?", {ct});
  ASSERT_EQ(ledger.size(), 1);
  EXPECT_EQ(ledger.text(0, "gl_flag"), "ct");
  EXPECT_EQ(ledger.number(0, "gl_sl"), -6);
  EXPECT_EQ(ledger.value(0, "id2").toLongLong(), first);
  EXPECT_EQ(book("G1"), g1Book - 6);
  // Current, goods and colour x size stock stay; the receipt closes.
  QString expected = current;
  expected.replace("G1@100001:4/10", "G1@100001:4/4");
  expected = expected.left(expected.lastIndexOf("crk ") + 4) + "1";  // j_crk was never set
  EXPECT_EQ(stockState().toStdString(), expected.toStdString());
  EXPECT_EQ(text("SELECT j_crk FROM qmx_jhd WHERE j_sn='CJ2603050001'"), "1");
  EXPECT_EQ(lastLog(), "增加采购退货单" + ct + "，共1种商品");

  // The stock-in of red M waits for the return's cancel; the other goes.
  EXPECT_EQ(posting::stockInReturnOf(db(), "RK26031100001"), ct);
  EXPECT_THROW(unCheck("RK26031100001"), UserError);
  EXPECT_EQ(status("RK26031100001"), 1);
  cancelReturn(ct);
  EXPECT_EQ(number("SELECT jh_qxsl FROM qmx_jhsp WHERE id2=?", {first}), 0);
  EXPECT_EQ(text("SELECT j_crk FROM qmx_jhd WHERE j_sn='CJ2603050001'"), "0");
  EXPECT_EQ(book("G1"), g1Book);
  EXPECT_TRUE(unCheck("RK26031100001"));
}

TEST_F(StockInRemainder, ASecondWriteOffTakesOnlyWhatIsOpenAgain) {
  const QString ct1 = cancelRest();
  // The five G2 go back out of the stock-in, which is then deleted; red M
  // 4 stays in.
  EXPECT_TRUE(unCheck("RK26031100002"));
  posting::deletePendingStockIn(db(), count("SELECT id FROM qmx_rkd WHERE gl_djh='RK26031100002'"));
  EXPECT_EQ(text("SELECT j_crk FROM qmx_jhd WHERE j_sn='CJ2603050001'"), "0");
  const double g1Book = book("G1"), g2Book = book("G2");
  const QString ct2 = cancelRest();
  ASSERT_NE(ct1, ct2);
  EXPECT_EQ(count("SELECT count(*) FROM qmx_thsp WHERE gl_djh=?", {ct2}), 1);
  EXPECT_EQ(number("SELECT th_sl FROM qmx_thsp WHERE gl_djh=? AND id2=?", {ct2, second}), 5);
  EXPECT_EQ(cells(ct2), "G202S=5");
  EXPECT_EQ(book("G1"), g1Book);
  EXPECT_EQ(book("G2"), g2Book - 5);
  EXPECT_EQ(number("SELECT jh_qxsl FROM qmx_jhsp WHERE id2=?", {first}), 6);
  // Nothing open: the receipt only closes, no further return.
  db().exec("UPDATE qmx_jhd SET j_crk=0 WHERE j_sn='CJ2603050001'");
  EXPECT_EQ(cancelRest(), "");
  EXPECT_EQ(count("SELECT count(*) FROM qmx_thd"), 2);
}

TEST_F(StockInRemainder, APendingStockInOfTheReceiptRefusesIt) {
  stockIn("RK26031100003", {{first, {{"01", "L", 1}}}});
  const QString before = stockState();
  try {
    cancelRest();
    FAIL() << "not refused";
  } catch (const UserError& e) {
    EXPECT_EQ(e.text(), "进货单：CJ2603050001，还有未审核的入库单：RK26031100003，\r\n\r\n"
                        "请先审核或删除该入库单，然后才能取消入库！");
  }
  EXPECT_EQ(stockState(), before);
  EXPECT_EQ(count("SELECT count(*) FROM qmx_thd"), 0);
  EXPECT_EQ(number("SELECT coalesce(jh_qxsl,0) FROM qmx_jhsp WHERE id2=?", {first}), 0);
}

TEST_F(StockInRemainder, WithoutInvoicesNoInvoiceRowAndTotalsRoundWhenAsked) {
  ctx.settings.invoiceLedger = false;
  db().exec("UPDATE qmx_jhsp SET jh_dj=1.234, jh_taxdj=1.234 WHERE id2=?", {first});
  const QString ct = cancelRest(1);
  EXPECT_EQ(count("SELECT count(*) FROM qmx_fpdjb WHERE gl_djh=?", {ct}), 0);
  EXPECT_DOUBLE_EQ(number("SELECT th_zje FROM qmx_thsp WHERE gl_djh=?", {ct}), 7.4);  // 6 x 1.234 = 7.404
  EXPECT_DOUBLE_EQ(number("SELECT th_yfje FROM qmx_thd WHERE gl_djh=?", {ct}), -7.4);
}

// The return's rows link by their new ids, which a failed run on the server
// uses up: those tables are compared without them.
class StockInRemainderCrash : public StockInRemainder {
 protected:
  const QStringList linked{"qmx_thsp", "qmx_thspmx", "qmx_goodslist", "qmx_goodslistmx"};
  const crash::Operation op = [this](db::Database& d) { posting::cancelNotReceived(d, "CJ2603050001", ctx, -1); };

  crash::Invariant wholeOrAbsent() { return postingWholeOrAbsentUnlinked(db(), op, linked); }
};

TEST_F(StockInRemainderCrash, TheWriteOffIsWholeOrAbsentWhicheverStatementFails) {
  EXPECT_GT(crash::failEachStatement(db(), op, wholeOrAbsent()), 15);
}
TEST_F(StockInRemainderCrash, TheWriteOffIsWholeOrAbsentWhereverKilled) {
  crash::killAtRandom(db(), op, wholeOrAbsent(), 30);
}

}  // namespace
