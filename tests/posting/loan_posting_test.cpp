// Loans, their returns and their sales: what each posts, what each cancel
// takes back, and the orders in which a settled line refuses to move twice.
#include <gtest/gtest.h>

#include "core/state/state.h"
#include "tests/posting/loan_fixture.h"
#include "tests/support/fixture.h"

namespace {

// Each test starts with 10 of G1 in stock at cost 5 (M 6, L 4) and negative stock refused. The
// context audits as 审核员 on 2026-03-10, which is where the check dates and the HH260310 numbers
// below come from.
class LoanPosting : public LoanTest {};

// Two lines take different paths: G1 has stock and cells, G2 has neither. G2 still audits, down to
// -3, although negative stock is switched off; the refusal in the next test is about a line with
// cells.
TEST_F(LoanPosting, AnAuditTakesTheLentGoodsOutAtTheLinePriceAndWritesNoMoney) {
  shirt("G2");  // no stock row anywhere, no cells
  loan("JH26030810001", {{"G1", 3, 12.5, 0, {{"01", "M", 3}}}, {"G2", 3, 7, 0, {}}});
  // Counted after the loan is written, so that only lines logged by the audit itself would make a
  // difference.
  const int logs = count("SELECT count(*) FROM qmx_log");
  ASSERT_TRUE(auditLoan("JH26030810001"));

  const auto row = db().query("SELECT gl_sl, gl_zje, gl_dj, gl_kdrq, gl_chkrq, gl_checker, gl_fdmc, ghs_sn, u_name "
                              "FROM qmx_goodslist WHERE gl_djh='JH26030810001' AND g_sn='G1'");
  ASSERT_EQ(row.size(), 1);
  EXPECT_EQ(row.number(0, "gl_sl"), 3);
  // 3 pieces at the loan price 12.5, not at the cost of 5.
  EXPECT_EQ(row.number(0, "gl_zje"), 37.5);
  EXPECT_EQ(row.number(0, "gl_dj"), 12.5);
  EXPECT_EQ(row.text(0, "gl_kdrq"), "2026-03-08") << "the loan's date, not the audit's";
  EXPECT_EQ(row.text(0, "gl_chkrq"), "2026-03-10");
  EXPECT_EQ(row.text(0, "gl_checker"), "审核员");
  EXPECT_EQ(row.text(0, "gl_fdmc"), "jh");
  EXPECT_EQ(row.text(0, "ghs_sn"), "100001");

  const Stock g1 = stock("G1");
  EXPECT_EQ(g1.current, 7);
  EXPECT_EQ(g1.book, 7);
  EXPECT_EQ(g1.sold, 0) << "a loan is no sale";
  EXPECT_EQ(g1.goodsTotal, 7);
  // Only the lent size moves: M goes from 6 to 3 and L keeps its 4.
  EXPECT_EQ(cell("G1", "M"), 3);
  EXPECT_EQ(cell("G1", "L"), 4);
  const Stock g2 = stock("G2");
  EXPECT_EQ(g2.current, -3);
  EXPECT_EQ(g2.book, -3);
  EXPECT_EQ(g2.cost, 7) << "a new stock row at the loan price";
  // The month total covers the whole warehouse: 10 received, less 3 of G1 and 3 of G2.
  EXPECT_EQ(monthQty(), 4);
  EXPECT_EQ(text("SELECT jh_status || jh_checker || jh_chkrq FROM qmx_khjh WHERE gl_djh='JH26030810001'"),
            "1审核员2026-03-10");
  // A loan must leave no trace in the tables for money and invoices, since nothing is owed until a
  // lent line is sold.
  for (const char* table : {"qmx_xjyh", "qmx_ysyfk", "qmx_fpdjb", "qmx_yyfy"})
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM %1 WHERE gl_djh='JH26030810001'").arg(table)), 0) << table;
  EXPECT_EQ(count("SELECT count(*) FROM qmx_log"), logs) << "the audit writes no log line";
  testsupport::expectLedgersAgree(db());

  // Audited already: nothing moves again.
  EXPECT_FALSE(auditLoan("JH26030810001"));
  // A second audit taking the 3 pieces again would leave 4 here.
  EXPECT_EQ(stock("G1").current, 7);
}

// 7 M are asked for where the cell holds 6, while the goods as a whole have 10. The cell decides,
// not the total.
TEST_F(LoanPosting, ACellShortOfStockRefusesTheWholeAudit) {
  loan("JH26030810001", {{"G1", 7, 5, 0, {{"01", "M", 7}}}});
  const QString refusal = testsupport::userErrorText([&] { auditLoan("JH26030810001"); });
  EXPECT_TRUE(refusal.contains("借货")) << refusal.toStdString();
  // The refusal must leave no half-done audit: the loan stays pending, no ledger row exists and
  // the stock is untouched.
  EXPECT_EQ(text("SELECT jh_status FROM qmx_khjh WHERE gl_djh='JH26030810001'"), "0");
  EXPECT_EQ(count("SELECT count(*) FROM qmx_goodslist WHERE gl_djh='JH26030810001'"), 0);
  EXPECT_EQ(stock("G1").current, 10);
}

TEST_F(LoanPosting, AnotherOperatorsLoanUnderTheSameNumberMovesToANumberOfItsOwn) {
  loan("JH26030810001", {{"G1", 1, 5, 0, {{"01", "M", 1}}}}, "2026-03-08", "小王");
  loan("JH26030810001", {{"G1", 2, 5, 0, {{"01", "L", 2}}}}, "2026-03-08", "小李");
  // The number alone is ambiguous here, so the operator's name picks which of the two loans is
  // audited.
  ASSERT_TRUE(posting::checkLoan(db(), "JH26030810001", ctx, "小王"));
  EXPECT_EQ(count("SELECT count(*) FROM qmx_khjh WHERE gl_djh='JH26030810001'"), 1);
  EXPECT_EQ(text("SELECT a_name || ':' || jh_status FROM qmx_khjh WHERE gl_djh='JH26030810001'"), "小王:1");
  // The other loan takes the next number and stays pending. Its lines and cells have to move with
  // the header, or they would be counted as part of the audited loan.
  EXPECT_EQ(text("SELECT gl_djh || ':' || jh_status FROM qmx_khjh WHERE a_name='小李'"), "JH26030810002:0");
  EXPECT_EQ(count("SELECT count(*) FROM qmx_khjhsp WHERE gl_djh='JH26030810002' AND a_name='小李'"), 1);
  EXPECT_EQ(count("SELECT count(*) FROM qmx_khjhspmx WHERE gl_djh='JH26030810002' AND a_name='小李'"), 1);
  // 10 less the one M of 小王. Had the 2 L of 小李 gone out too, 7 would be left.
  EXPECT_EQ(stock("G1").current, 9) << "only the audited loan's line left the warehouse";
}

// The loan price is 4 and the cost 5, so the two can be told apart: the return must be valued at 3
// x 5 = 15, not 12.
TEST_F(LoanPosting, AReturnBringsTheWholeLineBackAtTheCostOfItsDay) {
  const qint64 line = loan("JH26030810001", {{"G1", 3, 4, 0, {{"01", "M", 3}}}})[0];
  ASSERT_TRUE(auditLoan("JH26030810001"));
  const QString hh = giveBack(line);
  EXPECT_EQ(hh, "HH26031010001");

  // A return is a document of its own in the loan tables, audited as soon as it is written.
  const auto h = db().query("SELECT * FROM qmx_khjh WHERE gl_djh=?", {hh});
  ASSERT_EQ(h.size(), 1);
  EXPECT_EQ(h.text(0, "jh_status"), "1");
  EXPECT_EQ(h.text(0, "jh_rq"), "2026-03-10");
  EXPECT_EQ(h.text(0, "ck_sn"), "100001");
  const auto l = db().query("SELECT * FROM qmx_khjhsp WHERE gl_djh=?", {hh});
  ASSERT_EQ(l.size(), 1);
  EXPECT_EQ(l.text(0, "jh_flag"), "还货");
  // A return line carries its quantity in jh_hhsl and leaves jh_sl at 0, and gl_djh2 names the
  // loan it settles.
  EXPECT_EQ(l.number(0, "jh_hhsl"), 3);
  EXPECT_EQ(l.number(0, "jh_sl"), 0);
  EXPECT_EQ(l.text(0, "gl_djh2"), "JH26030810001");
  EXPECT_EQ(l.number(0, "jh_dj"), 5) << "the cost on the return date, not the loan price";
  EXPECT_EQ(l.number(0, "jh_zje"), 15);
  // The same column on the loan's own line counts what has come back. At 3 of 3 the line is
  // settled, and the refusals at the end of this test follow from that.
  EXPECT_EQ(lineValue(line, "jh_hhsl"), 3);
  // id2 holds the id of the loan line, which ties the ledger row to the exact line and not just to
  // the loan.
  EXPECT_EQ(text("SELECT gl_fdmc || ':' || id2 FROM qmx_goodslist WHERE gl_djh=?", {hh}),
            "hh:" + QString::number(line));
  EXPECT_EQ(number("SELECT gl_sl FROM qmx_goodslist WHERE gl_djh=?", {hh}), 3);
  EXPECT_EQ(stock("G1").current, 10);
  EXPECT_EQ(cell("G1", "M"), 6);
  EXPECT_EQ(lastLog(), "增加还货单HH26031010001，共1种商品");
  testsupport::expectLedgersAgree(db());

  // Settled: neither a second return nor a sale of it.
  EXPECT_EQ(testsupport::userErrorText([&] { giveBack(line); }), "还货数量不能大于借货数量！");
  EXPECT_EQ(testsupport::userErrorText([&] { sell(line, 50, 0, 1); }), "该商品已经还货结束，不能销售！");
  // The refused second return must not leave a header behind.
  EXPECT_EQ(count("SELECT count(*) FROM qmx_khjh WHERE gl_djh LIKE 'HH%'"), 1);
}

// One call writes two documents: an HH that brings the lent goods back, and an XS that sells them.
// The HH takes its number from the context's day, the XS from the date given for the sale, so the
// two differ here.
TEST_F(LoanPosting, ASaleOfALentLineReturnsItAtTheLoanPriceAndSellsIt) {
  const qint64 line = loan("JH26030810001", {{"G1", 2, 5, 0, {{"01", "M", 2}}}})[0];
  ASSERT_TRUE(auditLoan("JH26030810001"));
  // Taken after the loan's audit: 8 in stock and 4 M. The conversion has to end at these same
  // numbers, because its return and its sale cancel out.
  const Stock lent = stock("G1");
  const double cellsLent = cell("G1", "M");

  const posting::LoanSaleNumbers n = sell(line, 50, 0, 1, "2026-03-09");
  EXPECT_EQ(n.hhNo, "HH26031010001") << "today's number";
  EXPECT_EQ(n.xsNo, "XS26030910001") << "the sale's date";

  const auto s = db().query("SELECT * FROM qmx_lsxsd WHERE gl_djh=?", {n.xsNo});
  ASSERT_EQ(s.size(), 1);
  // 2 pieces at 50 with nothing paid, so the full 100 is due and shows up again as k_yfje in
  // qmx_ysyfk below.
  EXPECT_EQ(s.number(0, "ls_yfje"), 100);
  EXPECT_EQ(s.number(0, "ls_sfje"), 0);
  EXPECT_EQ(s.text(0, "ls_status"), "1");
  EXPECT_EQ(s.text(0, "ls_xsrq"), "2026-03-09");
  EXPECT_EQ(s.text(0, "gl_djh2"), "JH26030810001");
  EXPECT_TRUE(s.text(0, "ls_note").endsWith("销售：借货转销售"));
  const auto sl = db().query("SELECT * FROM qmx_lsxssp WHERE gl_djh=?", {n.xsNo});
  ASSERT_EQ(sl.size(), 1);
  // The sale's cost is 5 a piece, so 2 pieces cost 10.
  EXPECT_EQ(sl.number(0, "ls_cbj"), 5);
  EXPECT_EQ(sl.number(0, "ls_zcb"), 10);
  EXPECT_EQ(sl.number(0, "ls_cksl"), 2);
  EXPECT_EQ(count("SELECT count(*) FROM qmx_lsxsspmx WHERE gl_djh=? AND cm_sn='M' AND t_sl=2", {n.xsNo}), 1);
  // A sold line is counted in jh_xssl, not in jh_hhsl, both on the loan's line and on the HH line,
  // whose flag is 销售 instead of 还货.
  EXPECT_EQ(lineValue(line, "jh_xssl"), 2);
  EXPECT_EQ(text("SELECT jh_flag FROM qmx_khjhsp WHERE gl_djh=?", {n.hhNo}), "销售");
  EXPECT_EQ(number("SELECT jh_xssl FROM qmx_khjhsp WHERE gl_djh=?", {n.hhNo}), 2);
  // The ledger row of the HH names the sale it belongs to. It is marked xs, where a plain return
  // is marked hh.
  EXPECT_EQ(text("SELECT gl_fdmc || ':' || gl_djh2 FROM qmx_goodslist WHERE gl_djh=?", {n.hhNo}), "xs:" + n.xsNo);
  EXPECT_EQ(number("SELECT gl_dj FROM qmx_goodslist WHERE gl_djh=?", {n.hhNo}), 5) << "at the loan price";
  EXPECT_EQ(stock("G1").current, lent.current) << "back in and out again";
  EXPECT_EQ(cell("G1", "M"), cellsLent);
  EXPECT_EQ(count("SELECT count(*) FROM qmx_ysyfk WHERE gl_djh=? AND k_yfje=100", {n.xsNo}), 1);
  testsupport::expectLedgersAgree(db());

  // A sale settles the line just as a return does, so both ways of settling it are refused from
  // now on.
  EXPECT_EQ(testsupport::userErrorText([&] { sell(line, 50, 0, 1); }), "该商品已经还货结束，不能销售！");
  EXPECT_EQ(testsupport::userErrorText([&] { giveBack(line); }), "还货数量不能大于借货数量！");
}

// Mode 0 takes the amount paid as the amount due: 2 x 50 would be 100, but 80 was paid, so the
// header says 80 and the lines must add up to 80 as well. The sum is compared with a tolerance
// because it adds up fractional amounts.
TEST_F(LoanPosting, ASaleSettledByWhatWasPaidBalancesItsLines) {
  const qint64 line = loan("JH26030810001", {{"G1", 2, 5, 0, {{"01", "M", 2}}}})[0];
  ASSERT_TRUE(auditLoan("JH26030810001"));
  const posting::LoanSaleNumbers n = sell(line, 50, 80, 0);
  EXPECT_EQ(number("SELECT ls_yfje FROM qmx_lsxsd WHERE gl_djh=?", {n.xsNo}), 80);
  EXPECT_NEAR(number("SELECT sum(ls_zje) FROM qmx_lsxssp WHERE gl_djh=?", {n.xsNo}), 80, 1e-6);
  testsupport::expectLedgersAgree(db());
}

TEST_F(LoanPosting, TheConversionChecksWhatItIsGiven) {
  const qint64 line = loan("JH26030810001", {{"G1", 2, 5, 0, {{"01", "M", 2}}}})[0];
  ASSERT_TRUE(auditLoan("JH26030810001"));
  // Called directly because sell() fills in 100001 as the handler, and this case needs that field
  // empty.
  EXPECT_EQ(testsupport::userErrorText([&] {
              posting::sellLoanLine(db(), {line, "2026-03-09", "", "", 50, 0, 1, "现金", 0}, ctx);
            }),
            "请选择经办人！");
  EXPECT_EQ(testsupport::userErrorText([&] { sell(line, -1, 0, 1); }), "销售单价不能小于0，重新输入！");
  // Neither refused sale may have counted anything on the loan's line, which stays open.
  EXPECT_EQ(lineValue(line, "jh_xssl"), 0);
}

// Cancelling runs backwards through the chain: a sale before its HH, and whatever settled a line
// before the loan itself. The first two attempts break that order, and each refusal names the
// document to cancel first.
TEST_F(LoanPosting, CancelsGoBackInTheirOrder) {
  const auto lines = loan("JH26030810001", {{"G1", 3, 5, 0, {{"01", "M", 3}}}, {"G1", 2, 5, 0, {{"01", "L", 2}}}});
  ASSERT_TRUE(auditLoan("JH26030810001"));
  // The lines are settled in different ways, one returned and one sold, so that the loan has both
  // kinds of document to wait for.
  const QString hh = giveBack(lines[0]);
  const posting::LoanSaleNumbers n = sell(lines[1], 50, 0, 1);

  // The loan waits for what settles its lines.
  EXPECT_EQ(testsupport::userErrorText([&] { cancelAny("JH26030810001"); }),
            "借货单JH26030810001的商品已由单据" + hh +
                "还货或转为销售，\r\n\r\n请先取消审核该单据，然后再取消审核借货单！");
  // The sold line's HH waits for its sale.
  EXPECT_EQ(testsupport::userErrorText([&] { cancelAny(n.hhNo); }),
            "还货单" + n.hhNo + "的商品已转为销售单" + n.xsNo +
                "，\r\n\r\n请先取消审核该销售单，然后再取消审核还货单！");

  // Cancelling a return removes the document with its lines, cells and ledger rows, and puts the
  // loan line's count back to 0. The 3 M are out on loan again, which leaves 3 in the cell.
  cancelAny(hh);
  EXPECT_EQ(lineValue(lines[0], "jh_hhsl"), 0);
  EXPECT_EQ(count("SELECT count(*) FROM qmx_khjhsp WHERE gl_djh=?", {hh}), 0);
  EXPECT_EQ(count("SELECT count(*) FROM qmx_khjhspmx WHERE gl_djh=?", {hh}), 0);
  EXPECT_EQ(count("SELECT count(*) FROM qmx_khjh WHERE gl_djh=?", {hh}), 0);
  EXPECT_EQ(count("SELECT count(*) FROM qmx_goodslist WHERE gl_djh=?", {hh}), 0);
  EXPECT_EQ(cell("G1", "M"), 3);
  testsupport::expectLedgersAgree(db());

  // The sale goes first; with the two calls swapped, the HH would be refused as above.
  cancelAny(n.xsNo);
  cancelAny(n.hhNo);
  EXPECT_EQ(lineValue(lines[1], "jh_xssl"), 0) << "the line is open again";
  testsupport::expectLedgersAgree(db());

  // Both lines are open now, so the loan can be cancelled. Unlike a return it stays as a pending
  // document, with its checker and check date emptied.
  cancelAny("JH26030810001");
  EXPECT_EQ(text("SELECT jh_status || '|' || jh_checker || '|' || jh_chkrq FROM qmx_khjh WHERE gl_djh='JH26030810001'"),
            "0||");
  // Stock, cells and the month total are back at what the shop held before the loan.
  EXPECT_EQ(stock("G1").current, 10);
  EXPECT_EQ(stock("G1").book, 10);
  EXPECT_EQ(stock("G1").sold, 0);
  EXPECT_EQ(cell("G1", "M"), 6);
  EXPECT_EQ(cell("G1", "L"), 4);
  EXPECT_EQ(monthQty(), 10);
  EXPECT_EQ(count("SELECT count(*) FROM qmx_goodslist WHERE gl_djh='JH26030810001'"), 0);
  testsupport::expectLedgersAgree(db());

  // Pending again, it audits as before.
  ASSERT_TRUE(auditLoan("JH26030810001"));
  // 10 less the 3 M and 2 L of the loan, taken out once more.
  EXPECT_EQ(stock("G1").current, 5);
}

// The routines the loan query calls: the right of daily work 4, and any
// holder of it cancels whoever audited.
TEST_F(LoanPosting, TheQueryCancelsNeedTheLoanRightAndNothingElse) {
  // The rights are a string of 20 flags. The first role has all of them, the second only the first
  // three, so the fourth, which these cancels ask for, is the first one it lacks.
  db().exec("INSERT INTO qmx_role (r_sn, rcgl) VALUES ('200001', ?), ('200002', ?)",
            {QString(20, '1'), QString(3, '1') + QString(17, '0')});
  db().exec("INSERT INTO qmx_admin (a_sn, a_name, r_sn) VALUES ('200001', '甲', '200001'), ('200002', '乙', '200002')");
  const auto lines = loan("JH26030810001", {{"G1", 3, 5, 0, {{"01", "M", 3}}}});
  ASSERT_TRUE(auditLoan("JH26030810001"));
  const QString hh = giveBack(lines[0]);
  // The routines return nothing and report through the global state::cancelResult. It is cleared
  // before each run so that an ok from an earlier one can't count, and the Yes is queued in
  // advance for the question the cancel asks.
  const auto run = [&](const QString& name, const QString& role, void (*routine)(const QString&), const QString& no) {
    state::curOperatorName = name;
    state::curOperatorSn = role;
    state::curRoleSn = role;
    state::cancelResult.clear();
    messages->clear();
    messages->answer(msg::Answer::Yes);
    routine(no);
    return state::cancelResult == "ok";
  };

  // 乙 is turned away from both cancels. The loan still has a returned line at this point, yet the
  // message is about the right, so that check comes first.
  EXPECT_FALSE(run("乙", "200002", posting::cancelAuditLoanReturn, hh));
  EXPECT_EQ(messages->last(), "您没有取消审核客户还货单的权限！");
  EXPECT_FALSE(run("乙", "200002", posting::cancelAuditLoan, "JH26030810001"));
  EXPECT_EQ(messages->last(), "您没有取消审核客户借货单的权限！");
  // 6 less 3 lent plus 3 returned: the return still stands.
  EXPECT_EQ(cell("G1", "M"), 6) << "nothing moved";

  EXPECT_TRUE(run("甲", "200001", posting::cancelAuditLoanReturn, hh)) << messages->texts().join("/").toStdString();
  // The question is the only message shown, so a cancel that succeeds reports nothing further.
  EXPECT_EQ(messages->texts(), QStringList{posting::cancelQuestion(hh)});
  // Works only after the return above is gone, since the loan waits for it.
  EXPECT_TRUE(run("甲", "200001", posting::cancelAuditLoan, "JH26030810001"));
  EXPECT_EQ(lastLog(), "取消审核客户借货单JH26030810001");
  EXPECT_EQ(cell("G1", "M"), 6);
  EXPECT_EQ(stock("G1").current, 10);
  // The login is global and outlives the test, so it is reset here to keep 甲 from being the
  // operator in the tests that follow.
  state::resetLogin();
  testsupport::expectLedgersAgree(db());
}

}  // namespace
