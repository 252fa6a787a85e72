// The opening receivable/payable pair and when its amount may still change.
#include <gtest/gtest.h>

#include "posting/kinds/openingbalance.h"
#include "tests/support/fixture.h"

using posting::OpeningBalance;
using posting::PartnerSide;

namespace {

// Checks the two rows that one opening balance consists of, the registration and its ledger copy,
// and the rule that later entries lock the amount.
class OpeningBalanceTest : public testsupport::ProgramFolderTest {
 protected:
  // Only side, partner and amount vary; the fixed date makes the document numbers predictable.
  OpeningBalance opening(PartnerSide side, const QString& code, double amount) {
    OpeningBalance o;
    o.side = side;
    o.partnerCode = code;
    o.amount = amount;
    o.note = side == PartnerSide::Customer ? QStringLiteral("客户的期初应收款") : QStringLiteral("供货商的期初应付款");
    o.date = QStringLiteral("2026-12-16");
    o.operatorName = QStringLiteral("系统管理员");
    o.userSn = QStringLiteral("100001");
    return o;
  }
  qint64 count(const char* sql, const QVariantList& params) { return db().scalar(sql, params).toLongLong(); }
};

TEST_F(OpeningBalanceTest, WritesOneAuditedRegistrationAndItsLedgerCopy) {
  struct Case {
    PartnerSide side;
    const char* kind;
    const char* prefix;
    const char* text;
  };
  for (const Case& c : {Case{PartnerSide::Customer, "kh", "YS", "期初应收款"},
                        Case{PartnerSide::Supplier, "ghs", "YF", "期初应付款"}}) {
    SCOPED_TRACE(c.kind);
    // The number is the side's prefix, the date as 261216 and a counter that begins at 10001. Both
    // sides get 10001 in the same database, so the counter runs separately for each prefix.
    const QString number = posting::writeOpeningBalance(db(), opening(c.side, "100002", 100));
    EXPECT_EQ(number, QString(c.prefix) + "26121610001");
    const auto dj = db().query("SELECT k_yfje, k_ljje, k_sfje, k_djlx, k_djtxt, k_check, k_chkrq, k_rq FROM qmx_ysyfk_dj "
                               "WHERE k_type=? AND k_ghskh='100002'",
                               {c.kind});
    ASSERT_EQ(dj.size(), 1u);
    // The amount stands as due and as running balance, with 0 paid, since nothing has been settled
    // yet.
    EXPECT_DOUBLE_EQ(dj.rows[0][0].toDouble(), 100);
    EXPECT_DOUBLE_EQ(dj.rows[0][1].toDouble(), 100);
    EXPECT_DOUBLE_EQ(dj.rows[0][2].toDouble(), 0);
    EXPECT_EQ(db::valueText(dj.rows[0][3]), c.prefix);
    EXPECT_EQ(db::valueText(dj.rows[0][4]), c.text);
    // The registration is written as audited already, dated the opening's own day, so no separate
    // audit step has to follow.
    EXPECT_EQ(dj.rows[0][5].toInt(), 1);
    EXPECT_EQ(db::valueText(dj.rows[0][6]), "2026-12-16");
    const auto ledger = db().query("SELECT gl_djh, k_ljje, k_yfje, k_note FROM qmx_ysyfk WHERE k_type=? AND k_ghskh='100002'",
                                   {c.kind});
    ASSERT_EQ(ledger.size(), 1u);
    // The shared number is what ties the ledger row to its registration.
    EXPECT_EQ(db::valueText(ledger.rows[0][0]), number);
    EXPECT_DOUBLE_EQ(ledger.rows[0][1].toDouble(), 100);
    EXPECT_TRUE(posting::openingBalanceChangeable(db(), c.side, "100002"));
  }
}

TEST_F(OpeningBalanceTest, ReplacesEarlierRowsOfThePartnerOnly) {
  posting::writeOpeningBalance(db(), opening(PartnerSide::Customer, "100002", 50));
  posting::writeOpeningBalance(db(), opening(PartnerSide::Customer, "100003", 70));
  // This supplier has the same code as the customer rewritten next, so a replacement that looked
  // at the code alone would delete it.
  posting::writeOpeningBalance(db(), opening(PartnerSide::Supplier, "100002", 30));
  const QString again = posting::writeOpeningBalance(db(), opening(PartnerSide::Customer, "100002", 80));
  // Both tables are counted, as replacing just one of them would leave a registration and a ledger
  // row that no longer belong together. Four writes leave three openings, and the one replaced now
  // holds 80 instead of 50.
  EXPECT_EQ(count("SELECT count(*) FROM qmx_ysyfk WHERE k_type='kh' AND k_ghskh='100002'", {}), 1);
  EXPECT_EQ(count("SELECT count(*) FROM qmx_ysyfk_dj WHERE k_type='kh' AND k_ghskh='100002'", {}), 1);
  EXPECT_DOUBLE_EQ(db().scalar("SELECT k_ljje FROM qmx_ysyfk WHERE gl_djh=?", {again}).toDouble(), 80);
  EXPECT_EQ(count("SELECT count(*) FROM qmx_ysyfk WHERE k_ghskh='100003'", {}), 1);
  EXPECT_EQ(count("SELECT count(*) FROM qmx_ysyfk WHERE k_type='ghs'", {}), 1);
  // Numbers of one day never repeat, whoever holds them.
  EXPECT_EQ(count("SELECT count(DISTINCT gl_djh) FROM qmx_ysyfk", {}), 3);
}

TEST_F(OpeningBalanceTest, ChangeableOnlyWhileTheOpeningRowIsTheLatest) {
  // Without an opening row there is nothing to change, so the answer is no and not a free yes.
  EXPECT_FALSE(posting::openingBalanceChangeable(db(), PartnerSide::Customer, "100002"));
  posting::writeOpeningBalance(db(), opening(PartnerSide::Customer, "100002", 100));
  // The sale's running balance of 120 is built on the opening 100 plus 20. Changing the opening
  // now would leave that later balance wrong, which is why any later row of the partner locks it.
  db().exec("INSERT INTO qmx_ysyfk (gl_djh, k_rq, k_fkfs, k_yfje, k_sfje, k_ljje, k_type, k_djlx, k_djtxt, k_ghskh) "
            "VALUES ('XS26121710001', '2026-12-17', '销售', 20, 0, 120, 'kh', 'XS', '商品销售', '100002')");
  EXPECT_FALSE(posting::openingBalanceChangeable(db(), PartnerSide::Customer, "100002"));
  // The supplier of the same code has no opening of its own, and the customer's must not be taken
  // for it.
  EXPECT_FALSE(posting::openingBalanceChangeable(db(), PartnerSide::Supplier, "100002"));
}

}  // namespace
