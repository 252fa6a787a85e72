// Deposits, withdrawals and transfers of the cash and bank journal: saved
// pending, audited into the running balance, cancelled, deleted; the
// voucher's digit boxes.
#include <gtest/gtest.h>

#include "finance/rules/journal.h"
#include "posting/ledgers/cashjournal.h"
#include "tests/finance/finance_fixture.h"

namespace {

using finance::Movement;

// Fixture for the journal rules. Its deposits and withdrawals are only saved; a test audits them
// itself when they are to count.
class Journal : public FinanceTest {
 protected:
  QString deposit(const QString& account, double amount, const QString& date = "2026-03-05") {
    return finance::addMovement(db(), Movement::Deposit,
                                {.account = account, .amount = amount, .handlerName = "默认员工", .date = date}, "小王");
  }
  QString withdraw(const QString& account, double amount, const QString& date = "2026-03-05") {
    return finance::addMovement(db(), Movement::Withdrawal,
                                {.account = account, .amount = amount, .handlerName = "默认员工", .date = date}, "小王");
  }
  // Only builds the input, so one test can use it both for transfers that are refused and for
  // those that are saved.
  finance::TransferInput transfer(double amount, const QString& from = "现金", const QString& to = "工行帐号") {
    return {.from = from, .to = to, .amount = amount, .handlerName = "默认员工", .date = "2026-03-06"};
  }
  double balance(const QString& account) { return posting::cashAccountBalance(db(), account).toDouble(); }
};

TEST_F(Journal, MovementsArePendingUntilAuditedAndSignedByKind) {
  const QString in = deposit("现金", 40);
  const QString out = withdraw("现金", -5);  // a negative withdrawal is stored positive
  // The number is made of the kind's prefix, the date as yymmdd and a serial. Both serials are
  // 10001, so each prefix counts for itself.
  EXPECT_EQ(in, "XJ26030510001");
  EXPECT_EQ(out, "XC26030510001");
  // A withdrawal is stored with its sign turned: -5 becomes 5, and auditing it raises the balance.
  EXPECT_DOUBLE_EQ(number("SELECT xj_je FROM qmx_xjyh WHERE gl_djh=?", {out}), 5);
  EXPECT_DOUBLE_EQ(balance("现金"), 0) << "pending rows never count";
  EXPECT_TRUE(finance::auditMovement(db(), in));
  EXPECT_FALSE(finance::auditMovement(db(), in)) << "audited already";
  EXPECT_TRUE(finance::auditMovement(db(), out));
  // The deposit of 40 and the turned withdrawal of 5 make 45.
  EXPECT_DOUBLE_EQ(balance("现金"), 45);
  // Dated before them: the later balances are rewritten.
  ASSERT_TRUE(finance::auditMovement(db(), withdraw("现金", 100, "2026-03-02")));
  // The withdrawal of 100 is dated three days earlier, yet the latest balance must include it: 45
  // - 100 = -55.
  EXPECT_DOUBLE_EQ(balance("现金"), -55) << "a withdrawal may take an account below zero";
  testsupport::expectLedgersAgree(db());

  // An audited movement can be neither deleted nor changed. It has to be cancelled first, as
  // happens below.
  EXPECT_EQ(testsupport::userErrorText([&] { finance::deleteMovement(db(), in); }), "该单据已审核，不能删除！");
  EXPECT_EQ(testsupport::userErrorText([&] {
              finance::modifyMovement(db(), db().scalar("SELECT id FROM qmx_xjyh WHERE gl_djh=?", {in}).toLongLong(),
                                      {.account = "现金", .amount = 1, .handlerName = "默认员工", .date = "2026-03-05"});
            }),
            "该单据已审核，不能修改！");
  EXPECT_TRUE(finance::cancelMovement(db(), in));
  // Cancelling takes the 40 out again: -55 - 40 = -95. The row is pending afterwards and can be
  // deleted.
  EXPECT_DOUBLE_EQ(balance("现金"), -95);
  finance::deleteMovement(db(), in);
  EXPECT_EQ(count("SELECT count(*) FROM qmx_xjyh WHERE gl_djh=?", {in}), 0);
  // An empty number belongs to no kind of movement and is refused with a message, not with a false
  // result.
  EXPECT_EQ(testsupport::userErrorText([&] { finance::cancelMovement(db(), ""); }),
            "只能取消审核出款、入款和转账信息！");
  testsupport::expectLedgersAgree(db());
}

TEST_F(Journal, ATransferIsCheckedInOrderAtSaveAndAgainAtAudit) {
  ASSERT_TRUE(finance::auditMovement(db(), deposit("现金", 40)));
  deposit("现金", 500);  // pending: does not raise the allowed amount
  // Each input breaks one rule and names the message expected for it. The limit is the audited 40:
  // 40.01 is already too much, and 建行帐号 holds nothing, so even 1 is refused.
  struct Case {
    finance::TransferInput in;
    QString message;
  } cases[] = {
      {transfer(10, "现金", "现金"), "出款、入款不能为同一个账户！"},
      {transfer(0), "金额必须大于0！"},
      {{.from = "现金", .to = "工行帐号", .amount = 5, .handlerName = ""}, "请选择经办人！"},
      {transfer(50), "转出的金额不能大于出款账户中的金额！"},
      {transfer(40.01), "转出的金额不能大于出款账户中的金额！"},
      {transfer(1, "建行帐号"), "转出的金额不能大于出款账户中的金额！"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(testsupport::userErrorText([&] { finance::addTransfer(db(), c.in, "小王"); }), c.message);

  // A transfer of exactly the whole balance is allowed. The second one can still be saved, because
  // a pending transfer does not reduce what is available.
  const QString whole = finance::addTransfer(db(), transfer(40), "小王");
  const QString later = finance::addTransfer(db(), transfer(30), "小王");
  // One transfer is two rows under one number, one for each account, so audit, cancellation and
  // deletion have to treat them together.
  EXPECT_EQ(count("SELECT count(*) FROM qmx_xjyh WHERE gl_djh=? AND xj_chk='0'", {whole}), 2);
  ASSERT_TRUE(finance::auditMovement(db(), whole));
  EXPECT_DOUBLE_EQ(balance("现金"), 0);
  EXPECT_DOUBLE_EQ(balance("工行帐号"), 40);
  // Saved while the money was there; the source was emptied before its audit.
  EXPECT_EQ(testsupport::userErrorText([&] { finance::auditMovement(db(), later); }),
            "转出的金额不能大于出款账户中的金额！");
  // The refused audit must leave both rows pending; a single audited row would move money on one
  // side only.
  EXPECT_EQ(count("SELECT count(*) FROM qmx_xjyh WHERE gl_djh=? AND xj_chk='0'", {later}), 2);

  ASSERT_TRUE(finance::cancelMovement(db(), whole));
  EXPECT_DOUBLE_EQ(balance("现金"), 40);
  EXPECT_DOUBLE_EQ(balance("工行帐号"), 0);
  finance::deleteMovement(db(), whole);
  EXPECT_EQ(count("SELECT count(*) FROM qmx_xjyh WHERE gl_djh=?", {whole}), 0);
  testsupport::expectLedgersAgree(db());
}

TEST_F(Journal, RecalculationRepairsEveryAccountFromTheDate) {
  ASSERT_TRUE(finance::auditMovement(db(), deposit("现金", 10)));
  ASSERT_TRUE(finance::auditMovement(db(), deposit("工行帐号", 20)));
  // Spoils the running balance of every row, so that whatever is right afterwards was
  // recalculated.
  db().exec("UPDATE qmx_xjyh SET xj_ljje=999");
  finance::recalcAccounts(db(), "现金", "2000-01-01");
  // With an account named, only that account is repaired and the other keeps its 999. The empty
  // name further down stands for all accounts.
  EXPECT_DOUBLE_EQ(balance("现金"), 10);
  EXPECT_DOUBLE_EQ(balance("工行帐号"), 999);
  finance::recalcAccounts(db(), "", "2000-01-01");
  EXPECT_DOUBLE_EQ(balance("工行帐号"), 20);
}

// The boxes are read from the lowest digit upwards. 1234.5 becomes 1234.50, giving fen 0 and jiao
// 5, then 4 3 2 1 and the currency sign after the highest digit. Below one yuan there are neither
// integer digits nor a sign, and an amount with ten integer digits shows no sign either.
TEST(JournalVoucher, DigitBoxesComeFromTheTwoDecimalText) {
  struct Case {
    double amount;
    QString expected;  // fen jiao | yuan shi bai …
  } cases[] = {
      {1234.5, "0 5|4 3 2 1 ￥"},
      {0.5, "0 5|"},
      {0.29 + 0.01 + 1233.9 + 0.3, "0 5|4 3 2 1 ￥"},  // not 1234.49999…
      {9876543210.99, "9 9|0 1 2 3 4 5 6 7 8 9"},
      {12, "0 0|2 1 ￥"},
  };
  for (const Case& c : cases) {
    const finance::DigitBoxes b = finance::digitBoxes(c.amount, "￥");
    QStringList boxes;
    // Unused boxes are empty and skipped, so the expected text lists just the filled ones.
    for (const QString& s : b.integer)
      if (!s.isEmpty()) boxes << s;
    EXPECT_EQ(b.fen + " " + b.jiao + "|" + boxes.join(' '), c.expected) << c.amount;
  }
}

}  // namespace
