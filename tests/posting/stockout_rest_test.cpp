// "取消出库": what an audited sale still has open is written off by an
// audited remainder return that raises the book stock and credits the
// customer only, never twice for the same line, not while a stock-out of
// the sale is pending nor for a sale returned whole; the remainder holds
// its sales lines' stock-outs until it goes.
#include <gtest/gtest.h>

#include "platform/base/usererror.h"
#include "posting/audit/auditframe.h"
#include "posting/store/documentstore.h"
#include "tests/posting/posting_crash.h"
#include "tests/posting/stockout_fixture.h"

namespace {

// Checks the write-off of undelivered quantity on a sale of five G1 and five G2. A test first
// brings the sale into some delivery state, then runs the write-off and compares the return's
// rows, the sale lines' written-off counters, the closed mark and the stock with what stood
// before. Undoing goes in reverse order: the return is cancelled before a stock-out it holds can
// be taken back. The last class repeats the write-off while statements fail or the run is killed.
class StockOutRest : public SaleOfTwoLines {
 protected:
  // Gives the number of the return written, or an empty string when nothing was open. The default
  // of -1 serves wherever rounding is not under test.
  QString cancelRest(int decimals = -1) {
    return posting::stockout::cancelUndelivered(db(), "XS2603060001", ctx, decimals);
  }
  void cancelReturn(const QString& docNo) { posting::cancelDocument(db(), kind("XT"), docNo, ctx); }
  // Rows come in id order with goods, colour and size run together: two pieces of G1 in colour 01,
  // size L read G101L=2.
  QString cells(const QString& docNo) {
    QStringList out;
    for (const auto& r : db().query("SELECT g_sn, color_sn, cm_sn, t_sl FROM qmx_xsthspmx WHERE gl_djh=? ORDER BY id",
                                    {docNo})
                             .rows)
      out << r[0].toString() + r[1].toString() + r[2].toString() + "=" + r[3].toString();
    return out.join(" ");
  }
  double writtenOff(qint64 line) {
    return number("SELECT coalesce(ls_qxsl,0) FROM qmx_lsxssp WHERE id2=?", {line});
  }
  QString closed() { return text("SELECT coalesce(ls_crk,0) FROM qmx_lsxsd WHERE gl_djh='XS2603060001'"); }
};

TEST_F(StockOutRest, TheRestIsReturnedOnTheBookAndTheReceivableOnly) {
  ctx.settings.invoiceLedger = false;
  stockOut("CK26030700001", {{first, {{"01", "M", 3}}}}, "小王");
  // Taken after the stock-out, so whatever differs later comes from the write-off alone.
  const Stock g1 = stock("G1"), g2 = stock("G2");
  const QString delivered = state();
  // Three of the five G1 have left, so 2 stay open there and all 5 of G2: 2 x 100 + 5 x 100 = 700.
  const QString xt = cancelRest();
  ASSERT_FALSE(xt.isEmpty());

  EXPECT_EQ(writtenOff(first), 2);
  EXPECT_EQ(writtenOff(second), 5);
  EXPECT_EQ(closed(), "1");
  const auto lines = db().query("SELECT th_sl, th_zje, id2 FROM qmx_xsthsp WHERE gl_djh=? ORDER BY id", {xt});
  ASSERT_EQ(lines.size(), 2);
  EXPECT_EQ(lines.number(0, "th_sl"), 2);
  EXPECT_EQ(lines.number(0, "th_zje"), 200);
  EXPECT_EQ(lines.value(0, "id2").toLongLong(), first);
  EXPECT_EQ(lines.number(1, "th_zje"), 500);
  EXPECT_EQ(cells(xt), "G101L=2 G201M=5") << "red M of the first line left already";
  const auto head = db().query("SELECT * FROM qmx_xsthd WHERE gl_djh=?", {xt});
  EXPECT_EQ(head.number(0, "th_yfje"), -700);
  // The customer is credited but handed nothing back; the cash row is still written, with an
  // amount of 0.
  EXPECT_EQ(head.number(0, "th_sfje"), 0);
  EXPECT_EQ(head.number(0, "th_status"), 1);
  EXPECT_EQ(head.text(0, "th_note"), "单据XS2603060001取消出库");
  const auto cash = db().query("SELECT xj_dlx, xj_je FROM qmx_xjyh WHERE gl_djh=?", {xt});
  ASSERT_EQ(cash.size(), 1);
  EXPECT_EQ(cash.text(0, "xj_dlx"), "顾客退货");
  EXPECT_EQ(cash.number(0, "xj_je"), 0);
  const auto due = db().query("SELECT k_yfje, k_djlx, k_djtxt FROM qmx_ysyfk WHERE gl_djh=?", {xt});
  ASSERT_EQ(due.size(), 1);
  EXPECT_EQ(due.number(0, "k_yfje"), -700);
  EXPECT_EQ(due.text(0, "k_djlx") + due.text(0, "k_djtxt"), "XS顾客退货");
  EXPECT_EQ(count("SELECT count(*) FROM qmx_fpdjb WHERE gl_djh=?", {xt}), 0);
  const auto ledger = db().query("SELECT gl_flag, gl_sl, id2 FROM qmx_goodslist WHERE gl_djh=? ORDER BY id", {xt});
  ASSERT_EQ(ledger.size(), 2);
  EXPECT_EQ(ledger.text(0, "gl_flag"), "xt");
  EXPECT_EQ(ledger.number(0, "gl_sl"), -2);
  EXPECT_EQ(ledger.value(1, "id2").toLongLong(), second);
  // Book stock back up and the sold quantity down; the goods never left.
  EXPECT_EQ(stock("G1").book, g1.book + 2);
  EXPECT_EQ(stock("G2").book, g2.book + 5);
  EXPECT_EQ(stock("G1").sold, g1.sold - 2);
  // Only the book half of each current/book pair and the closed mark may differ. Comparing the
  // whole string shows that current stock and the rest of the state stayed put.
  QString expected = delivered;
  expected.replace(QString("G1:%1/%2").arg(g1.current).arg(g1.book), QString("G1:%1/%2").arg(g1.current).arg(g1.book + 2));
  expected.replace(QString("G2:%1/%2").arg(g2.current).arg(g2.book), QString("G2:%1/%2").arg(g2.current).arg(g2.book + 5));
  expected.replace("crk 0", "crk 1");
  EXPECT_EQ(state().toStdString(), expected.toStdString());
  EXPECT_EQ(lastLog(), "销售单XS2603060001通过审核，共2种商品");

  // The stock-out of the first line waits for the return's cancel.
  try {
    unCheck("CK26030700001");
    ADD_FAILURE() << "not refused";
  } catch (const UserError& e) {
    EXPECT_TRUE(e.text().contains(xt)) << e.text().toStdString();
  }
  // Cancelling the return clears both counters and reopens the sale; only then can the stock-out
  // refused above be taken back.
  cancelReturn(xt);
  EXPECT_EQ(writtenOff(first), 0);
  EXPECT_EQ(writtenOff(second), 0);
  EXPECT_EQ(closed(), "0");
  EXPECT_EQ(state(), delivered);
  EXPECT_TRUE(unCheck("CK26030700001"));
}

// All 5 of G2 are delivered at first, so the first return has a G1 line only and does not stop
// G2's stock-out from being taken back. The second return must then take the 5 of G2 and leave out
// the 2 of G1 already written off.
TEST_F(StockOutRest, ASecondRunNeverWritesOffALineAgain) {
  stockOut("CK26030700001", {{first, {{"01", "M", 3}}}}, "小王");
  stockOut("CK26030700002", {{second, {{"01", "M", 5}}}}, "小王");
  const QString xt1 = cancelRest();
  EXPECT_EQ(count("SELECT count(*) FROM qmx_xsthsp WHERE gl_djh=?", {xt1}), 1);
  // The second line's stock-out goes back and is deleted, so the sale is
  // open again.
  ASSERT_TRUE(unCheck("CK26030700002"));
  posting::DocumentStore(db(), kind("CK"))
      .deletePending(db().scalar("SELECT id FROM qmx_ckd WHERE gl_djh='CK26030700002'").toLongLong());
  EXPECT_EQ(closed(), "0");
  const double g1Book = stock("G1").book;
  const QString xt2 = cancelRest();
  ASSERT_NE(xt1, xt2);
  const auto lines = db().query("SELECT id2, th_sl FROM qmx_xsthsp WHERE gl_djh=?", {xt2});
  ASSERT_EQ(lines.size(), 1);
  EXPECT_EQ(lines.value(0, "id2").toLongLong(), second);
  EXPECT_EQ(lines.number(0, "th_sl"), 5);
  EXPECT_EQ(writtenOff(first), 2);
  EXPECT_EQ(stock("G1").book, g1Book);
  // Nothing open: the sale only closes, no further return.
  db().exec("UPDATE qmx_lsxsd SET ls_crk=0");
  // The mark was cleared by hand although both lines are used up: 3 delivered + 2 written off, and
  // 0 delivered + 5 written off.
  EXPECT_EQ(cancelRest(), "");
  EXPECT_EQ(closed(), "1");
  EXPECT_EQ(count("SELECT count(*) FROM qmx_xsthd"), 2);
}

// The cases share one database and nothing is undone between them, so the whole-return case runs
// with the pending stock-out still there. Its expected text therefore also fixes which refusal
// comes first.
TEST_F(StockOutRest, APendingStockOutOrAWholeReturnRefusesItAndNothingIsWritten) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
    QString text;
  };
  const std::vector<Case> cases = {
      {"pending stock-out", [&] { stockOut("CK26030700009", {{first, {{"01", "L", 1}}}}); },
       "销售单：XS2603060001，还有未审核的出库单：CK26030700009，\r\n\r\n请先审核或删除该出库单，然后才能取消出库！"},
      {"returned whole", [&] { db().exec("UPDATE qmx_lsxsd SET ls_th=1"); },
       "销售单XS2603060001已经整单退货，不能取消出库！"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.arrange();
    // Taken after arrange, so the case's own change is not mistaken for a write by the refused
    // call.
    const QString before = state();
    try {
      cancelRest();
      ADD_FAILURE() << "not refused";
    } catch (const UserError& e) {
      EXPECT_EQ(e.text(), c.text);
    }
    EXPECT_EQ(state(), before);
    EXPECT_EQ(count("SELECT count(*) FROM qmx_xsthd"), 0);
    EXPECT_EQ(writtenOff(first) + writtenOff(second), 0);
  }
}

// Nothing is delivered, so both lines return whole. The first comes to 5 x 1.234 = 6.17, rounded
// to 6.2 at one decimal; with 500 for the second the header holds -506.2.
TEST_F(StockOutRest, WithInvoicesTheRowIsTheSalesAndTotalsRoundWhenAsked) {
  ctx.settings.invoiceLedger = true;
  db().exec("UPDATE qmx_lsxssp SET ls_dj=1.234, ls_taxdj=1.234 WHERE id2=?", {first});
  db().exec("DELETE FROM qmx_lsxsspmx WHERE tid=(SELECT tid FROM qmx_lsxssp WHERE id2=?)", {second});
  const QString xt = cancelRest(1);
  EXPECT_DOUBLE_EQ(number("SELECT th_zje FROM qmx_xsthsp WHERE gl_djh=? AND id2=?", {xt, first}), 6.2);  // 6.17
  EXPECT_DOUBLE_EQ(number("SELECT th_yfje FROM qmx_xsthd WHERE gl_djh=?", {xt}), -506.2);
  EXPECT_EQ(cells(xt), "G101M=3 G101L=2") << "a line sold without cells returns without them";
  const auto inv = db().query("SELECT fp_yfje, fp_djlx, fp_djtxt FROM qmx_fpdjb WHERE gl_djh=?", {xt});
  ASSERT_EQ(inv.size(), 1);
  EXPECT_DOUBLE_EQ(inv.number(0, "fp_yfje"), -506.2);
  EXPECT_EQ(inv.text(0, "fp_djlx") + inv.text(0, "fp_djtxt"), "XS顾客退货");
}

// Starts from a partly delivered sale, so an interrupted write-off has both a stock-out to leave
// alone and a remainder to return.
class StockOutRestCrash : public StockOutRest {
 protected:
  void SetUp() override {
    StockOutRest::SetUp();
    stockOut("CK26030700001", {{first, {{"01", "M", 3}}}}, "小王");
  }
  const QStringList linked{"qmx_xsthsp", "qmx_xsthspmx", "qmx_goodslist", "qmx_goodslistmx"};
  // Works on the database it is handed, not on the fixture's own, so the crash helpers decide
  // which connection runs it.
  const crash::Operation op = [this](db::Database& d) {
    posting::stockout::cancelUndelivered(d, "XS2603060001", ctx, -1);
  };
};

TEST_F(StockOutRestCrash, TheWriteOffIsWholeOrAbsentWhicheverStatementFails) {
  EXPECT_GT(crash::failEachStatement(db(), op, postingWholeOrAbsentUnlinked(db(), op, linked)), 15);
}
TEST_F(StockOutRestCrash, TheWriteOffIsWholeOrAbsentWhereverKilled) {
  crash::killAtRandom(db(), op, postingWholeOrAbsentUnlinked(db(), op, linked), 30);
}

}  // namespace
