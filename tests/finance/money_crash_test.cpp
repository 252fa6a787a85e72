// Audits and cancels of registrations, receipts and payments are whole or
// absent whichever statement fails and wherever the process dies; the
// ledgers agree after every run.
#include <gtest/gtest.h>

#include "tests/finance/finance_fixture.h"
#include "tests/posting/posting_crash.h"
#include "tests/support/crash.h"

namespace {

class MoneyCrash : public FinanceTest {
 protected:
  void SetUp() override {
    FinanceTest::SetUp();
    // Rows before and after the documents, so that the recalculations
    // rewrite balances on both sides.
    ASSERT_TRUE(audit(save("YS", 105, "2026-03-01")));
    ASSERT_TRUE(audit(save("YS", 7, "2026-03-20")));
    ASSERT_TRUE(audit(save("YF", 60, "2026-03-01")));
    ASSERT_TRUE(audit(save("SK", 3, "2026-03-21", 0, "现金")));
    receivable = save("YS", 12, "2026-03-09");
    receipt = save("SK", 100, "2026-03-08", 5);
    payment = save("FK", 50, "2026-03-08", 2);
  }
  crash::Operation auditOf(const QString& no) {
    return [this, no](db::Database& d) { finance::auditRegistration(d, finance::moneyKind(no.left(2)), no, ctx); };
  }
  crash::Operation cancelOf(const QString& no) {
    return [this, no](db::Database& d) { finance::cancelRegistration(d, finance::moneyKind(no.left(2)), no, ctx); };
  }
  // The write-off's goods line links its ledger row by an id that a failed
  // run on the server used up: that table is checked by its rows' count.
  crash::Invariant wholeOrAbsent(const crash::Operation& op, const QString& no) {
    QStringList tables = db().tables();
    tables.removeAll("qmx_goodslist");
    const crash::Invariant whole = postingWholeOrAbsent(db(), op, tables);
    return [whole, no](db::Database& d, const crash::Run& run) {
      whole(d, run);
      const bool posted = d.scalar("SELECT k_check FROM qmx_ysyfk_dj WHERE gl_djh=?", {no}).toInt() == 1;
      const int lines = d.scalar("SELECT count(*) FROM qmx_goodslist WHERE gl_djh2=?", {no}).toInt();
      EXPECT_EQ(lines, posted && d.scalar("SELECT k_mlje FROM qmx_ysyfk_dj WHERE gl_djh=?", {no}).toDouble() != 0)
          << run.number;
    };
  }
  QString receivable, receipt, payment;
};

TEST_F(MoneyCrash, AuditsAndCancelsAreWholeOrAbsentWhicheverStatementFails) {
  for (const QString& no : {receivable, receipt, payment}) {
    SCOPED_TRACE(no.toStdString());
    const crash::Operation audit = auditOf(no);
    EXPECT_GT(crash::failEachStatement(db(), audit, wholeOrAbsent(audit, no)), 5);
    ASSERT_EQ(count("SELECT count(*) FROM qmx_ysyfk_dj WHERE gl_djh=? AND k_check=1", {no}), 1);
    const crash::Operation cancel = cancelOf(no);
    EXPECT_GT(crash::failEachStatement(db(), cancel, wholeOrAbsent(cancel, no)), 5);
    ASSERT_EQ(count("SELECT count(*) FROM qmx_ysyfk_dj WHERE gl_djh=? AND k_check=0", {no}), 1);
  }
}

TEST_F(MoneyCrash, AReceiptWithAWriteOffIsWholeOrAbsentWhereverKilled) {
  const crash::Operation op = auditOf(receipt);
  crash::killAtRandom(db(), op, wholeOrAbsent(op, receipt), 30);
}

TEST_F(MoneyCrash, ItsCancelIsWholeOrAbsentWhereverKilled) {
  ASSERT_TRUE(audit(receipt));
  const crash::Operation op = cancelOf(receipt);
  crash::killAtRandom(db(), op, wholeOrAbsent(op, receipt), 30);
}

TEST_F(MoneyCrash, ARegistrationAndAPaymentAreWholeOrAbsentWhereverKilled) {
  for (const QString& no : {receivable, payment}) {
    const crash::Operation op = auditOf(no);
    crash::killAtRandom(db(), op, wholeOrAbsent(op, no), 20);
  }
}

}  // namespace
