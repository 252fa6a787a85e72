// The audits of loss and overflow documents and their cancel.
#include <gtest/gtest.h>

#include "platform/base/usererror.h"
#include "tests/stock/stocktake_fixture.h"

namespace {

// Audits loss (BS) and overflow (BY) documents and compares the goods ledger, the qmx_yyfy
// journal, the stock figures and the log with what each kind should leave behind. All tests start
// from product S with 10 pieces at 12.5 in a single red M cell. A document is written by
// correction, posted by auditAny and, where the test goes that far, taken back by cancelAny,
// always by its number. The refused documents must leave the same tables untouched.
class LossOverflowPosting : public StockControlTest {
 protected:
  void SetUp() override {
    StockControlTest::SetUp();
    stocked("S", 10, 12.5, {{kRed, kM, 10}});
  }
  void TearDown() override {
    // Has to come before the base TearDown, while the database is still there to be compared.
    testsupport::expectLedgersAgree(db());
    StockControlTest::TearDown();
  }
};

TEST_F(LossOverflowPosting, EachKindPostsItsSignedRowsJournalAndCellsAndItsCancelRestoresTheStock) {
  struct Case {
    const char* docNo;
    // Quantity and amount carry the direction of the movement: 3 pieces at 12.5 make 37.5,
    // negative for the loss. The stock of 10 becomes 7 after the loss and 13 after the overflow.
    double qty, amount, stock;
    const char* ledgerText;
    const char* journal;  // fy_lx|fy_sc|fy_flag|fy_note
    const char* log;
  };
  const Case cases[] = {
      {"BS2603060001", -3, -37.5, 7, "商品报损", "费用|费用|1|报损单BS2603060001成本差额",
       "增加已审核商品报损单BS2603060001，共1种商品"},
      {"BY2603060001", 3, 37.5, 13, "商品报溢", "收入|收入|2|报溢单BY2603060001成本差额",
       "增加已审核商品报溢单BY2603060001，共1种商品"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.docNo);
    // Undone at the end of each pass, so the overflow also starts from 10 pieces and not from what
    // the loss left.
    db::ScopedTransaction isolate(db());
    correction(c.docNo, {{"S", 3, 12.5, {{kRed, kM, 3}}}});
    auditAny(c.docNo);
    const auto rows = db().query("SELECT gl_flag, gl_sl, gl_zje, gl_je, gl_sysl, ghs_name, u_name, gl_bz, gl_note, "
                                 "gl_dj FROM qmx_goodslist WHERE gl_djh=?", {c.docNo});
    ASSERT_EQ(rows.size(), 1);
    // The ledger flag is the document prefix in lower case, bs or by.
    EXPECT_EQ(rows.text(0, "gl_flag"), QString(c.docNo).left(2).toLower());
    EXPECT_DOUBLE_EQ(rows.number(0, "gl_sl"), c.qty);
    EXPECT_DOUBLE_EQ(rows.number(0, "gl_zje"), c.amount);
    EXPECT_DOUBLE_EQ(rows.number(0, "gl_je"), c.amount);
    // gl_sysl stays at plus 3 for both kinds, unlike gl_sl, which is signed.
    EXPECT_DOUBLE_EQ(rows.number(0, "gl_sysl"), 3);
    EXPECT_EQ(rows.text(0, "ghs_name") + "/" + rows.text(0, "u_name") + "/" + rows.text(0, "gl_bz") + "/" +
                  rows.text(0, "gl_note"),
              QString::fromUtf8(c.ledgerText) + "/张三/破损/盘点");
    EXPECT_DOUBLE_EQ(stock("S", kA), c.stock);
    EXPECT_DOUBLE_EQ(cell("S", kA, kM), c.stock);
    EXPECT_DOUBLE_EQ(goodsStock("S"), c.stock);
    const auto fy = db().query("SELECT fy_lx, fy_sc, fy_flag, fy_note, fy_je, u_sn, de_sn, fy_kmmc, fy_chk "
                               "FROM qmx_yyfy WHERE gl_djh=?", {c.docNo});
    ASSERT_EQ(fy.size(), 1);
    EXPECT_EQ(fy.text(0, "fy_lx") + "|" + fy.text(0, "fy_sc") + "|" + fy.text(0, "fy_flag") + "|" +
                  fy.text(0, "fy_note"),
              QString::fromUtf8(c.journal));
    EXPECT_EQ(fy.text(0, "u_sn") + "|" + fy.text(0, "de_sn") + "|" + fy.text(0, "fy_kmmc") + "|" + fy.text(0, "fy_chk"),
              "200001|100001|现金|1");
    EXPECT_DOUBLE_EQ(fy.number(0, "fy_je"), c.amount);
    EXPECT_EQ(text("SELECT log_note FROM qmx_log ORDER BY id DESC LIMIT 1"), QString::fromUtf8(c.log));
    testsupport::expectLedgersAgree(db());

    // A cancel deletes the journal and ledger rows instead of adding opposite ones, so both counts
    // drop to 0 while the stock returns to 10.
    cancelAny(c.docNo);
    EXPECT_DOUBLE_EQ(stock("S", kA), 10);
    EXPECT_DOUBLE_EQ(cell("S", kA, kM), 10);
    EXPECT_EQ(count("SELECT count(*) FROM qmx_yyfy WHERE gl_djh=?", {c.docNo}), 0);
    EXPECT_EQ(count("SELECT count(*) FROM qmx_goodslist WHERE gl_djh=?", {c.docNo}), 0);
  }
}

// With price 0 the cost difference is 12 x 0 = 0 and no journal row is written, but the goods
// still move and get their ledger row. The cancel has to bring -2 back up to 10.
TEST_F(LossOverflowPosting, PriceZeroPostsNoJournalAndALossMayTakeStockBelowZero) {
  // A loss has no stock check: 12 of 10 leaves -2.
  correction("BS2603060001", {{"S", 12, 0, {{kRed, kM, 12}}}});
  auditAny("BS2603060001");
  EXPECT_EQ(count("SELECT count(*) FROM qmx_goodslist WHERE gl_djh='BS2603060001'"), 1);
  EXPECT_EQ(count("SELECT count(*) FROM qmx_yyfy WHERE gl_djh='BS2603060001'"), 0);
  EXPECT_DOUBLE_EQ(cell("S", kA, kM), -2);
  EXPECT_DOUBLE_EQ(stock("S", kA), -2);
  cancelAny("BS2603060001");
  EXPECT_DOUBLE_EQ(stock("S", kA), 10);
}

TEST_F(LossOverflowPosting, ABrokenDocumentIsRefusedWithNothingWritten) {
  struct Case {
    const char* name;
    std::vector<TLine> lines;
    std::function<void()> breakIt;
    QString message;
  };
  const QString no = "BS2603060001";
  // The first two cases break the same rule, that the cells of a line add up to its quantity: 2
  // against 3, and nothing against 1. The other two remove a master row the document refers to.
  const Case cases[] = {
      {"cells short of the quantity", {{"S", 3, 12.5, {{kRed, kM, 2}}}}, [] {},
       "单据" + no + "中商品S的颜色尺码数量与商品数量不符，不能审核！"},
      {"a line without cells", {{"S", 1, 12.5, {}}}, [] {}, "单据" + no + "中商品S的颜色尺码数量与商品数量不符，不能审核！"},
      {"the goods is gone", {{"S", 1, 12.5, {{kRed, kM, 1}}}}, [&] { db().exec("DELETE FROM qmx_goods WHERE g_sn='S'"); },
       "单据" + no + "中的商品S不存在，不能审核！"},
      {"the warehouse is gone", {{"S", 1, 12.5, {{kRed, kM, 1}}}},
       [&] { db().exec("DELETE FROM qmx_ckxx WHERE ck_sn=?", {kA}); }, "单据" + no + "的仓库不存在，不能审核！"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    db::ScopedTransaction isolate(db());
    correction(no, c.lines);
    // The damage is done after the document is written, so it is the audit that meets it. The
    // ledger is counted after that, which leaves the audit as the only step that could change the
    // number.
    c.breakIt();
    const int ledger = count("SELECT count(*) FROM qmx_goodslist");
    EXPECT_EQ(testsupport::userErrorText([&] { auditAny(no); }), c.message);
    EXPECT_EQ(count("SELECT count(*) FROM qmx_goodslist"), ledger);
    // The document must still exist and still be pending, with status 0.
    EXPECT_EQ(count("SELECT count(*) FROM qmx_bsd WHERE gl_djh=? AND bs_status=0", {no}), 1);
    EXPECT_DOUBLE_EQ(cell("S", kA, kM), 10);
  }
}

}  // namespace
