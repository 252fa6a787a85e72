// Till returns: the refund rounded up in the customer's favour, never more
// taken back than was sold, refunds from what the lines were paid, the
// return posted as a back-office customer return with the till's marks,
// the member's side and the back office's cancel putting everything back.
#include <gtest/gtest.h>

#include "core/db/statement.h"
#include "core/state/settings.h"
#include "platform/base/usererror.h"
#include "posting/store/documentstore.h"
#include "tests/support/ledger_check.h"
#include "tests/till_returns/returnfixture.h"

namespace {

using till::parseMicros;

// Pins the refund rule with pairs of line total and kept decimals: whatever lies past the last
// kept decimal lifts the refund by one unit of it, and an exact total stays as it is. 99.30 at no
// decimals becomes 100.00 while 99.00 stays 99.00, and even 0.001 becomes 1.00. An empty total
// counts as zero.
TEST(TillReturnRounding, TheRefundIsRoundedUpToThePaymentDecimals) {
  struct Case {
    const char* total;
    const char* decimals;
    const char* refund;
  } cases[] = {
      {"99.30", "0", "100.00"}, {"99.00", "0", "99.00"},  {"12.34", "1", "12.40"}, {"12.30", "1", "12.30"},
      {"12.345", "2", "12.35"}, {"12.34", "2", "12.34"},  {"0.001", "0", "1.00"},  {"", "2", "0.00"},
      // One unit of the last kept decimal, not a cent, past two decimals.
      {"12.3451", "3", "12.35"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.total) + " / " + c.decimals);
    EXPECT_EQ(till::microsText(till::refundDue(parseMicros(c.total), c.decimals)), c.refund);
  }
  // The table can show this refund only as 12.35, because the text form has two decimals.
  // Comparing the micros proves that the third decimal went from 5 to 6 and that the result was
  // not rounded up to a whole cent.
  EXPECT_EQ(till::refundDue(parseMicros("12.3451"), "3"), parseMicros("12.346"));
  // A sum of binary doubles (0.1 + 0.2) is no cent above the lines.
  EXPECT_EQ(till::refundDue(till::toMicros(0.1 + 0.2), "1"), parseMicros("0.3"));
}

// checkRefund answers with an empty text when the tenders may be saved and with the message for
// the cashier otherwise. A freshly opened refund passes as it stands, because opening it already
// covers the whole amount due.
TEST(TillReturnRounding, TheRefundDialogRefusesNegativeAndShortTenders) {
  till::Refund r = till::Refund::open(parseMicros("50"), false);
  EXPECT_EQ(till::checkRefund(r), "");
  // -10 and 60 add up to exactly the 50 due, so a check of the sum alone would let this through.
  // The sign of each tender has to be tested by itself.
  r.tenders[till::BankCard] = parseMicros("-10");
  r.tenders[till::Cash] = parseMicros("60");
  EXPECT_EQ(till::checkRefund(r), "付款金额不能为负数，不能保存！");
  r.tenders[till::BankCard] = 0;
  r.tenders[till::Cash] = parseMicros("49.99");
  EXPECT_EQ(till::checkRefund(r), "付款金额不足，不能保存！");
  // No stored value without a member, and never above R with one.
  r.tenders[till::StoredValue] = parseMicros("20");
  // The refund was opened with false for the member, so the cap is zero and the 20 typed
  // disappears instead of being reduced to the 50 due.
  r.capStoredValue();
  EXPECT_EQ(r.tenders[till::StoredValue], 0);
  // With a member the cap is the refund itself: 80 typed against 50 due comes back as 50.
  till::Refund m = till::Refund::open(parseMicros("50"), true);
  m.tenders[till::Cash] = 0;
  m.tenders[till::StoredValue] = parseMicros("80");
  m.capStoredValue();
  EXPECT_EQ(till::microsText(m.tenders[till::StoredValue]), "50.00");
}

class TillReturn : public ReturnTest {};

// Returns one sale in two steps and checks that the parts add up to it. Each load counts the
// returns already confirmed, so the quantity on offer shrinks from 3 to 1 and then to a refusal.
// Stock ends at the fixture's 10 again, 3 having left and 2 plus 1 having come back.
TEST_F(TillReturn, ASaleOfThreeReturnedAsTwoThenTwoIsCappedAtOneAndAddsUpToTheSale) {
  const QString sale = paidSale("XS26121710001", {{"G1", 3, 33.33}}, "99.99");
  till::LoadedSale first = load(sale);
  EXPECT_EQ(number("select th_sl from qmx_xsthsp where gl_djh=?", {first.returnNo}), 3);
  till::setReturnQuantity(db(), "li", lineOf(first.returnNo, "G1"), "2");
  const QString xt1 = confirm(first);
  // Returns are stored with negative amounts: two of the three pieces give 2 x 33.33, kept as
  // -66.66.
  EXPECT_EQ(number("select pos_sfje from qmx_posxsd where gl_djh=?", {xt1}), -66.66);

  // The first return is confirmed by now, so the same sale loads under a new number with 3 - 2 = 1
  // piece on the line. The quantity sold stays 3 beside it.
  till::LoadedSale second = load(sale);
  EXPECT_NE(second.returnNo, xt1);
  const qint64 line = lineOf(second.returnNo, "G1");
  EXPECT_EQ(number("select th_sl from qmx_xsthsp where id=?", {line}), 1);
  EXPECT_EQ(number("select th_zhje from qmx_xsthsp where id=?", {line}), 3);  // 销售数量
  try {
    // Two is below the 3 sold but above the 1 left, so this fails only if the limit takes earlier
    // returns into account. The refused call must leave the line at 1, which is what the
    // confirmation below then posts.
    till::setReturnQuantity(db(), "li", line, "2");
    ADD_FAILURE() << "a quantity above what is left";
  } catch (const UserError& e) {
    EXPECT_EQ(e.text(), "退货数量不能大于销售数量！");
  }
  const QString xt2 = confirm(second);
  // The last of the line refunds the rest of what it was paid.
  EXPECT_NEAR(number("select sum(pos_sfje) from qmx_posxsd where gl_djh in (?,?)", {xt1, xt2}), -99.99, 1e-9);
  EXPECT_EQ(stockOf("G1"), 10);
  try {
    // Nothing is left on any line, so loading itself refuses the sale and no empty return can be
    // started from it.
    load(sale);
    ADD_FAILURE() << "a sale returned whole";
  } catch (const UserError& e) {
    EXPECT_EQ(e.text(), "该销售单的商品已全部退货！");
  }
  testsupport::expectLedgersAgree(db());
}

// ck_asn holds a comma-separated list, and the cashier's number must equal one whole item of it. A
// plain substring search would pass the ordinary cases and still show a cashier the sales of
// warehouses bound to somebody else.
TEST_F(TillReturn, ABoundCashiersPickerListsOnlyWarehousesNamingHimAsAWholeItem) {
  paidSale("XS26121710001", {{"G1", 1, 40}}, "40");
  struct Case {
    const char* list;
    int sales;
  };
  // 110 contains 10 but is another number, and 1,0 would only match if the commas were dropped. A
  // trailing comma, as in the third case, must not hide the item before it.
  for (const Case& c : {Case{"110", 0}, Case{"110,10", 1}, Case{"10,", 1}, Case{"1,0", 0}}) {
    db().exec("UPDATE qmx_ckxx SET ck_asn=?", {QString::fromLatin1(c.list)});
    EXPECT_EQ(till::returnableSales(db(), "2026-12-17", "2026-12-17", "", "10").size(), c.sales) << c.list;
  }
}

// The refund of part of a line is its paid amount times the share returned: 100 for two pieces
// gives 50 for one, although the list price is 60. Refunding by price would hand back more than
// the customer paid.
TEST_F(TillReturn, ALineRefundsItsShareOfWhatItWasPaidNotItsListPrice) {
  // A whole-sale discount lowered the line from 2 x 60 to 100.
  const QString sale = paidSale("XS26121710001", {{"G1", 2, 60, 100}}, "100");
  till::LoadedSale l = load(sale);
  till::setReturnQuantity(db(), "li", lineOf(l.returnNo, "G1"), "1");
  EXPECT_EQ(till::microsText(till::returnTotal(db(), "li", l.returnNo)), "50.00");
  try {
    // Zero is refused with a message of its own, apart from the one for too many pieces.
    till::setReturnQuantity(db(), "li", lineOf(l.returnNo, "G1"), "0");
    ADD_FAILURE();
  } catch (const UserError& e) {
    EXPECT_EQ(e.text(), "数量必须大于0！");
  }
}

// Follows one whole return through the tables it touches: the return head, the till sale with
// negative amounts, cells, stock, cash book, settlement and goods ledger, and the log. The
// expected rows are joined with slashes in the order of the selected columns.
TEST_F(TillReturn, AReturnIsPostedLikeABackOfficeCustomerReturnAndMarkedForTheTill) {
  // Paid 100 of 100.45: the waived 0.45 stands as the amount-only line.
  workingSale("XS26121710001", {{"G1", 1, 60}, {"G2", 1, 40.45}});
  till::Payment p = payment("XS26121710001", "100.45");
  p.s.rounding = parseMicros("0.45");
  p.s.applyRounding();
  pay(p);
  // Taken after the sale and before the return. The return owes and pays the same -100, so the
  // customer's balance must come out where it stands here.
  const double balanceBefore = number("select kh_lwje from qmx_khxx where kh_sn=?",
                                      {text("select kh_sn from qmx_posxsd where gl_djh='XS26121710001'")});
  till::LoadedSale l = load("XS26121710001");
  EXPECT_EQ(l.sale.warehouseSn, kWarehouse);
  // The grid lists the goods, the refund counts the amount-only line too.
  EXPECT_EQ(till::returnRows(db(), "li", l.returnNo).size(), 2);
  // The goods alone make 60 + 40.45 = 100.45. Taking off the waived 0.45 leaves the 100.00 that
  // was really paid, so the total differs from the sum of the two rows in the grid.
  EXPECT_EQ(till::microsText(till::returnTotal(db(), "li", l.returnNo)), "100.00");
  const QString xt = confirm(l, {{till::Cash, "60"}, {till::WeChat, "40"}});

  EXPECT_EQ(row("select th_status, th_checker, gl_djh2, th_sfje from qmx_xsthd where gl_djh=?", {xt}),
            "1/li/XS26121710001/-100");
  EXPECT_EQ(row("select pos_sfje, pos_xj, pos_wxje, pos_zlje from qmx_posxsd where gl_djh=?", {xt}),
            "-100/-60/-40/0");
  // One piece of each of the two goods comes back, so the sum is -2; the amount-only line must not
  // add a quantity.
  EXPECT_EQ(number("select sum(pos_sl) from qmx_posxssp where gl_djh=?", {xt}), -2);
  // Joining on tid counts only cells that point at a posted line of this sale. Cells still
  // carrying the id of a working line would drop out of the count.
  EXPECT_EQ(count("select count(*) from qmx_posxsspmx m join qmx_posxssp p on p.id=m.tid where m.gl_djh=?", {xt}), 2);
  EXPECT_EQ(stockOf("G1"), 10);
  EXPECT_EQ(stockOf("G2"), 10);
  // The cash book gets the full -100 under the cash account, although 40 of it went back by
  // WeChat.
  EXPECT_EQ(row("select xj_dlx, xj_kmmc, xj_je from qmx_xjyh where gl_djh=?", {xt}),
            "顾客退货/现金/-100");
  EXPECT_EQ(row("select k_djlx, k_yfje, k_sfje from qmx_ysyfk where gl_djh=?", {xt}),
            "XT/-100/-100");
  EXPECT_EQ(number("select kh_lwje from qmx_khxx where kh_sn=?", {l.sale.customerSn}), balanceBefore);
  EXPECT_EQ(count("select count(*) from qmx_goodslist where gl_djh=? and gl_flag='xt' and gl_sl<0", {xt}), 2);
  // coalesce turns a missing gl_fdmc into an empty text, so a row without the mark is counted as
  // wrong too instead of slipping past the comparison with null.
  EXPECT_EQ(count("select count(*) from qmx_goodslist where gl_djh=? and coalesce(gl_fdmc,'')<>'99'", {xt}), 0);
  EXPECT_EQ(count("select count(*) from qmx_log where log_note like '%授权柜长：zhao%'"), 1);
  testsupport::expectLedgersAgree(db());
}

// The 80 sale takes 50 from the card and 30 in cash, which empties the balance. The return puts
// the 50 back and brings the member's purchase total to 0, and cancelling the return must lead
// back to the state right after the sale.
TEST_F(TillReturn, TheMembersStoredValueIsRefundedAndTheBackOfficeCancelRestoresEverything) {
  member("M1", "8001", 50);
  paidSale("XS26121710001", {{"G1", 1, 80}}, "80", "8001", "50");  // 50 stored value, 30 cash
  ASSERT_EQ(number("select hy_zhje from qmx_hyxx where hy_sn='M1'"), 0);
  // Reads four member figures as one text, so that a single comparison after the cancel covers
  // them together.
  const auto memberRow = [this] {
    return row("select hy_zhje, hy_zje, hy_cs, hy_jf from qmx_hyxx where hy_sn='M1'");
  };
  const QString afterSale = memberRow();
  till::LoadedSale l = load("XS26121710001");
  EXPECT_EQ(l.sale.memberSn, "M1");
  const QString xt = confirm(l, {{till::StoredValue, "50"}, {till::Cash, "30"}});
  EXPECT_EQ(number("select hy_zhje from qmx_hyxx where hy_sn='M1'"), 50);
  EXPECT_EQ(number("select hy_zje from qmx_hyxx where hy_sn='M1'"), 0);
  EXPECT_EQ(number("select pos_czk from qmx_posxsd where gl_djh=?", {xt}), -50);
  testsupport::expectLedgersAgree(db());

  // The cancel goes through the back office's document store, picked by the XT prefix, and not
  // through till code. Stock ends at 9 because the sale is in force again: 10 - 1 + 1 - 1.
  ASSERT_TRUE(posting::DocumentStore::forPrefix(db(), "XT").cancel(xt, ctx()));
  EXPECT_EQ(memberRow(), afterSale);
  EXPECT_EQ(stockOf("G1"), 9);
  EXPECT_EQ(count("select count(*) from qmx_posxsd where gl_djh=?", {xt}), 0);
  EXPECT_EQ(count("select count(*) from qmx_goodslist where gl_djh=?", {xt}), 0);
  EXPECT_EQ(count("select count(*) from qmx_xjyh where gl_djh=?", {xt}), 0);
  testsupport::expectLedgersAgree(db());
  // The cancelled return no longer counts against the sale.
  EXPECT_EQ(number("select th_sl from qmx_xsthsp where gl_djh=?", {load("XS26121710001").returnNo}), 1);
}

// Tries sales that cannot be returned and then refunds that cannot be saved, checking after each
// refusal that no trace is left which a later attempt or report would pick up.
TEST_F(TillReturn, RefusedSalesAndRefundsWriteNothing) {
  member("M1", "8001", 0);
  monthlyGift("M1");
  paidSale("XS26121710001", {{"G1", 1, 80}}, "80", "8001");
  // Makes sure the sale really used the monthly gift; otherwise the last case below would be
  // refused for no reason or not at all.
  ASSERT_EQ(text("select pos_zftype from qmx_posxsd where gl_djh='XS26121710001'"), "1");
  paidSale("XS26121710002", {{"G2", 1, 50}}, "50");
  db().exec("insert into qmx_posxsd (gl_djh,pos_xsrq,a_name,pos_note,pos_yfje) "
            "values ('XS26121710009','2026-12-17 09:00:00','li','gd',10)");
  struct Case {
    const char* typed;
    const char* refusal;
  } cases[] = {
      {"XS26121710009", "该销售单不存在！"},  // held
      {"XS26121799999", "该销售单不存在！"},
      {"", "该销售单不存在！"},
      {"XS26121710001", "该销售单使用了消费赠送金额，不能退货！"},
  };
  // One return number serves all the refused loads and the good one after them, so lines left
  // behind by a refusal would show up in the counts.
  const QString n = till::startReturn(db(), "li");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    try {
      till::loadSale(db(), "li", n, c.typed);
      ADD_FAILURE() << "loaded";
    } catch (const UserError& e) {
      EXPECT_EQ(e.text(), c.refusal);
    }
    EXPECT_EQ(count("select count(*) from qmx_xsthsp where gl_djh=?", {n}), 0);
  }
  // The characters a number box drops are dropped here too.
  const till::LoadedSale l = till::loadSale(db(), "li", n, " XS26121710002 ");
  // The sale is 50. The first case adds up to it and fails on the sign alone, the second is 1
  // short, and in the third the stored value is worth nothing without a member, which leaves the
  // whole 50 uncovered.
  const struct {
    std::vector<std::pair<till::Tender, QString>> tenders;
    const char* refusal;
  } refunds[] = {
      {{{till::Cash, "60"}, {till::BankCard, "-10"}}, "付款金额不能为负数，不能保存！"},
      {{{till::Cash, "49"}}, "付款金额不足，不能保存！"},
      // No member: a stored-value refund is no refund.
      {{{till::StoredValue, "50"}}, "付款金额不足，不能保存！"},
  };
  for (const auto& r : refunds) {
    SCOPED_TRACE(r.refusal);
    try {
      confirm(l, r.tenders);
      ADD_FAILURE() << "confirmed";
    } catch (const UserError& e) {
      EXPECT_EQ(e.text(), r.refusal);
    }
    EXPECT_EQ(count("select count(*) from qmx_posxsd where gl_djh=?", {l.returnNo}), 0);
    // The refused confirmation keeps the loaded line, so the cashier can correct the tenders and
    // confirm the same return.
    EXPECT_EQ(count("select count(*) from qmx_xsthsp where gl_djh=?", {l.returnNo}), 1);
  }
}

// Covers two ways in which a return and its number come apart: a second sale typed into the same
// return, and a number that somebody else has used by the time of confirming.
TEST_F(TillReturn, ALaterSaleNumberReplacesTheLinesAndAnotherTillsReturnTakesItsNumber) {
  paidSale("XS26121710001", {{"G1", 1, 80}}, "80");
  paidSale("XS26121710002", {{"G2", 2, 50}}, "100");
  const QString n = till::startReturn(db(), "li");
  till::loadSale(db(), "li", n, "XS26121710001");
  const till::LoadedSale l = till::loadSale(db(), "li", n, "XS26121710002");
  EXPECT_EQ(l.returnNo, n);
  EXPECT_EQ(count("select count(*) from qmx_xsthsp where gl_djh=?", {n}), 1);
  EXPECT_EQ(text("select g_sn from qmx_xsthsp where gl_djh=?", {n}), "G2");
  EXPECT_EQ(count("select count(*) from qmx_xsthspmx where gl_djh=?", {n}), 1);
  // Another till confirmed a return under the number meanwhile.
  db().exec("insert into qmx_xsthd (gl_djh,a_name,th_status,th_xsrq) values (?,'wang',1,'2026-12-17')", {n});
  // The number is found taken at this point, so the return is posted under another one and its
  // line moves along. Callers must go on with the number returned here and not with the one they
  // loaded under.
  const QString xt = confirm(l);
  EXPECT_NE(xt, n);
  EXPECT_EQ(count("select count(*) from qmx_xsthsp where gl_djh=?", {xt}), 1);
  EXPECT_EQ(count("select count(*) from qmx_xsthd where gl_djh=? and th_status=1", {xt}), 1);
}

}  // namespace
