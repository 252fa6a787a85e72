/*
 * Checks a till payment in two layers. The plain TESTs work without a database: a Settlement is
 * opened from text amounts, tenders and rounding are typed over its defaults, and the change and
 * the refusal text are read back. The TEST_F cases put working lines in the tables, build a
 * Payment for their number and post it with pay(), then compare header, lines, cash, stock and
 * member balance by query. The order matters: lines come before the payment, and tenders or
 * rounding are changed between payment() and pay().
 */
#include <gtest/gtest.h>

#include "core/db/statement.h"
#include "core/state/settings.h"
#include "platform/base/messages.h"
#include "posting/print/tillreceipt.h"
#include "tests/support/fixture.h"
#include "tests/support/ledger_check.h"
#include "tests/till_settle/settlefixture.h"

namespace {

using till::Micros;
using till::parseMicros;

// The dialog's arithmetic and checks, as the cashier types.
TEST(SettlementArithmetic, ThePaymentsOfTheCounter) {
  // Amounts stay text going in and coming out, so the comparison is exact to the cent and no
  // double takes part.
  struct Case {
    const char* what;
    QString total, decimals, balance, limit;
    QString due;  // D as shown
    // Typed after the defaults: tender index and text, -1 for none.
    std::vector<std::pair<int, QString>> typed;
    QString rounding;  // typed into the rounding box, empty: none
    // What the tenders hold after typing. Untyped ones keep the defaults of open(): stored value
    // pays what it can and cash the rest, so 80 due with a balance of 50 gives 50 and 30.
    QString cash, storedValue, change;
    // Empty when the settlement may be saved. A negative card of -5 also leaves 5 short, yet its
    // row expects the text about negative amounts, so that check has to come before the one for
    // too little money.
    QString refusal;
  } cases[] = {
      {"cut to none", "123.45", "0", "0", "0", "123.00", {}, "", "123.00", "0.00", "0.00", ""},
      {"cut to one", "123.45", "1", "0", "0", "123.40", {}, "", "123.40", "0.00", "0.00", ""},
      {"kept at two", "123.45", "2", "0", "0", "123.45", {}, "", "123.45", "0.00", "0.00", ""},
      {"balance below the due", "80", "2", "50", "0", "80.00", {}, "", "30.00", "50.00", "0.00", ""},
      {"balance above the due", "80", "2", "120", "0", "80.00", {}, "", "0.00", "80.00", "0.00", ""},
      {"rounding within the limit", "100.45", "2", "0", "0.5", "100.45", {}, "0.45", "100.00", "0.00", "0.00", ""},
      {"rounding cut to the limit", "100.45", "2", "0", "0.5", "100.45", {}, "0.6", "99.95", "0.00", "0.00", ""},
      {"cash up to the due with a card", "120000", "2", "0", "0", "120000.00",
       {{till::Cash, "100000"}, {till::BankCard, "20000"}}, "", "100000.00", "0.00", "0.00", ""},
      {"cash too high", "50", "2", "0", "0", "50.00", {{till::Cash, "100001"}}, "", "100001.00", "0.00",
       "99951.00", "付款金额太高，不能保存！"},
      {"cash high but allowed", "50", "2", "0", "0", "50.00", {{till::Cash, "99999"}}, "", "99999.00", "0.00",
       "99949.00", ""},
      {"overpaid by card", "95", "2", "0", "0", "95.00", {{till::Cash, "80"}, {till::BankCard, "20"}}, "", "80.00",
       "0.00", "5.00", ""},
      {"a negative card", "95", "2", "0", "0", "95.00", {{till::BankCard, "-5"}}, "", "95.00", "0.00", "-5.00",
       "付款金额不能为负数，不能保存！"},
      {"short", "95", "2", "0", "0", "95.00", {{till::Cash, "90"}}, "", "90.00", "0.00", "-5.00",
       "付款金额不足，不能保存！"},
      {"stored value paying change", "50", "2", "100", "0", "50.00", {{till::StoredValue, "60"}}, "", "0.00",
       "60.00", "10.00", "储值卡付款金额不能超过应付金额，不能保存！"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    till::Settlement s = till::Settlement::open(c.total, c.decimals, c.balance, c.limit);
    EXPECT_EQ(till::microsText(s.due), c.due);
    // Setting one tender does not recompute the others: a card of -5 leaves cash at its default
    // 95, and the change becomes -5.
    for (const auto& [tender, text] : c.typed) s.tenders[tender] = parseMicros(text);
    if (!c.rounding.isEmpty()) {
      s.rounding = parseMicros(c.rounding);
      // Cuts the rounding to the limit and takes it off the cash: 0.6 with a limit of 0.5 leaves
      // 100.45 - 0.5 = 99.95. It is called only when a rounding was typed.
      s.applyRounding();
    }
    EXPECT_EQ(till::microsText(s.tenders[till::Cash]), c.cash);
    EXPECT_EQ(till::microsText(s.tenders[till::StoredValue]), c.storedValue);
    EXPECT_EQ(till::microsText(s.change()), c.change);
    EXPECT_EQ(till::checkSettlement(s), c.refusal);
  }
}

// applyRounding() is left out here on purpose of the test: checkSettlement() must refuse a bad
// rounding by itself and not rely on the cut made while typing.
TEST(SettlementArithmetic, RoundingAboveTheLimitOrBelowZeroIsRefused) {
  till::Settlement s = till::Settlement::open("100.45", "2", "0", "0.5");
  s.rounding = parseMicros("0.6");  // typed past the live cut
  EXPECT_EQ(till::checkSettlement(s), "您的最大抹零金额为：0.5元，不能超过这一数值！");
  s.rounding = parseMicros("-1");
  EXPECT_EQ(till::checkSettlement(s), "抹零金额不能为负数，不能保存！");
  // A balance of 0 leaves the stored-value box off, and no question is asked.
  const till::Settlement none = till::Settlement::open("80", "2", "0", "0");
  EXPECT_FALSE(none.storedValueEnabled);
  EXPECT_FALSE(till::asksLowBalance(none, true));
  // A balance of 50 against 80 due is the case that does ask.
  EXPECT_TRUE(till::asksLowBalance(till::Settlement::open("80", "2", "50", "0"), true));
}

class Settle : public SettleTest {};

// Cash 80 and card 20 against 95 due: the till header keeps the change of 5, while the takings are
// 95 and not the 100 handed over.
TEST_F(Settle, AMixedPaymentIsOneAuditedSaleMarkedForTheTill) {
  workingSale("XS26121710001", {{"G1", 1, 60}, {"G2", 1, 35}});
  till::Payment p = payment("XS26121710001", "95");
  p.s.tenders[till::Cash] = parseMicros("80");
  p.s.tenders[till::BankCard] = parseMicros("20");
  const till::Paid paid = pay(p);
  EXPECT_EQ(paid.number, "XS26121710001");
  EXPECT_FALSE(paid.already);
  EXPECT_EQ(number("select pos_zlje from qmx_posxsd where gl_djh='XS26121710001'"), 5);
  EXPECT_EQ(number("select pos_sfje from qmx_posxsd where gl_djh='XS26121710001'"), 95);
  EXPECT_EQ(text("select ls_status || '/' || ls_zt || '/' || ls_kmmc from qmx_lsxsd where gl_djh='XS26121710001'"),
            "1/pos/现金");
  EXPECT_EQ(count("select count(*) from qmx_goodslist where gl_djh='XS26121710001' and gl_fdmc='99'"), 2);
  // coalesce turns a null mark into an empty text; without it a null would fail the comparison and
  // an unmarked row would go uncounted.
  EXPECT_EQ(count("select count(*) from qmx_goodslist where gl_djh='XS26121710001' and coalesce(gl_fdmc,'')<>'99'"),
            0);
  EXPECT_EQ(number("select xj_je from qmx_xjyh where gl_djh='XS26121710001'"), 95);
  EXPECT_EQ(stockOf("G1"), 9);
  // The cost columns the takings statistics read.
  EXPECT_EQ(number("select sum(pos_zcb) from qmx_posxssp where gl_djh='XS26121710001'"), 100);
  // The join proves that the cell rows point at the ids of the till's own lines, not at those of
  // the working lines they came from.
  EXPECT_EQ(count("select count(*) from qmx_posxsspmx m join qmx_posxssp p on p.id=m.tid "
                  "where m.gl_djh='XS26121710001'"),
            2);
  const posting::TillReceiptData r = posting::tillReceiptData(db(), "XS26121710001");
  // Two tenders were used, so the receipt shows the text for a combined payment instead of a
  // single tender's name.
  EXPECT_EQ(r.values.text(0, "zffs"), "联合结账");
  testsupport::expectLedgersAgree(db());
}

TEST_F(Settle, TheLinesHeaderCashAndLedgerAgreeOnWhatWasReceived) {
  // G1 at 100 and G2: the lines' total cut to D, less the rounding, is
  // what was received; in both ways of balancing a gap.
  struct Case {
    const char* what;
    double g2Qty, g2Price;
    QString total, decimals, rounding;
    // The due is the total cut to the decimals, the received amount is the due less the rounding:
    // 123.45 cut to one decimal is 123.40, and 0.4 off that leaves 123.
    double due, received;
  } cases[] = {
      {"cut to whole yuan", 1, 23.45, "123.45", "0", "", 123, 123},
      {"a cut of 0.3", 1, 23.30, "123.30", "0", "", 123, 123},
      {"shares that overshoot", 3, 7.81, "123.43", "0", "", 123, 123},
      {"rounding waived", 1, 23.45, "123.45", "2", "0.45", 123.45, 123},
      {"a cut and a rounding", 1, 23.45, "123.45", "1", "0.4", 123.4, 123},
      {"nothing to balance", 1, 23, "123", "0", "", 123, 123},
  };
  // Twelve sales of the shop's ten pieces each.
  settings::csKc = "1";
  // Counts on through both modes, so the numbers run from XS26121711001 to XS26121711012 and no
  // sale meets an earlier one.
  int i = 0;
  for (const QString mode : {"0", "1"}) {
    settings::csXsjgts = mode;
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (mode == "0" ? " spread" : " discount line"));
      // Must be set before the payment is built, as payment() takes no decimals of its own.
      settings::csPosfkws = c.decimals;
      const QString n = QStringLiteral("XS2612171%1").arg(1001 + i++);
      workingSale(n, {{"G1", 1, 100}, {"G2", c.g2Qty, c.g2Price}});
      till::Payment p = payment(n, c.total);
      if (!c.rounding.isEmpty()) {
        p.s.rounding = parseMicros(c.rounding);
        p.s.applyRounding();
      }
      pay(p);
      const auto h = db().query("select ls_yfje, ls_sfje, ls_yhje from qmx_lsxsd where gl_djh=?", {n});
      // Spread, the header takes the lines' new total; a discount line
      // leaves it D.
      EXPECT_NEAR(h.number(0, "ls_yfje"), mode == "1" ? c.due : c.received, 1e-6);
      EXPECT_NEAR(h.number(0, "ls_sfje"), c.received, 1e-6);
      // Only the waived rounding counts as a discount here, not the cut: 123.45 cut to 123 gives
      // 0, while 123.45 with 0.45 waived gives 0.45.
      EXPECT_NEAR(h.number(0, "ls_yhje"), c.due - c.received, 1e-6);
      EXPECT_NEAR(number("select sum(ls_zje) from qmx_lsxssp where gl_djh=?", {n}), c.received, 1e-6);
      EXPECT_NEAR(number("select pos_sfje from qmx_posxsd where gl_djh=?", {n}), c.received, 1e-6);
      EXPECT_NEAR(number("select xj_je from qmx_xjyh where gl_djh=?", {n}), c.received, 1e-6);
      EXPECT_NEAR(number("select sum(gl_zje) from qmx_goodslist where gl_djh=?", {n}), c.received, 1e-6);
      // A gap is anything between the lines' total and what was received, by cut or by rounding.
      // Only the discount-line mode closes it with an extra line under the goods number 00000000;
      // spreading changes the existing lines.
      const bool gap = c.total != "123";
      EXPECT_EQ(count("select count(*) from qmx_lsxssp where gl_djh=? and g_sn='00000000'", {n}),
                mode == "1" && gap ? 1 : 0);
    }
  }
  testsupport::expectLedgersAgree(db());
}

// The 80 fixed in the dialog is checked against the balance of 30 found at payment. The refusal
// must leave the balance and the cashier's working line as they were, so that the sale can still
// be paid another way.
TEST_F(Settle, StoredValueIsReadInsideThePayment) {
  member("M1", "8001", 100);
  workingSale("XS26121710001", {{"G1", 1, 80}});
  till::Payment p = payment("XS26121710001", "80", "8001", "100");
  ASSERT_EQ(p.s.tenders[till::StoredValue], parseMicros("80"));
  // Another till spent most of it after the dialog opened.
  db().exec("update qmx_hyxx set hy_zhje=30 where hy_sn='M1'");
  EXPECT_EQ(testsupport::userErrorText([&] { pay(p); }), "该会员卡余额不足，不能保存！");
  EXPECT_EQ(rowsOf("XS26121710001"), 0);
  EXPECT_EQ(number("select hy_zhje from qmx_hyxx where hy_sn='M1'"), 30);
  EXPECT_EQ(count("select count(*) from qmx_lsxssp where gl_djh='XS26121710001' and a_name='li'"), 1);
}

TEST_F(Settle, TheMonthsPendingGiftCountsTowardsTheBalance) {
  member("M1", "8001", 100);
  // A top-up whose monthly gift of 50 comes with the month's first sale.
  db::insertRow(db(), "qmx_hyxf",
                {{"gl_djh", "XF2611010001"}, {"hy_sn", "M1"}, {"xf_rq", "2026-11-01"}, {"xf_je", 300},
                 {"xf_yhje", 0}, {"xf_zt", "储值卡续费"}, {"xf_zsrq", "2026-11-01"}, {"hs_zsfs", 2},
                 {"hs_myje", 50}, {"hs_zsje", 100}, {"a_name", "li"}});
  workingSale("XS26121710001", {{"G1", 1, 150}});
  // The 150 is the stored 100 plus the pending gift of 50. The payment passes only if the gift is
  // credited before the balance is checked, and 100 + 50 - 150 leaves 0.
  till::Payment p = payment("XS26121710001", "150", "8001", "150");
  ASSERT_EQ(p.s.tenders[till::StoredValue], parseMicros("150"));
  pay(p);
  EXPECT_NEAR(number("select hy_zhje from qmx_hyxx where hy_sn='M1'"), 0, 1e-6);
  testsupport::expectLedgersAgree(db());
}

// The rows of both cashiers share one number and differ only in a_name, so moving by number alone
// would carry off the other cashier's line too. Callers must go on with paid.number, not with the
// number they passed in.
TEST_F(Settle, ANumberTakenMeanwhileMovesOnlyThisCashiersRows) {
  // Another workstation saved a sale under the number the till shows.
  workingSale("XS26121710001", {{"G2", 1, 40}}, "wang");
  db::insertRow(db(), "qmx_lsxsd", {{"gl_djh", "XS26121710001"}, {"a_name", "wang"}, {"ls_status", 0}});
  workingSale("XS26121710001", {{"G1", 1, 60}});
  const till::Paid paid = pay(payment("XS26121710001", "60"));
  EXPECT_NE(paid.number, "XS26121710001");
  EXPECT_EQ(count("select count(*) from qmx_lsxsd where gl_djh='XS26121710001' and a_name='wang'"), 1);
  EXPECT_EQ(count("select count(*) from qmx_lsxssp where gl_djh='XS26121710001' and a_name='wang'"), 1);
  EXPECT_EQ(count("select count(*) from qmx_lsxsd where gl_djh=? and ls_status=1", {paid.number}), 1);
}

TEST_F(Settle, ASecondConfirmationWritesNothing) {
  workingSale("XS26121710001", {{"G1", 1, 60}});
  const till::Payment p = payment("XS26121710001", "60");
  pay(p);
  const qint64 rows = rowsOf("XS26121710001");
  // The same Payment again, as from a double click: it must report already, add no rows and leave
  // the stock at 9 rather than 8.
  const till::Paid again = pay(p);
  EXPECT_TRUE(again.already);
  EXPECT_EQ(rowsOf("XS26121710001"), rows);
  EXPECT_EQ(stockOf("G1"), 9);
}

TEST_F(Settle, AShortageFoundAtPaymentWritesNothing) {
  // With this setting a sale may not go below stock, so 11 pieces of 10 are refused. The test asks
  // for some error text without fixing its wording.
  settings::csKc = "0";
  workingSale("XS26121710001", {{"G1", 11, 10}});
  EXPECT_NE(testsupport::userErrorText([&] { pay(payment("XS26121710001", "110")); }), "");
  EXPECT_EQ(rowsOf("XS26121710001"), 0);
  EXPECT_EQ(stockOf("G1"), 10);
}

}  // namespace
