// The purchase receipt's audit through the audit frame: every ledger it
// posts, back-dated replays, the money variants, refusals, and the undo.
#include <gtest/gtest.h>

#include "posting/ledgers/avgcost.h"
#include "posting/kinds/purchase_posting.h"
#include "tests/posting/receipt_fixture.h"
#include "tests/support/crash.h"
#include "tests/support/fixture.h"

namespace {

// The tests share one article, G1, and mostly one receipt of ten pieces. They save it pending,
// audit it, and read the ledgers back with SQL, so the expected figures can be worked out by hand.
class PurchasePosting : public ReceiptTest {
 protected:
  void SetUp() override {
    ReceiptTest::SetUp();
    shirt("G1");
  }
  // 10 pieces of G1 at 5: red M 6, red L 4.
  std::vector<Line> tenAtFive(double price = 5) { return {{"G1", 10, price, {{"01", "M", 6}, {"01", "L", 4}}}}; }
};

TEST_F(PurchasePosting, AReceiptPostsEveryLedger) {
  receipt("CJ2603050001", tenAtFive());
  audit("CJ2603050001");

  const auto gl = db().query("SELECT * FROM qmx_goodslist WHERE gl_djh='CJ2603050001'");
  // One row per article, whatever the number of colours and sizes; the two cells, M and L, are
  // counted in qmx_goodslistmx below.
  ASSERT_EQ(gl.size(), 1);
  EXPECT_EQ(gl.text(0, "gl_flag"), "cj");
  // Nothing was in stock before, so both opening figures are 0 and the row closes at 10 pieces,
  // average 5, value 10 × 5 = 50.
  for (const auto& [column, value] : std::vector<std::pair<QString, double>>{
           {"gl_sqsl", 0}, {"gl_sqje", 0}, {"gl_kc", 10}, {"gl_pjjj", 5}, {"gl_kczje", 50}, {"gl_sl", 10}})
    EXPECT_DOUBLE_EQ(gl.number(0, column), value) << column.toStdString();
  EXPECT_EQ(gl.text(0, "gl_checker"), "审核员");
  // The check date differs from the 5th in the receipt's number: it records the audit, not the
  // purchase.
  EXPECT_EQ(gl.text(0, "gl_chkrq"), "2026-03-10");
  EXPECT_EQ(gl.text(0, "ghs_name"), "普通供货商");
  EXPECT_EQ(count("SELECT count(*) FROM qmx_goodslistmx WHERE gl_djh='CJ2603050001'"), 2);

  const auto stock = db().query("SELECT kc_sl, kc_zsl, kc_cbj FROM qmx_kcsp WHERE g_sn='G1' AND ck_sn='100001'");
  ASSERT_EQ(stock.size(), 1);
  EXPECT_DOUBLE_EQ(stock.number(0, "kc_sl"), 10);
  EXPECT_DOUBLE_EQ(stock.number(0, "kc_zsl"), 10);
  EXPECT_DOUBLE_EQ(stock.number(0, "kc_cbj"), 5);
  EXPECT_DOUBLE_EQ(number("SELECT t_sl FROM qmx_tkc WHERE g_sn='G1' AND cm_sn='M'"), 6);
  EXPECT_DOUBLE_EQ(number("SELECT t_sl FROM qmx_tkc WHERE g_sn='G1' AND cm_sn='L'"), 4);
  const auto goods = db().query("SELECT g_kc, g_pjjj, g_cgpl, g_scjj, ghs_sn FROM qmx_goods WHERE g_sn='G1'");
  EXPECT_DOUBLE_EQ(goods.number(0, "g_kc"), 10);
  EXPECT_DOUBLE_EQ(goods.number(0, "g_pjjj"), 5);
  EXPECT_DOUBLE_EQ(goods.number(0, "g_cgpl"), 1);
  EXPECT_DOUBLE_EQ(goods.number(0, "g_scjj"), 5);
  EXPECT_DOUBLE_EQ(number("SELECT js_sl FROM qmx_kcjs WHERE js_rq='2026-03' AND ck_sn='100001'"), 10);
  EXPECT_DOUBLE_EQ(number("SELECT js_zje FROM qmx_kcjs WHERE js_rq='2026-03' AND ck_sn='100001'"), 50);

  // The receipt is paid in full: 50 leaves the cash ledger, 50 is entered in the partner ledger,
  // and the supplier's balance stays 0.
  EXPECT_DOUBLE_EQ(number("SELECT xj_je FROM qmx_xjyh WHERE gl_djh='CJ2603050001'"), -50);
  EXPECT_DOUBLE_EQ(number("SELECT xj_ljje FROM qmx_xjyh WHERE gl_djh='CJ2603050001'"), -50);
  EXPECT_DOUBLE_EQ(number("SELECT k_yfje FROM qmx_ysyfk WHERE gl_djh='CJ2603050001'"), 50);
  EXPECT_DOUBLE_EQ(number("SELECT ghs_lwje FROM qmx_ghsxx WHERE ghs_sn='100001'"), 0);
  EXPECT_EQ(text("SELECT log_note FROM qmx_log ORDER BY id DESC LIMIT 1"), "审核采购进货单CJ2603050001，共1种商品");
  EXPECT_EQ(text("SELECT j_checker FROM qmx_jhd WHERE j_sn='CJ2603050001'"), "审核员");
  EXPECT_EQ(count("SELECT count(*) FROM qmx_jhsp WHERE id2=id"), 1);
  EXPECT_DOUBLE_EQ(number("SELECT u_cgpl FROM qmx_user WHERE u_sn='100001'"), 1);
  testsupport::expectLedgersAgree(db());
}

TEST_F(PurchasePosting, ABackDatedReceiptReplaysTheLaterReceiptAndSale) {
  receipt("CJ2603050001", tenAtFive());
  audit("CJ2603050001");
  // A sale of 4 red M on the 6th, as its posting leaves the ledgers.
  const qint64 sale = db().scalar("INSERT INTO qmx_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, ck_sn, gl_sl, gl_je, "
                                  "gl_dj, gl_cbj, gl_sqsl, gl_sqje, gl_kc, gl_kczje, gl_pjjj) VALUES ('xs', "
                                  "'XS2603060001', '2026-03-06', 'G1', '100001', 4, 48, 12, 5, 0, 0, 0, 0, 5) "
                                  "RETURNING id").toLongLong();
  // The insert above wrote only the ledger row, so the three stock tables are lowered by hand. All
  // must drop by the same 4, or the agreement check at the end fails; size M goes from 6 to 2.
  db().exec("UPDATE qmx_kcsp SET kc_sl=kc_sl-4, kc_zsl=kc_zsl-4 WHERE g_sn='G1'");
  db().exec("UPDATE qmx_tkc SET t_sl=t_sl-4 WHERE g_sn='G1' AND cm_sn='M'");
  db().exec("UPDATE qmx_goods SET g_kc=g_kc-4 WHERE g_sn='G1'");
  // The sale row was inserted with zeros for its running stock and value; this fills them in from
  // that row on, before the back-dated receipt arrives.
  posting::recalcAverageCost(db(), sale, "0", settings);

  Header earlier;
  earlier.date = "2026-03-04";
  receipt("CJ2603040001", tenAtFive(6), earlier);
  audit("CJ2603040001");

  // Date comes before id in the order: the receipt of the 4th was posted last and has the highest
  // id, yet must be the first row of the chain.
  const auto rows = db().query("SELECT gl_kc, gl_pjjj, gl_kczje, gl_cbj FROM qmx_goodslist WHERE g_sn='G1' "
                               "ORDER BY gl_kdrq, id");
  ASSERT_EQ(rows.size(), 3);
  // Worked through: 10 at 6 is 60; adding 10 at 5 gives 20 worth 110, average 5.5; the sale takes
  // 4 at 5.5, or 22, leaving 16 worth 88.
  const double expected[3][3] = {{10, 6, 60}, {20, 5.5, 110}, {16, 5.5, 88}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_DOUBLE_EQ(rows.number(i, "gl_kc"), expected[i][0]) << i;
    EXPECT_DOUBLE_EQ(rows.number(i, "gl_pjjj"), expected[i][1]) << i;
    EXPECT_DOUBLE_EQ(rows.number(i, "gl_kczje"), expected[i][2]) << i;
  }
  EXPECT_DOUBLE_EQ(rows.number(2, "gl_cbj"), 5) << "the sale's cost stays as sold";
  EXPECT_DOUBLE_EQ(kcCbj("G1", "100001"), 5.5);
  // The last purchase price follows the order of auditing, not of dates: the receipt audited last
  // cost 6, though the one dated later cost 5.
  EXPECT_DOUBLE_EQ(number("SELECT g_scjj FROM qmx_goods WHERE g_sn='G1'"), 6);
  EXPECT_DOUBLE_EQ(number("SELECT g_kc FROM qmx_goods WHERE g_sn='G1'"), 16);
  testsupport::expectLedgersAgree(db());
}

TEST_F(PurchasePosting, MoneyFollowsTheSettlementFreightAndInvoiceSettings) {
  // The inputs come first, then the results expected for the one document: the supplier's balance,
  // the sum of its cash rows, and its row counts in the cash, expense and invoice tables.
  struct Case {
    const char* name;
    int mode;
    const char* freightPayer;
    double paid;
    bool invoices;
    double supplierBalance, cashTotal;
    int cashRows, expenseRows, invoiceRows;
  };
  // Each receipt is worth 50. In the first case 50 - 30 leaves 20 owed, and cash falls by 30 + 30
  // + 5 = 65 in three rows, two of them also expenses. When we do not pay the freight, the 30 and
  // 5 are not posted at all. With nothing paid there is still one cash row, of 0.
  const Case cases[] = {
      {"part-paid, we pay freight 30 and packing 5", 1, "我方付运费", 30, true, 20, -65, 3, 2, 1},
      {"settled by the amount paid", 0, "我方付运费", 30, true, 0, -65, 3, 2, 1},
      {"the supplier pays freight", 1, "对方付运费", 30, true, 20, -30, 1, 0, 1},
      {"nothing paid", 1, "", 0, true, 50, 0, 1, 0, 1},
      {"no invoice ledger", 1, "", 50, false, 0, -50, 1, 0, 0},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Emptying both ledgers lets each case start from zero: the third leaves 20 owed, yet the
    // fourth expects 50 and not 70. Stock is not cleared and goes on growing, which these checks
    // do not look at.
    db().exec("DELETE FROM qmx_ysyfk");
    db().exec("DELETE FROM qmx_xjyh");
    // The counter is padded to two digits, so the first number is CJ2603050001. Each case needs
    // its own, as the earlier documents stay in the database.
    const QString docNo = QStringLiteral("CJ26030500%1").arg(++n, 2, 10, QChar('0'));
    Header h;
    h.mode = c.mode;
    h.freightPayer = c.freightPayer;
    h.freight = 30;
    h.packing = 5;
    h.paid = c.paid;
    // Set before the audit, which reads the switch from ctx; the last case turns it off and
    // expects no invoice row.
    ctx.settings.invoiceLedger = c.invoices;
    receipt(docNo, tenAtFive(), h);
    audit(docNo);
    EXPECT_DOUBLE_EQ(number("SELECT ghs_lwje FROM qmx_ghsxx WHERE ghs_sn='100001'"), c.supplierBalance);
    EXPECT_EQ(count("SELECT count(*) FROM qmx_xjyh WHERE gl_djh=?", {docNo}), c.cashRows);
    EXPECT_DOUBLE_EQ(number("SELECT sum(xj_je) FROM qmx_xjyh WHERE gl_djh=?", {docNo}), c.cashTotal);
    // The newest row's running total equals this document's own sum only because the cash ledger
    // was emptied above.
    EXPECT_DOUBLE_EQ(number("SELECT xj_ljje FROM qmx_xjyh ORDER BY xj_rq DESC, id DESC LIMIT 1"), c.cashTotal);
    EXPECT_EQ(count("SELECT count(*) FROM qmx_yyfy WHERE gl_djh=?", {docNo}), c.expenseRows);
    EXPECT_EQ(count("SELECT count(*) FROM qmx_fpdjb WHERE gl_djh=?", {docNo}), c.invoiceRows);
    // In mode 0 the amount paid settles the receipt: 30 against goods of 50 puts a line of -20 on
    // the placeholder article, so nothing remains owed.
    if (c.mode == 0) {  // the lines were balanced to what was paid before posting
      EXPECT_DOUBLE_EQ(number("SELECT jh_zje FROM qmx_jhsp WHERE j_sn=? AND g_sn='00000000'", {docNo}), -20);
    }
    if (c.expenseRows) {
      EXPECT_EQ(text("SELECT fy_note FROM qmx_yyfy WHERE gl_djh=? ORDER BY id", {docNo}),
                "采购单" + docNo + "产生的运费");
    }
  }
  testsupport::expectLedgersAgree(db());
}

TEST_F(PurchasePosting, ARefusedAuditWritesNothingAndLeavesTheReceiptPending) {
  struct Case {
    const char* name;
    const char* breakIt;
    QString message;
  };
  const Case cases[] = {
      {"missing handler", "UPDATE qmx_jhd SET u_sn='999999'", "的经办人、供货商或仓库不存在，不能审核！"},
      {"missing supplier", "UPDATE qmx_jhd SET ghs_sn='999999'", "的经办人、供货商或仓库不存在，不能审核！"},
      {"missing warehouse", "UPDATE qmx_jhd SET ck_sn='999999'", "的经办人、供货商或仓库不存在，不能审核！"},
      {"already audited", "UPDATE qmx_jhd SET j_status=1", "不存在或已审核，不能审核！"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The previous case left a damaged receipt under the same number. It is removed with its lines
    // and cells, and since the breaking statements have no WHERE clause, the new header must be
    // the only one.
    db().exec("DELETE FROM qmx_jhd");
    db().exec("DELETE FROM qmx_jhsp");
    db().exec("DELETE FROM qmx_jhspmx");
    receipt("CJ2603050001", tenAtFive());
    db().exec(c.breakIt);
    // Taken after the damage, so the comparison shows only what the refused audit itself would
    // have written.
    const auto before = crash::snapshot(db());
    EXPECT_EQ(testsupport::userErrorText([&] { audit("CJ2603050001"); }), "单据CJ2603050001" + c.message);
    EXPECT_EQ(crash::snapshot(db()), before);
  }
}

TEST_F(PurchasePosting, TheUndoRestoresEverythingButWhatTheAuditLeaves) {
  // This first receipt stays audited throughout. The one undone is dated a day earlier, so both
  // its audit and its cancel have to recompute this one's ledger row.
  receipt("CJ2603050001", tenAtFive());
  audit("CJ2603050001");
  ctx.settings.invoiceLedger = true;
  Header h;
  h.date = "2026-03-04";
  h.freightPayer = "我方付运费";
  h.freight = 8;
  h.paid = 20;
  receipt("CJ2603040001", tenAtFive(7), h);
  // The article, user, log and document tables are not listed because the audit leaves lasting
  // marks in them; they are checked column by column below.
  const QStringList restored = {"qmx_goodslist", "qmx_goodslistmx", "qmx_kcsp", "qmx_tkc",  "qmx_ysyfk",
                                "qmx_xjyh",      "qmx_fpdjb",       "qmx_yyfy", "qmx_ghsxx", "qmx_kcjs"};
  // Taken once the second receipt is saved but before it is audited, which is the state the cancel
  // must bring back.
  const auto before = crash::snapshot(db(), restored);
  const auto goodsBefore = db().query("SELECT g_kc, g_pjjj, g_cgpl FROM qmx_goods WHERE g_sn='G1'");

  audit("CJ2603040001");
  // Shows that the audit did take effect, so the equality after the cancel is not that of two idle
  // steps.
  EXPECT_DOUBLE_EQ(number("SELECT g_scjj FROM qmx_goods WHERE g_sn='G1'"), 7);
  cancel("CJ2603040001");

  EXPECT_EQ(crash::snapshot(db(), restored), before);
  const auto goods = db().query("SELECT g_kc, g_pjjj, g_cgpl, g_scjj FROM qmx_goods WHERE g_sn='G1'");
  for (const char* column : {"g_kc", "g_pjjj", "g_cgpl"})
    EXPECT_DOUBLE_EQ(goods.number(0, column), goodsBefore.number(0, column)) << column;
  // What the audit set and the cancel leaves.
  EXPECT_DOUBLE_EQ(goods.number(0, "g_scjj"), 7);
  // Two audits counted 2, and the cancel does not take its one back, whereas the article's own
  // counter g_cgpl is restored above.
  EXPECT_DOUBLE_EQ(number("SELECT u_cgpl FROM qmx_user WHERE u_sn='100001'"), 2);
  EXPECT_EQ(count("SELECT count(*) FROM qmx_jhsp WHERE j_sn='CJ2603040001' AND id2=id"), 1);
  const auto header = db().query("SELECT j_status, j_checker, j_chkrq FROM qmx_jhd WHERE j_sn='CJ2603040001'");
  // The header is pending again and names no checker, which is what lets the same document be
  // audited a second time.
  EXPECT_EQ(header.text(0, "j_status"), "0");
  EXPECT_EQ(header.text(0, "j_checker"), "");
  EXPECT_EQ(text("SELECT log_note FROM qmx_log ORDER BY id DESC LIMIT 1"), "取消审核采购进货单CJ2603040001");
  testsupport::expectLedgersAgree(db());

  // Audited again, it posts as the first time.
  audit("CJ2603040001");
  // 10 at 7 plus 10 at 5 is 120 for 20 pieces, so the average is 6.
  EXPECT_DOUBLE_EQ(number("SELECT kc_cbj FROM qmx_kcsp WHERE g_sn='G1' AND ck_sn='100001'"), 6);
  testsupport::expectLedgersAgree(db());
  // A number that no document has gets the "not yet audited" refusal.
  EXPECT_EQ(testsupport::userErrorText([&] { cancel("CJ2603050099"); }), "单据CJ2603050099尚未审核，不能取消审核！");
}

TEST_F(PurchasePosting, APlaceholderLineIsInTheLedgerButMovesNoStock) {
  receipt("CJ2603050001", {{"G1", 10, 5, {{"01", "M", 10}}}, {"00000000", 0, 0, {}}});
  // The amount is written straight into the saved line, giving the placeholder a value of -5 with
  // a quantity of 0.
  db().exec("UPDATE qmx_jhsp SET jh_zje=-5, jh_je=-5 WHERE g_sn='00000000'");
  audit("CJ2603050001");
  EXPECT_EQ(count("SELECT count(*) FROM qmx_goodslist WHERE gl_djh='CJ2603050001'"), 2);
  // A stock row for the placeholder would be accepted, but only with a quantity of 0.
  EXPECT_EQ(count("SELECT count(*) FROM qmx_kcsp WHERE g_sn='00000000' AND kc_zsl<>0"), 0);
  // The ledger has two rows but the log counts one article: the placeholder is left out of the
  // count.
  EXPECT_EQ(text("SELECT log_note FROM qmx_log ORDER BY id DESC LIMIT 1"), "审核采购进货单CJ2603050001，共1种商品");
  testsupport::expectLedgersAgree(db());
}

TEST_F(PurchasePosting, PeriodChecksPassEveryDocument) {
  // Even a date far before the documents of these tests passes, and the second check accepts a
  // sale number as well as a purchase one.
  EXPECT_EQ(posting::checkPeriod("CJ2603050001", "2000-01-01"), "ok");
  EXPECT_EQ(posting::checkPeriodNo("XS2603050001"), "ok");
}

}  // namespace
