// The purchase return's audit through the audit frame: stock, cost and
// cells fall, the supplier's payable and the account follow the negated
// header, and the undo puts everything back.
#include <gtest/gtest.h>

#include "posting/kinds/purchase_return_posting.h"
#include "tests/posting/purchase_return_fixture.h"
#include "tests/support/crash.h"
#include "tests/support/fixture.h"

namespace {

// Posts purchase returns in a shop that holds one paid receipt and reads the ledgers back. SetUp's
// receipt of G1, 10 pieces at 5 with red M 6 and red L 4, is the baseline every expected figure
// counts from. A test writes a pending return with purchaseReturn, audits it with auditReturn and
// compares the rows; the undo test goes on to cancelReturn. Settings live in ctx, so a test
// changes them before the audit that has to see them. Apart from the refused audit, each test ends
// by checking that the ledgers agree.
class PurchaseReturnPosting : public ReturnTest {
 protected:
  void SetUp() override {
    // The base set-up fills ctx, which the audit inside firstReceipt passes on, and the G1 row
    // exists before the receipt names it.
    ReturnTest::SetUp();
    shirt("G1");
    firstReceipt();
  }
  double cell(const QString& size) {
    // Only the size is bound, not the colour, so this reads a single cell as long as the tests
    // keep G1 in colour 01.
    return number("SELECT t_sl FROM qmx_tkc WHERE g_sn='G1' AND ck_sn='100001' AND cm_sn=?", {size});
  }
};

TEST_F(PurchaseReturnPosting, AReturnPaidBackInFullTakesStockAndCostOutAndLeavesTheBalance) {
  // No header is given, so paid stays -1 and becomes the whole total: 2 at 6 is 12 paid back.
  purchaseReturn("CT2603070001", {{"G1", 2, 6, {{"01", "M", 2}}}});
  auditReturn("CT2603070001");

  const auto cash = db().query("SELECT xj_dlx, xj_je, xj_rq FROM qmx_xjyh WHERE gl_djh='CT2603070001'");
  ASSERT_EQ(cash.size(), 1);
  EXPECT_EQ(cash.text(0, "xj_dlx"), "采购退货");
  // The cash row is positive, money coming in, while the payable row below carries the same 12
  // negated.
  EXPECT_DOUBLE_EQ(cash.number(0, "xj_je"), 12);
  const auto due = db().query("SELECT k_yfje, k_sfje, k_djlx, k_djtxt FROM qmx_ysyfk WHERE gl_djh='CT2603070001'");
  ASSERT_EQ(due.size(), 1);
  EXPECT_DOUBLE_EQ(due.number(0, "k_yfje"), -12);
  EXPECT_DOUBLE_EQ(due.number(0, "k_sfje"), -12);
  EXPECT_EQ(due.text(0, "k_djtxt"), "采购退货单");
  // The return lowers the debt by 12 and the refund takes that 12 back, so the balance does not
  // move.
  EXPECT_DOUBLE_EQ(number("SELECT ghs_lwje FROM qmx_ghsxx WHERE ghs_sn='100001'"), 0);

  const auto gl = db().query("SELECT gl_flag, gl_sl, gl_zje, gl_je, gl_checker FROM qmx_goodslist "
                             "WHERE gl_djh='CT2603070001'");
  ASSERT_EQ(gl.size(), 1);
  EXPECT_EQ(gl.text(0, "gl_flag"), "ct");
  EXPECT_DOUBLE_EQ(gl.number(0, "gl_sl"), -2);
  EXPECT_DOUBLE_EQ(gl.number(0, "gl_zje"), -12);
  EXPECT_DOUBLE_EQ(gl.number(0, "gl_je"), -12);
  EXPECT_EQ(count("SELECT count(*) FROM qmx_goodslistmx WHERE gl_djh='CT2603070001'"), 1);

  const auto stock = db().query("SELECT kc_sl, kc_zsl FROM qmx_kcsp WHERE g_sn='G1' AND ck_sn='100001'");
  EXPECT_DOUBLE_EQ(stock.number(0, "kc_sl"), 8);
  EXPECT_DOUBLE_EQ(stock.number(0, "kc_zsl"), 8);
  // The replay weighs the return by its absolute quantity: (50 + 12) / 12.
  EXPECT_DOUBLE_EQ(kcCbj("G1", "100001"), 5.17);
  // Red M falls from 6 to 4; red L, which the return does not name, keeps its 4.
  EXPECT_DOUBLE_EQ(cell("M"), 4);
  EXPECT_DOUBLE_EQ(cell("L"), 4);
  const auto goods = db().query("SELECT g_kc, g_cgpl, g_scjj, g_pjjj FROM qmx_goods WHERE g_sn='G1'");
  EXPECT_DOUBLE_EQ(goods.number(0, "g_kc"), 8);
  EXPECT_DOUBLE_EQ(goods.number(0, "g_cgpl"), 0);
  EXPECT_DOUBLE_EQ(goods.number(0, "g_scjj"), 5) << "a return is not a purchase price";
  // 62 / 12 is 5.1666..., so the stored cost has to be rounded to two decimals to match.
  EXPECT_DOUBLE_EQ(goods.number(0, "g_pjjj"), 5.17);
  EXPECT_DOUBLE_EQ(number("SELECT u_cgpl FROM qmx_user WHERE u_sn='100001'"), 2);
  // The receipt and the return fall in the same month, so its row nets 10 - 2.
  EXPECT_DOUBLE_EQ(number("SELECT js_sl FROM qmx_kcjs WHERE js_rq='2026-03' AND ck_sn='100001'"), 8);
  EXPECT_EQ(text("SELECT log_note FROM qmx_log ORDER BY id DESC LIMIT 1"), "增加采购退货单CT2603070001，共1种商品");
  EXPECT_EQ(text("SELECT th_checker FROM qmx_thd WHERE gl_djh='CT2603070001'"), "审核员");
  testsupport::expectLedgersAgree(db());
}

TEST_F(PurchaseReturnPosting, WhatIsPaidBackDecidesTheSupplierBalance) {
  // The cases together return more red L than there is: zero stock allowed.
  ctx.settings.negativeStockAllowed = true;
  // paid is entered positive. balance is the change one case makes to the supplier's balance, not
  // the level it ends at; cash is the amount of the case's own journal row.
  struct Case {
    const char* name;
    double paid;
    bool invoices;
    double balance, cash;
    int invoiceRows;
  };
  const Case cases[] = {
      {"nothing paid back", 0, false, -12, 0, 0},
      {"half paid back, with the invoice ledger", 6, true, -6, 6, 1},
      {"paid back in full, with the invoice ledger", 12, true, 0, 12, 1},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one database, so each needs its own number: CT2603070001, then 0002 and
    // 0003.
    const QString docNo = QStringLiteral("CT26030700%1").arg(++n, 2, 10, QChar('0'));
    // The balance runs on from case to case (-12 after the first, -18 after the second), so only
    // the difference can be compared.
    const double before = number("SELECT ghs_lwje FROM qmx_ghsxx WHERE ghs_sn='100001'");
    ctx.settings.invoiceLedger = c.invoices;
    ReturnHeader h;
    // The 0 of the first case is a real zero; purchaseReturn replaces only a negative paid with
    // the total.
    h.paid = c.paid;
    // Each case carries the same invoiced amount, so the setting alone decides whether an invoice
    // row appears.
    h.invoiced = 12;
    purchaseReturn(docNo, {{"G1", 2, 6, {{"01", "L", 2}}}}, h);
    auditReturn(docNo);
    EXPECT_DOUBLE_EQ(number("SELECT ghs_lwje FROM qmx_ghsxx WHERE ghs_sn='100001'") - before, c.balance);
    EXPECT_DOUBLE_EQ(number("SELECT xj_je FROM qmx_xjyh WHERE gl_djh=?", {docNo}), c.cash);
    EXPECT_EQ(count("SELECT count(*) FROM qmx_fpdjb WHERE gl_djh=?", {docNo}), c.invoiceRows);
    if (c.invoiceRows) {
      const auto fp = db().query("SELECT fp_yfje, fp_kpje, fp_djlx, fp_no FROM qmx_fpdjb WHERE gl_djh=?", {docNo});
      // The invoice row holds the whole return, also in the case where only 6 of the 12 is paid
      // back.
      EXPECT_DOUBLE_EQ(fp.number(0, "fp_yfje"), -12);
      EXPECT_DOUBLE_EQ(fp.number(0, "fp_kpje"), -12);
      EXPECT_EQ(fp.text(0, "fp_djlx"), "CT");
      EXPECT_EQ(fp.text(0, "fp_no"), "FP1");
    }
  }
  // Three returns of 2 out of 4 pieces: 4 - 6 = -2.
  EXPECT_DOUBLE_EQ(cell("L"), -2);
  testsupport::expectLedgersAgree(db());
}

TEST_F(PurchaseReturnPosting, APlaceholderLineIsInTheLedgerButMovesNoStock) {
  purchaseReturn("CT2603070001", {{"G1", 2, 6, {{"01", "M", 2}}}, {"00000000", 1, 1, {}}});
  auditReturn("CT2603070001");
  EXPECT_EQ(count("SELECT count(*) FROM qmx_goodslist WHERE gl_djh='CT2603070001'"), 2);
  // Either quantity column moving off zero would count, so both must stay untouched.
  EXPECT_EQ(count("SELECT count(*) FROM qmx_kcsp WHERE g_sn='00000000' AND (kc_zsl<>0 OR kc_sl<>0)"), 0);
  EXPECT_EQ(text("SELECT log_note FROM qmx_log ORDER BY id DESC LIMIT 1"), "增加采购退货单CT2603070001，共1种商品");
  testsupport::expectLedgersAgree(db());
}

TEST_F(PurchaseReturnPosting, AReturnThatEmptiesTheWarehouseLeavesItsPriceAsTheCost) {
  purchaseReturn("CT2603070001", {{"G1", 10, 6, {{"01", "M", 6}, {"01", "L", 4}}}});
  auditReturn("CT2603070001");
  EXPECT_DOUBLE_EQ(number("SELECT kc_zsl FROM qmx_kcsp WHERE g_sn='G1'"), 0);
  // Weighing as for a partial return would give (50 + 60) / 20 = 5.5; with no stock left the
  // return's own price, 6, is expected instead.
  EXPECT_DOUBLE_EQ(kcCbj("G1", "100001"), 6);
  EXPECT_DOUBLE_EQ(number("SELECT g_kc FROM qmx_goods WHERE g_sn='G1'"), 0);
  testsupport::expectLedgersAgree(db());
}

TEST_F(PurchaseReturnPosting, ARefusedAuditWritesNothing) {
  purchaseReturn("CT2603070001", {{"G1", 2, 6, {{"01", "M", 2}}}});
  // The supplier is swapped after saving, so it is the audit that meets the unknown partner. The
  // table holds only this return, hence no WHERE.
  db().exec("UPDATE qmx_thd SET ghs_sn='999999'");
  // Taken after the swap, so any difference later comes from the audit.
  const auto before = crash::snapshot(db());
  EXPECT_EQ(testsupport::userErrorText([&] { auditReturn("CT2603070001"); }),
            "单据CT2603070001的经办人、供货商或仓库不存在，不能审核！");
  EXPECT_EQ(crash::snapshot(db()), before);
}

TEST_F(PurchaseReturnPosting, TheUndoPutsStockCellsCostAndMoneyBack) {
  ctx.settings.invoiceLedger = true;
  // The return's own tables are not listed, because the cancelled document stays behind as
  // pending. qmx_goods is compared by three columns further down.
  const QStringList restored = {"qmx_goodslist", "qmx_goodslistmx", "qmx_kcsp", "qmx_tkc",  "qmx_ysyfk",
                                "qmx_xjyh",      "qmx_fpdjb",       "qmx_ghsxx", "qmx_kcjs"};
  const auto before = crash::snapshot(db(), restored);
  const auto goodsBefore = db().query("SELECT g_kc, g_pjjj, g_cgpl FROM qmx_goods WHERE g_sn='G1'");
  ReturnHeader h;
  // 4 paid back of 3 at 6 = 18 leaves 14 on the supplier's balance, so the undo has both cash and
  // debt to reverse.
  h.paid = 4;
  h.date = "2026-03-04";  // before the receipt: its row replays
  purchaseReturn("CT2603040001", {{"G1", 3, 6, {{"01", "M", 2}, {"01", "L", 1}}}}, h);
  auditReturn("CT2603040001");
  cancelReturn("CT2603040001");

  EXPECT_EQ(crash::snapshot(db(), restored), before);
  const auto goods = db().query("SELECT g_kc, g_pjjj, g_cgpl FROM qmx_goods WHERE g_sn='G1'");
  for (const char* column : {"g_kc", "g_pjjj", "g_cgpl"})
    EXPECT_DOUBLE_EQ(goods.number(0, column), goodsBefore.number(0, column)) << column;
  EXPECT_EQ(text("SELECT th_status FROM qmx_thd WHERE gl_djh='CT2603040001'"), "0");
  testsupport::expectLedgersAgree(db());
}

}  // namespace
