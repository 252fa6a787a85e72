// The sale's audit through the audit frame and the till's sale: every
// ledger it posts, the money and stock variants, refusals.
#include <gtest/gtest.h>

#include <functional>

#include "tests/posting/sales_fixture.h"
#include "tests/support/crash.h"
#include "tests/support/fixture.h"

namespace {

// Writes a sale as pending rows through the fixture, audits it or pays it at the till, then reads
// the tables back with plain SQL and compares them with figures worked out by hand. The fixture
// has already received and audited 10 pieces of G1 at 5 (red M 6, red L 4), so the figures for G1
// start from there. The tests that post also check that the ledgers agree with one another, which
// can catch a mismatch the single assertions don't read. The refusal test compares database
// snapshots instead.
class SalesPosting : public SalesTest {};

// Sells 4 of the 10 pieces at 12 with a cost of 5. The header's date is the fixture's default, the
// receipt's own day, so the sale has to be placed after the receipt within that day.
TEST_F(SalesPosting, ASalePostsEveryLedger) {
  sale("XS2603080001", {{"G1", 4, 12, 5, {{"01", "M", 4}}}});
  auditSale("XS2603080001");

  const auto gl = db().query("SELECT * FROM qmx_goodslist WHERE gl_djh='XS2603080001'");
  ASSERT_EQ(gl.size(), 1);
  EXPECT_EQ(gl.text(0, "gl_flag"), "xs");
  // gl_sqsl and gl_sqje are the stock before the sale (10 pieces, 50), gl_kc and gl_kczje the
  // stock after it (6 pieces, 30). The profit in gl_lr is 4 x 12 = 48 less the cost of 4 x 5 = 20,
  // so 28.
  for (const auto& [column, value] : std::vector<std::pair<QString, double>>{{"gl_sqsl", 10},
                                                                             {"gl_sqje", 50},
                                                                             {"gl_kc", 6},
                                                                             {"gl_pjjj", 5},
                                                                             {"gl_kczje", 30},
                                                                             {"gl_lr", 28},
                                                                             {"gl_sl", 4},
                                                                             {"gl_sysl", 4},
                                                                             {"gl_zcb", 20},
                                                                             {"gl_qxsl", 0}})
    EXPECT_DOUBLE_EQ(gl.number(0, column), value) << column.toStdString();
  EXPECT_EQ(gl.text(0, "ghs_name"), "普通客户");
  EXPECT_EQ(gl.text(0, "gl_checker"), "审核员");
  EXPECT_EQ(gl.text(0, "gl_fdmc"), "");
  // One detail row, because the line has a single colour and size cell.
  EXPECT_EQ(count("SELECT count(*) FROM qmx_goodslistmx WHERE gl_djh='XS2603080001'"), 1);

  const Stock s = stock();
  EXPECT_DOUBLE_EQ(s.current, 6);
  EXPECT_DOUBLE_EQ(s.book, 6);
  EXPECT_DOUBLE_EQ(s.sold, 4);
  EXPECT_DOUBLE_EQ(s.cost, 5);
  EXPECT_DOUBLE_EQ(s.goodsTotal, 6);
  EXPECT_DOUBLE_EQ(cell("G1", "M"), 2);
  EXPECT_DOUBLE_EQ(cell("G1", "L"), 4);
  // Reads 1 after a sale of 4 pieces, so neither this counter nor u_xspl below follows the
  // quantity.
  EXPECT_DOUBLE_EQ(number("SELECT g_xspl FROM qmx_goods WHERE g_sn='G1'"), 1);
  EXPECT_DOUBLE_EQ(number("SELECT u_xspl FROM qmx_user WHERE u_sn='100001'"), 1);
  // The fixture writes the line with id2 0 and ls_qxsl 7, so both values here can come from the
  // audit alone.
  EXPECT_EQ(count("SELECT count(*) FROM qmx_lsxssp WHERE gl_djh='XS2603080001' AND id2=id AND ls_qxsl=0"), 1);
  EXPECT_DOUBLE_EQ(number("SELECT js_sl FROM qmx_kcjs WHERE js_rq='2026-03' AND ck_sn='100001'"), 6);

  const auto cash = db().query("SELECT * FROM qmx_xjyh WHERE gl_djh='XS2603080001'");
  ASSERT_EQ(cash.size(), 1);
  EXPECT_EQ(cash.text(0, "xj_dlx"), "商品销售");
  EXPECT_DOUBLE_EQ(cash.number(0, "xj_je"), 48);
  EXPECT_EQ(cash.text(0, "ck_name"), "主仓库");
  const auto partner = db().query("SELECT * FROM qmx_ysyfk WHERE gl_djh='XS2603080001'");
  ASSERT_EQ(partner.size(), 1);
  EXPECT_EQ(partner.text(0, "k_djlx"), "XS");
  EXPECT_EQ(partner.text(0, "k_djtxt"), "商品销售单");
  EXPECT_EQ(partner.text(0, "k_type"), "kh");
  EXPECT_EQ(lastLog(), "审核销售单XS2603080001，共1种商品");
  const auto header = db().query("SELECT ls_status, ls_checker, ls_chkrq FROM qmx_lsxsd WHERE gl_djh='XS2603080001'");
  EXPECT_EQ(header.text(0, "ls_status"), "1");
  EXPECT_EQ(header.text(0, "ls_checker"), "审核员");
  // The day of the audit, not of the sale, which is dated 2026-03-05.
  EXPECT_EQ(header.text(0, "ls_chkrq"), "2026-03-10");
  testsupport::expectLedgersAgree(db());
}

// In mode 0 the amount received settles the sale and the difference becomes a discount; in mode 1
// the due stays at 100 and the unpaid rest goes onto the customer's balance. Freight costs the
// shop money in the one case where the shop is its payer.
TEST_F(SalesPosting, MoneyFollowsTheSettlementFreightAndInvoiceSettings) {
  // Due 100 (10 x 10), freight 30: what the customer owes after it, and the
  // rows of cash, fees and invoices.
  struct Case {
    const char* name;
    const char* freightPayer;
    int mode;
    bool invoices;
    double paid;
    // Change in the customer's balance through this one sale; a positive figure is owed by the
    // customer.
    double balanceMove;
    // Net sum over the sale's cash rows. Freight paid by the shop is a negative row of its own, so
    // 100 received and 30 paid out give 70 over two rows.
    double cashTotal;
    int cashRows, expenseRows, invoiceRows;
  };
  const Case cases[] = {
      {"settled by the amount received", "", 0, true, 80, 0, 80, 1, 0, 1},
      {"the rest owed", "", 1, true, 80, 20, 80, 1, 0, 1},
      {"we pay the freight", "我方付运费", 1, false, 100, 0, 70, 2, 1, 0},
      {"the customer pays the freight", "对方付运费", 1, false, 100, 0, 100, 1, 0, 0},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString docNo = QStringLiteral("XS26030800%1").arg(++n, 2, 10, QChar('0'));
    // The balance carries over from case to case (the second leaves 20 owed), so the difference is
    // compared and not the balance itself.
    const double before = customerBalance();
    SaleHeader h;
    h.mode = c.mode;
    h.paid = c.paid;
    h.freightPayer = c.freightPayer;
    // Freight and the invoiced amount are the same in each case. Whether they lead to rows is
    // decided by the payer and by the invoice setting below.
    h.freight = 30;
    h.invoiced = 50;
    ctx.settings.invoiceLedger = c.invoices;
    // One piece of red L at 100 per case. The four cases use up the four L pieces received, so a
    // further case needs stock of its own.
    sale(docNo, {{"G1", 1, 100, 5, {{"01", "L", 1}}}}, h);
    auditSale(docNo);
    EXPECT_DOUBLE_EQ(customerBalance() - before, c.balanceMove);
    EXPECT_EQ(count("SELECT count(*) FROM qmx_xjyh WHERE gl_djh=?", {docNo}), c.cashRows);
    EXPECT_DOUBLE_EQ(number("SELECT sum(xj_je) FROM qmx_xjyh WHERE gl_djh=?", {docNo}), c.cashTotal);
    EXPECT_EQ(count("SELECT count(*) FROM qmx_yyfy WHERE gl_djh=?", {docNo}), c.expenseRows);
    EXPECT_EQ(count("SELECT count(*) FROM qmx_fpdjb WHERE gl_djh=?", {docNo}), c.invoiceRows);
    // With 80 received of 100, mode 0 posts 80 as the due and mode 1 posts 100. The partner ledger
    // and the invoice row must carry the same figure.
    const double due = c.mode == 0 ? c.paid : 100;
    EXPECT_DOUBLE_EQ(number("SELECT k_yfje FROM qmx_ysyfk WHERE gl_djh=?", {docNo}), due);
    if (c.mode == 0) {
      // The 100 of the lines less the 80 received, written back into the header as the discount.
      EXPECT_DOUBLE_EQ(number("SELECT ls_yhje FROM qmx_lsxsd WHERE gl_djh=?", {docNo}), 20);
    }
    if (c.invoiceRows) {
      const auto fp = db().query("SELECT fp_yfje, fp_kpje, fp_chkrq, fp_djlx FROM qmx_fpdjb WHERE gl_djh=?", {docNo});
      EXPECT_DOUBLE_EQ(fp.number(0, "fp_yfje"), due);
      EXPECT_DOUBLE_EQ(fp.number(0, "fp_kpje"), 50);
      EXPECT_EQ(fp.text(0, "fp_chkrq"), "2026-03-05");
    }
    if (c.expenseRows) {
      const auto fy = db().query("SELECT fy_je, fy_kmmc, fy_note FROM qmx_yyfy WHERE gl_djh=?", {docNo});
      // Negative because it is money going out; the matching cash row below has the same sign.
      EXPECT_DOUBLE_EQ(fy.number(0, "fy_je"), -30);
      EXPECT_EQ(fy.text(0, "fy_kmmc"), "现金");
      EXPECT_EQ(fy.text(0, "fy_note"), "销售单" + docNo + "产生的运费");
      const auto fee = db().query("SELECT xj_je, xj_kmmc, ck_name FROM qmx_xjyh WHERE gl_djh=? AND xj_dlx='费用付款'",
                                  {docNo});
      ASSERT_EQ(fee.size(), 1);
      EXPECT_DOUBLE_EQ(fee.number(0, "xj_je"), -30);
      EXPECT_EQ(fee.text(0, "xj_kmmc"), "现金");
      EXPECT_EQ(fee.text(0, "ck_name"), "");
    }
  }
  testsupport::expectLedgersAgree(db());
}

// Compares current stock, which goes down when goods are issued, with book stock, which goes down
// when the sale is audited.
TEST_F(SalesPosting, StockMovesByWhatWasIssuedAtTheSale) {
  // Each case on goods of its own: A received 10 at 5 (red M 6, red L 4),
  // B never stocked (zero stock allowed).
  ctx.settings.negativeStockAllowed = true;
  struct Case {
    const char* name;
    // A function and not a plain list, because the goods' numbers are made up per case inside the
    // loop.
    std::function<std::vector<SaleLine>(const QString& a, const QString& b)> lines;
    Stock a, b;
    double cellM, cellL;
    // End of the log line. Two lines of the same goods count as 2, and the discount line isn't
    // counted.
    const char* log;
  };
  const Case cases[] = {
      {"goods leave later through stock-out",
       [](const QString& a, const QString&) { return std::vector<SaleLine>{{a, 4, 12, 5, {{"01", "M", 4}}, 0}}; },
       {10, 6, 4, 5, 10}, {0, 0, 0, 0, 0}, 6, 4, "，共1种商品"},
      {"one line issued, one not: the cells of both go",
       [](const QString& a, const QString&) {
         // The trailing 0 marks the second line as not issued. Both lines still leave current
         // stock, 10 - 2 - 3 = 5, while a sale with no issued line at all, as in the case before,
         // leaves current stock at 10 and lowers the book stock.
         return std::vector<SaleLine>{{a, 2, 12, 5, {{"01", "M", 2}}}, {a, 3, 12, 5, {{"01", "L", 3}}, 0}};
       },
       {5, 5, 5, 5, 5}, {0, 0, 0, 0, 0}, 4, 1, "，共2种商品"},
      {"goods never stocked",
       [](const QString&, const QString& b) { return std::vector<SaleLine>{{b, 2, 20, 8, {{"01", "M", 2}}}}; },
       {10, 10, 0, 5, 10}, {-2, -2, 2, 8, -2}, 6, 4, "，共1种商品"},
      {"only the discount line",
       [](const QString&, const QString&) { return std::vector<SaleLine>{{"00000000", 0, 0, 0, {}}}; },
       {10, 10, 0, 5, 10}, {0, 0, 0, 0, 0}, 6, 4, "，共0种商品"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ++n;
    const QString a = QStringLiteral("A%1").arg(n), b = QStringLiteral("B%1").arg(n);
    const QString docNo = QStringLiteral("XS26030800%1").arg(n, 2, 10, QChar('0'));
    shirt(a);
    shirt(b);
    // Adding 10 keeps the receipts' numbers clear of the fixture's CJ2603050001 and two digits
    // long at the end.
    receipt(QStringLiteral("CJ26030500%1").arg(n + 10), {{a, 10, 5, {{"01", "M", 6}, {"01", "L", 4}}}});
    audit(QStringLiteral("CJ26030500%1").arg(n + 10));
    const std::vector<SaleLine> lines = c.lines(a, b);
    sale(docNo, lines);
    // The discount line is written with price and quantity 0 and so with amount 0. It gets an
    // amount here so that the audit has money to post without any goods.
    if (lines[0].goods == documents::kPlaceholderGoods)
      db().exec("UPDATE qmx_lsxssp SET ls_je=-3, ls_zje=-3 WHERE gl_djh=?", {docNo});
    auditSale(docNo);
    // Goods without a stock row read as zeros, so a B that the case doesn't sell is compared with
    // zeros and must stay untouched.
    for (const auto& [goods, want] : {std::pair{a, c.a}, std::pair{b, c.b}}) {
      const Stock s = stock(goods);
      EXPECT_DOUBLE_EQ(s.current, want.current) << goods.toStdString();
      EXPECT_DOUBLE_EQ(s.book, want.book) << goods.toStdString();
      EXPECT_DOUBLE_EQ(s.sold, want.sold) << goods.toStdString();
      EXPECT_DOUBLE_EQ(s.cost, want.cost) << goods.toStdString();
      EXPECT_DOUBLE_EQ(s.goodsTotal, want.goodsTotal) << goods.toStdString();
    }
    EXPECT_DOUBLE_EQ(cell(a, "M"), c.cellM);
    EXPECT_DOUBLE_EQ(cell(a, "L"), c.cellL);
    EXPECT_EQ(lastLog(), QStringLiteral("审核销售单") + docNo + c.log);
    // The placeholder goods must never gain stock or sales quantities.
    EXPECT_EQ(count("SELECT count(*) FROM qmx_kcsp WHERE g_sn='00000000' AND (kc_zsl<>0 OR kc_xssl<>0)"), 0);
    // A discount has no cost, so its profit must equal its amount.
    EXPECT_EQ(count("SELECT count(*) FROM qmx_goodslist WHERE gl_djh=? AND g_sn='00000000' AND gl_lr<>gl_je",
                    {docNo}),
              0);
    testsupport::expectLedgersAgree(db());
  }
}

// The sale is entered last but dated between the two receipts, so the ledger row of the later
// receipt has to be worked out again.
TEST_F(SalesPosting, ABackDatedSaleReplaysTheLaterPurchase) {
  // A second receipt on the 9th at 8; the sale on the 6th comes before it.
  Header later;
  later.date = "2026-03-09";
  receipt("CJ2603090001", {{"G1", 10, 8, {{"01", "M", 10}}}}, later);
  audit("CJ2603090001");
  // Before the sale: 10 at 5 and 10 at 8, 130 / 20.
  EXPECT_DOUBLE_EQ(kcCbj("G1", "100001"), 6.5);
  SaleHeader h;
  h.date = "2026-03-06";
  sale("XS2603060001", {{"G1", 4, 12, 5, {{"01", "M", 4}}}}, h);
  auditSale("XS2603060001");
  // 6 left at 5 and 10 at 8: 110 / 16.
  EXPECT_DOUBLE_EQ(number("SELECT gl_pjjj FROM qmx_goodslist WHERE gl_djh='CJ2603090001'"), 6.88);
  EXPECT_DOUBLE_EQ(number("SELECT gl_kc FROM qmx_goodslist WHERE gl_djh='CJ2603090001'"), 16);
  // The stock row must end on the same average as the last row replayed, 6.875 rounded to 6.88.
  EXPECT_DOUBLE_EQ(kcCbj("G1", "100001"), 6.88);
  testsupport::expectLedgersAgree(db());
}

// The date column is text and may carry a time. The ledgers take it over unchanged, while the
// month row and the invoice's fp_chkrq need it cut down.
TEST_F(SalesPosting, ADateWithItsTimeStaysTheRowsText) {
  SaleHeader h;
  h.date = "2026-03-08 14:05:09";
  ctx.settings.invoiceLedger = true;
  sale("XS2603080001", {{"G1", 1, 12, 5, {{"01", "M", 1}}}}, h);
  auditSale("XS2603080001");
  for (const char* sql : {"SELECT gl_kdrq FROM qmx_goodslist WHERE gl_djh='XS2603080001'",
                          "SELECT xj_rq FROM qmx_xjyh WHERE gl_djh='XS2603080001'",
                          "SELECT k_rq FROM qmx_ysyfk WHERE gl_djh='XS2603080001'",
                          "SELECT fp_rq FROM qmx_fpdjb WHERE gl_djh='XS2603080001'"})
    EXPECT_EQ(text(sql), h.date) << sql;
  EXPECT_EQ(text("SELECT fp_chkrq FROM qmx_fpdjb WHERE gl_djh='XS2603080001'"), "2026-03-08");
  // The month has to be found from the date despite its time: 10 received less 1 sold.
  EXPECT_DOUBLE_EQ(number("SELECT js_sl FROM qmx_kcjs WHERE js_rq='2026-03' AND ck_sn='100001'"), 9);
  testsupport::expectLedgersAgree(db());
}

// Breaks the header after the sale is stored, so the refusal comes from the audit and not from the
// storing of the sale.
TEST_F(SalesPosting, ARefusedAuditWritesNothingAndLeavesTheSalePending) {
  // Each sale of its own with one header column broken.
  const struct {
    const char* column;
    QVariant value;
    QString message;
  } cases[] = {
      {"u_sn", "999999", "的经办人、客户或仓库不存在，不能审核！"},
      {"kh_sn", "999999", "的经办人、客户或仓库不存在，不能审核！"},
      {"ck_sn", "999999", "的经办人、客户或仓库不存在，不能审核！"},
      {"ls_status", 1, "不存在或已审核，不能审核！"},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.column);
    const QString docNo = QStringLiteral("XS26030800%1").arg(++n, 2, 10, QChar('0'));
    const qint64 header = sale(docNo, {{"G1", 4, 12, 5, {{"01", "M", 4}}}});
    db::updateRow(db(), "qmx_lsxsd", {{QString::fromLatin1(c.column), c.value}}, "id", header);
    // Taken after the column is broken, so a difference later can come from the audit alone.
    const crash::Snapshot untouched = crash::snapshot(db());
    EXPECT_EQ(testsupport::userErrorText([&] { auditSale(docNo); }), "单据" + docNo + c.message);
    EXPECT_EQ(crash::snapshot(db()), untouched);
  }
  // Called directly on a header that is not audited.
  EXPECT_EQ(testsupport::userErrorText([&] { posting::auditSales(db(), "XS2603080099", ctx); }),
            "单据XS2603080099不存在或尚未审核，不能记账！");
}

TEST_F(SalesPosting, TheTillsSaleAndReturnPostTheSameWayMarkedAsTheTills) {
  // The member starts with 100 of stored value and with points, visits and spending at 0, so the
  // figures below are the sale's own.
  db::insertRow(db(), "qmx_hyxx",
                {{"hy_sn", "M1"}, {"hy_bh", "M1"}, {"hl_sn", "100001"}, {"hh_sn", "100001"}, {"hy_jf", 0}, {"hy_zjf", 0},
                 {"hy_zhje", 100}, {"hy_ye", 0}, {"hy_zje", 0}, {"hy_cs", 0}, {"hy_sj", 1}, {"hy_sr", ""}});
  ctx.settings.points.yuanPerPoint = 10;
  // 48 due, 0.5 rounded off, 20 of it from the stored value.
  payTill(tillSale("XS2603080001", {{"G1", 4, 12, 5, {{"01", "M", 4}}}}, 47.5, "M1", 20));

  // Two rows: the G1 line and the rounding-off line on the placeholder goods.
  EXPECT_EQ(count("SELECT count(*) FROM qmx_goodslist WHERE gl_djh='XS2603080001' AND gl_fdmc='99'"), 2);
  EXPECT_DOUBLE_EQ(number("SELECT ls_zje FROM qmx_lsxssp WHERE gl_djh='XS2603080001' AND g_sn='00000000'"), -0.5);
  // The 27.5 in cash and the 20 from the card together.
  EXPECT_DOUBLE_EQ(number("SELECT xj_je FROM qmx_xjyh WHERE gl_djh='XS2603080001'"), 47.5);
  EXPECT_EQ(text("SELECT xj_kmmc FROM qmx_xjyh WHERE gl_djh='XS2603080001'"), "现金");
  EXPECT_DOUBLE_EQ(customerBalance(), 0);
  EXPECT_DOUBLE_EQ(stock().current, 6);
  EXPECT_DOUBLE_EQ(cell("G1", "M"), 2);
  auto member = db().query("SELECT hy_jf, hy_cs, hy_zje, hy_zhje FROM qmx_hyxx WHERE hy_sn='M1'");
  // 47.5 at 10 yuan per point gives 4, the fraction dropped.
  EXPECT_DOUBLE_EQ(member.number(0, "hy_jf"), 4);
  EXPECT_DOUBLE_EQ(member.number(0, "hy_cs"), 1);
  // The member spent what the till received.
  EXPECT_DOUBLE_EQ(member.number(0, "hy_zje"), 47.5);
  EXPECT_DOUBLE_EQ(member.number(0, "hy_zhje"), 80);
  testsupport::expectLedgersAgree(db());

  // One piece back through the till's return, 12 refunded onto the card.
  // The piece takes its quarter of the 0.5 rounded off back as an amount
  // line of its own (11.875 refunded as 12): two rows, both the till's.
  const QString xt = tillReturn("XS2603080001", "G1", QDateTime(QDate(2026, 3, 8), QTime(11, 0)), 12);
  EXPECT_EQ(count("SELECT count(*) FROM qmx_goodslist WHERE gl_djh=? AND gl_fdmc='99'", {xt}), 2);
  // The whole refund is posted as money out, although it goes onto the card and not into the
  // customer's hand.
  EXPECT_DOUBLE_EQ(number("SELECT xj_je FROM qmx_xjyh WHERE gl_djh=?", {xt}), -12);
  EXPECT_DOUBLE_EQ(customerBalance(), 0);
  EXPECT_DOUBLE_EQ(stock().current, 7);
  EXPECT_DOUBLE_EQ(cell("G1", "M"), 3);
  member = db().query("SELECT hy_jf, hy_cs, hy_zje, hy_zhje FROM qmx_hyxx WHERE hy_sn='M1'");
  // Spending falls to 47.5 - 12 = 35.5, the points from 4 to 3, and the visit is taken back; the
  // card goes from 80 to 92.
  EXPECT_DOUBLE_EQ(member.number(0, "hy_jf"), 3);
  EXPECT_DOUBLE_EQ(member.number(0, "hy_cs"), 0);
  EXPECT_DOUBLE_EQ(member.number(0, "hy_zje"), 35.5);
  EXPECT_DOUBLE_EQ(member.number(0, "hy_zhje"), 92);
  testsupport::expectLedgersAgree(db());
}

}  // namespace
