// The partner ledger's running balance and the receipt and payment
// postings with their written-off remainder.
#include <gtest/gtest.h>

#include "posting/ledgers/partnerledger.h"
#include "tests/posting/receipt_fixture.h"
#include "tests/support/crash.h"
#include "tests/support/fixture.h"

using namespace posting;

namespace {

// Covers the ledger in two layers: first the running balance on rows written by hand, then the
// receipt and payment audits that write such rows themselves and rely on the same recalculation.
class PartnerLedger : public ReceiptTest {
 protected:
  // The balance starts at -1, which none of the expected results equals, so a row that the
  // recalculation did not reach can be told from one it set.
  qint64 row(const QString& kind, const QString& partner, const QString& date, double due, double paid,
             const QString& docNo = "D1") {
    return db::insertRow(db(), "qmx_ysyfk",
                         {{"gl_djh", docNo}, {"k_rq", date}, {"k_yfje", due}, {"k_sfje", paid}, {"k_qcje", 0},
                          {"k_yhje", 0}, {"k_ljje", -1}, {"k_type", kind}, {"k_ghskh", partner}});
  }
  double balance(qint64 id) { return number("SELECT k_ljje FROM qmx_ysyfk WHERE id=?", {id}); }
};

TEST_F(PartnerLedger, BalancesRunInDateTextThenIdOrder) {
  // The timed row is inserted first and has the lower id, yet the plain date is a prefix of its
  // text and sorts before it. The balances therefore run 50, then 50 + 100 = 150, then 150 - 30 =
  // 120; by id alone the first would be 100.
  const qint64 timed = row("kh", "100001", "2024-03-05 08:00:00", 100, 0);
  const qint64 plain = row("kh", "100001", "2024-03-05", 50, 0);
  const qint64 later = row("kh", "100001", "2024-03-06", 0, 30);
  const qint64 other = row("ghs", "100001", "2024-03-01", 7, 0);
  recalcPartnerBalances(db(), "100001", "kh", "2024-03-05");
  EXPECT_DOUBLE_EQ(balance(plain), 50);  // a plain date sorts first
  EXPECT_DOUBLE_EQ(balance(timed), 150);
  EXPECT_DOUBLE_EQ(balance(later), 120);
  // The supplier shares the code 100001 but is another kind, so its row keeps the -1.
  EXPECT_DOUBLE_EQ(balance(other), -1);
  // The last running balance is also copied to the partner's own record, and the two must stay
  // equal.
  EXPECT_DOUBLE_EQ(number("SELECT kh_lwje FROM qmx_khxx WHERE kh_sn='100001'"), 120);

  // From a time of day the start is the plain date's row.
  db().exec("UPDATE qmx_ysyfk SET k_ljje=0 WHERE id=?", {timed});
  // The row set to 0 is rebuilt as 50 + 100, with the 50 taken from the stored balance of the row
  // before it. A recalculation thus trusts the balances ahead of its starting point.
  recalcPartnerBalances(db(), "100001", "kh", "2024-03-05 08:00:00");
  EXPECT_DOUBLE_EQ(balance(timed), 150);

  // An id of 0 sets no bound and gives the latest balance. With the id of the last row, that row
  // itself is left out, hence 150.
  EXPECT_EQ(partnerBalanceBefore(db(), "100001", "kh", "0", "9999-12-31"), "120");
  EXPECT_EQ(partnerBalanceBefore(db(), "100001", "kh", QString::number(later), "9999-12-31"), "150")
      << "rows of a higher id count not, dated earlier or not";
  EXPECT_EQ(partnerBalanceBefore(db(), "100001", "kh", "", "2024-03-04"), "0");

  db().exec("UPDATE qmx_ysyfk SET k_ljje=10.005 WHERE id=?", {later});
  // The last argument is the number of decimals. A half goes up, 10.005 to 10.01, although the
  // nearest binary value lies just below the half and plain rounding of it could give 10.00.
  EXPECT_EQ(partnerBalance(db(), "100001", "kh", "2"), "10.01");
  // A partner without rows has a balance of 0, not an empty text.
  EXPECT_EQ(partnerBalance(db(), "999999", "kh", "2"), "0");
  recalcPartnerBalances(db(), "100002", "kh", "2000-01-01");
  recalcPartnerBalances(db(), "100001", "ghs", "2024-03-01");
  EXPECT_DOUBLE_EQ(number("SELECT ghs_lwje FROM qmx_ghsxx WHERE ghs_sn='100001'"), 7);
}

TEST_F(PartnerLedger, AReceiptWithAWrittenOffRemainderClearsTheDebt) {
  // The debt is 503 so that the 500 received and the 3 written off clear it exactly: 503 - 500 - 3
  // = 0.
  row("kh", "100001", "2026-03-01", 503, 0, "XS2603010001");
  recalcPartnerBalances(db(), "100001", "kh", "2026-03-01");
  moneyRegistration("SK2603080001", "kh", 500, 3);
  auditCustomerReceipt(db(), "SK2603080001", ctx);

  EXPECT_DOUBLE_EQ(number("SELECT k_sfje FROM qmx_ysyfk WHERE gl_djh='SK2603080001'"), 500);
  // The remainder gets a ledger row and a number of its own; gl_djh2 is the way back to the
  // receipt it came from. Its amount is a due of -3, not a payment, because no money came in for
  // it.
  const auto remainder = db().query("SELECT * FROM qmx_ysyfk WHERE gl_djh2='SK2603080001'");
  ASSERT_EQ(remainder.size(), 1);
  EXPECT_TRUE(remainder.text(0, "gl_djh").startsWith("YS260308"));
  EXPECT_DOUBLE_EQ(remainder.number(0, "k_yfje"), -3);
  EXPECT_EQ(remainder.text(0, "k_djtxt"), "增加应收款(抹零)");
  EXPECT_EQ(remainder.text(0, "k_fkfs"), "应收款");
  EXPECT_EQ(remainder.text(0, "k_note"), "收款单抹零登记：SK2603080001");
  EXPECT_DOUBLE_EQ(number("SELECT kh_lwje FROM qmx_khxx WHERE kh_sn='100001'"), 0);

  // The remainder is also booked as a sale of the placeholder goods, with amount and profit both
  // -3, so the sum let go lowers the profit.
  const auto gl = db().query("SELECT * FROM qmx_goodslist WHERE gl_djh2='SK2603080001'");
  ASSERT_EQ(gl.size(), 1);
  EXPECT_EQ(gl.text(0, "gl_flag"), "xs");
  EXPECT_EQ(gl.text(0, "g_sn"), "00000000");
  EXPECT_DOUBLE_EQ(gl.number(0, "gl_zje"), -3);
  EXPECT_DOUBLE_EQ(gl.number(0, "gl_lr"), -3);
  EXPECT_EQ(gl.text(0, "ck_sn"), "100001");

  // The cash book gets the 500 really received, without the 3.
  const auto cash = db().query("SELECT xj_je, xj_dlx, xj_ljje FROM qmx_xjyh WHERE gl_djh='SK2603080001'");
  ASSERT_EQ(cash.size(), 1);
  EXPECT_DOUBLE_EQ(cash.number(0, "xj_je"), 500);
  EXPECT_EQ(cash.text(0, "xj_dlx"), "收款单");
  EXPECT_DOUBLE_EQ(cash.number(0, "xj_ljje"), 500);
  EXPECT_EQ(text("SELECT log_note FROM qmx_log ORDER BY id DESC LIMIT 1"), "审核收款，客户：普通客户，金额：500");
  const auto reg = db().query("SELECT k_check, k_checker, k_chkrq FROM qmx_ysyfk_dj WHERE gl_djh='SK2603080001'");
  EXPECT_EQ(reg.text(0, "k_check"), "1");
  EXPECT_EQ(reg.text(0, "k_checker"), "审核员");
  // The audit has its own date, two days after the 260308 in the remainder's number, so a mix-up
  // of the two dates would be seen.
  EXPECT_EQ(reg.text(0, "k_chkrq"), "2026-03-10");
  testsupport::expectLedgersAgree(db());
}

TEST_F(PartnerLedger, APaymentLowersWhatIsOwedToTheSupplier) {
  row("ghs", "100001", "2026-03-01", 1000, 0, "CJ2603010001");
  recalcPartnerBalances(db(), "100001", "ghs", "2026-03-01");
  moneyRegistration("FK2603080001", "ghs", 200, 0);
  auditSupplierPayment(db(), "FK2603080001", ctx);
  EXPECT_DOUBLE_EQ(number("SELECT ghs_lwje FROM qmx_ghsxx WHERE ghs_sn='100001'"), 800);
  const auto cash = db().query("SELECT xj_je, xj_dlx FROM qmx_xjyh WHERE gl_djh='FK2603080001'");
  ASSERT_EQ(cash.size(), 1);
  // Money paid out enters the cash book as a negative amount, while the supplier's debt falls from
  // 1000 to 800.
  EXPECT_DOUBLE_EQ(cash.number(0, "xj_je"), -200);
  EXPECT_EQ(cash.text(0, "xj_dlx"), "付款单");
  EXPECT_EQ(count("SELECT count(*) FROM qmx_goodslist"), 0) << "no remainder, no placeholder row";
  EXPECT_EQ(text("SELECT log_note FROM qmx_log ORDER BY id DESC LIMIT 1"), "审核付款，供货商：普通供货商，金额：200");

  // A payment with a remainder writes a negative purchase of the placeholder.
  moneyRegistration("FK2603080002", "ghs", 95, 5);
  auditSupplierPayment(db(), "FK2603080002", ctx);
  // Paid and written-off parts both lower the debt: 800 - 95 - 5 = 700.
  EXPECT_DOUBLE_EQ(number("SELECT ghs_lwje FROM qmx_ghsxx WHERE ghs_sn='100001'"), 700);
  const auto gl = db().query("SELECT gl_flag, gl_zje, gl_lr FROM qmx_goodslist WHERE gl_djh2='FK2603080002'");
  ASSERT_EQ(gl.size(), 1);
  EXPECT_EQ(gl.text(0, "gl_flag"), "cj");
  EXPECT_DOUBLE_EQ(gl.number(0, "gl_zje"), -5);
  // Unlike the remainder of a receipt, this one leaves the profit of its row at 0.
  EXPECT_DOUBLE_EQ(gl.number(0, "gl_lr"), 0);
  testsupport::expectLedgersAgree(db());
}

TEST_F(PartnerLedger, AnAuditedOrIncompleteRegistrationIsRefusedBeforeAnythingIsWritten) {
  // The code 999999 has no record behind it, which makes this registration incomplete though it is
  // not yet audited.
  moneyRegistration("SK2603080001", "kh", 500, 3, "2026-03-08", "999999");
  moneyRegistration("FK2603080001", "ghs", 100, 0);
  db().exec("UPDATE qmx_ysyfk_dj SET k_check=1 WHERE gl_djh='FK2603080001'");
  // The snapshot is taken after the set-up and before the first audit, so whatever a refused audit
  // wrote would show as a difference at the end.
  const auto before = crash::snapshot(db());
  EXPECT_EQ(testsupport::userErrorText([&] { auditCustomerReceipt(db(), "SK2603080001", ctx); }),
            "单据SK2603080001的经办人或往来单位不存在，不能审核！");
  EXPECT_EQ(testsupport::userErrorText([&] { auditSupplierPayment(db(), "FK2603080001", ctx); }),
            "单据FK2603080001不存在或已审核，不能审核！");
  // A number that does not exist gets the same message as one already audited.
  EXPECT_EQ(testsupport::userErrorText([&] { auditSupplierPayment(db(), "FK2603089999", ctx); }),
            "单据FK2603089999不存在或已审核，不能审核！");
  EXPECT_EQ(crash::snapshot(db()), before);
}

}  // namespace
