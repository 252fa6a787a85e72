// Cash and bank accounts: their checks, the opening row, rename, opening
// amount and delete, each one transaction.
#include <gtest/gtest.h>

#include "finance/rules/accounts.h"
#include "posting/ledgers/cashjournal.h"
#include "tests/finance/finance_fixture.h"

namespace {

// The helpers go by account name, as the journal does; accountId turns a name into the id that the
// modify and delete calls take.
class Accounts : public FinanceTest {
 protected:
  qint64 accountId(const QString& name) {
    return db().scalar("SELECT id FROM qmx_yhzh WHERE yh_name=?", {name}).toLongLong();
  }
  // The default date lies before the journal rows the tests add, so the opening row comes first in
  // the balance.
  QString add(const QString& type, const QString& name, double amount = 0, const QString& date = "2026-03-01") {
    return finance::addAccount(db(), {.type = type, .name = name, .note = "备注", .amount = amount, .date = date},
                               "小王");
  }
  // An audited journal row of the account.
  void journal(const QString& account, const QString& date, double amount, const QString& docNo = "XJ26030510001") {
    // The running balance is written as 0 and is only right after the recalculation below, which
    // works from this row's date.
    db().exec("INSERT INTO qmx_xjyh (gl_djh, xj_rq, xj_dlx, xj_je, xj_ljje, xj_chk, xj_kmmc, a_name) "
              "VALUES (?, ?, '现金银行收款', ?, 0, '1', ?, '小王')",
              {docNo, date, amount, account});
    posting::recalcCashBalances(db(), account, date);
  }
  double balance(const QString& account) { return posting::cashAccountBalance(db(), account).toDouble(); }
};

// The cases run in order against the account added first. An empty message means the add goes
// through, which only the last case does, so no earlier case changes what a later one meets.
TEST_F(Accounts, AddChecksNameTypeAndUniquenessOnTheStoredText) {
  add("招商银行", "招行");
  struct Case {
    QString type, name, message;
  } cases[] = {
      {"农业银行", " ", "账户名称必须填写！"},
      {"", "农行", "账户类型必须填写！"},
      {"农业银行", "招行", "账户名称或账户类型不能重复！"},
      // The built-in types keep a trailing blank.
      {"现金", "钱箱", "账户名称或账户类型不能重复！"},
      {"招商银行", "农行", "账户名称或账户类型不能重复！"},
      // Stored as "招行": the same account for the journal, which goes by name.
      {"农业银行", "招^行", "账户名称或账户类型不能重复！"},
      {"农业银行", "农行", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(testsupport::userErrorText([&] { add(c.type, c.name); }), c.message) << c.name.toStdString();
  EXPECT_EQ(text("SELECT yh_sn FROM qmx_yhzh WHERE yh_name='农行'"), "100005");
}

TEST_F(Accounts, AnOpeningAmountIsTheFirstBalanceOfTheJournal) {
  add("招商银行", "招行!", 500);
  // The half-width mark is stored full-width, so a lookup by the typed name would find nothing.
  const QString stored = "招行！";  // normalised
  EXPECT_EQ(count("SELECT count(*) FROM qmx_xjyh WHERE xj_kmmc=? AND xj_dlx='期初金额' AND xj_chk='1' AND "
                  "xj_je=500 AND xj_ljje=500 AND xj_rq='2026-03-01'",
                  {stored}),
            1);
  journal(stored, "2026-03-05", 20);
  // 500 from the opening row and 20 from the journal.
  EXPECT_DOUBLE_EQ(balance(stored), 520);
  EXPECT_FALSE(finance::accountHasBusiness(db(), "现金"));
  // The cash account has no rows here; this one has a row besides its opening amount, and that
  // counts as business.
  EXPECT_TRUE(finance::accountHasBusiness(db(), stored));

  // A new opening amount shifts every later balance by the difference.
  finance::setOpeningAmount(db(), accountId(stored), 800, "小李");
  // The opening amount rises by 300, from 500 to 800, so 520 becomes 820.
  EXPECT_DOUBLE_EQ(balance(stored), 820);
  EXPECT_DOUBLE_EQ(number("SELECT yh_zje FROM qmx_yhzh WHERE yh_name=?", {stored}), 800);
  testsupport::expectLedgersAgree(db());
}

TEST_F(Accounts, ModifyAndDeleteRefuseTheCashAccountAndAccountsWithBusiness) {
  add("招商银行", "招行", 100);
  // This row gives the first account business; the second keeps nothing but its opening row and
  // can be deleted further down.
  journal("招行", "2026-03-05", 20);
  add("农业银行", "农行", 50);
  struct Case {
    const char* what;
    std::function<void()> run;
    QString message;
  } cases[] = {
      {"modify cash", [&] { finance::modifyAccount(db(), accountId("现金"), {.type = "现金", .name = "现金"}, true, "小王"); },
       "“现金”不能修改！"},
      {"delete cash", [&] { finance::deleteAccount(db(), accountId("现金")); }, "“现金”不能删除！"},
      {"delete with business", [&] { finance::deleteAccount(db(), accountId("招行")); },
       "该账户已发生过业务，不能删除！"},
      {"rename onto another's stored name",
       [&] { finance::modifyAccount(db(), accountId("农行"), {.type = "农业银行", .name = "招^行"}, true, "小王"); },
       "账户名称或账户类型不能重复！"},
  };
  for (const Case& c : cases) EXPECT_EQ(testsupport::userErrorText(c.run), c.message) << c.what;

  // With business the opening amount stays whatever the dialog sent.
  finance::modifyAccount(db(), accountId("招行"), {.type = "招商银行", .name = "招行", .note = "新备注", .amount = 999}, true, "小王");
  // Still 100 and not the 999 sent, so the balance stays 100 + 20 = 120.
  EXPECT_DOUBLE_EQ(number("SELECT yh_zje FROM qmx_yhzh WHERE yh_name='招行'"), 100);
  EXPECT_DOUBLE_EQ(balance("招行"), 120);

  // Only its opening row: the account goes with it.
  finance::deleteAccount(db(), accountId("农行"));
  EXPECT_EQ(count("SELECT count(*) FROM qmx_yhzh WHERE yh_name='农行'"), 0);
  // The opening row must go too, or the journal would keep a row for an account that no longer
  // exists.
  EXPECT_EQ(count("SELECT count(*) FROM qmx_xjyh WHERE xj_kmmc='农行'"), 0);
}

// The other tables refer to an account by its name and not by its id, so a rename has to change
// each of them or their rows lose their account.
TEST_F(Accounts, ARenameMovesJournalExpensesDocumentsAndRegistrationsTogether) {
  add("招商银行", "招行", 100);
  journal("招行", "2026-03-05", 20);
  // Not audited (xj_chk is '0'): the rename must move it, but the balance leaves it out.
  db().exec("INSERT INTO qmx_xjyh (gl_djh, xj_rq, xj_dlx, xj_je, xj_ljje, xj_chk, xj_kmmc) "
            "VALUES ('XC26030610001', '2026-03-06', '现金银行付款', -5, 0, '0', '招行')");
  db().exec("INSERT INTO qmx_yyfy (gl_djh, fy_kmmc, fy_je) VALUES ('FY26030610001', '招行', -30)");
  db().exec("INSERT INTO qmx_lsxsd (gl_djh, ls_kmmc, ls_status) VALUES ('XS26030610001', '招行', 0)");
  db().exec("INSERT INTO qmx_jhd (j_sn, j_kmmc, j_status) VALUES ('CJ26030610001', '招行', 0)");
  const QString receipt = save("SK", 40, "2026-03-07", 0, "招行");
  ASSERT_TRUE(audit(receipt));
  // A receivable whose method happens to read like the account stays.
  const QString receivable = save("YS", 10);
  // Same text in the same column as the receipt, yet on a YS document, so the rename has to go by
  // the kind of document as well as by the text.
  db().exec("UPDATE qmx_ysyfk_dj SET k_fkfs='招行' WHERE gl_djh=?", {receivable});

  finance::modifyAccount(db(), accountId("招行"), {.type = "招商银行", .name = "招行一号", .note = "改名"}, false, "小王");
  EXPECT_EQ(count("SELECT count(*) FROM qmx_xjyh WHERE xj_kmmc='招行'"), 0);
  // Four rows: the opening amount, the 20, the unaudited -5 and the one the audited receipt wrote.
  EXPECT_EQ(count("SELECT count(*) FROM qmx_xjyh WHERE xj_kmmc='招行一号'"), 4);
  // The last two queries are limited to SK, because the receivable is meant to keep the old text.
  for (const char* sql : {"SELECT fy_kmmc FROM qmx_yyfy", "SELECT ls_kmmc FROM qmx_lsxsd", "SELECT j_kmmc FROM qmx_jhd",
                          "SELECT k_fkfs FROM qmx_ysyfk_dj WHERE k_djlx='SK'",
                          "SELECT k_fkfs FROM qmx_ysyfk WHERE k_djlx='SK'"})
    EXPECT_EQ(text(sql), "招行一号") << sql;
  EXPECT_EQ(text("SELECT k_fkfs FROM qmx_ysyfk_dj WHERE gl_djh=?", {receivable}), "招行");
  // 100 + 20 + 40 from the receipt; the unaudited -5 is not counted.
  EXPECT_DOUBLE_EQ(balance("招行一号"), 160);
  // Cancelling the receipt finds its journal row under the new name.
  ASSERT_TRUE(cancel(receipt));
  // Cancelling takes the receipt's 40 back out, 160 - 40 = 120. Had its journal row kept the old
  // name, the amount would have stayed in.
  EXPECT_DOUBLE_EQ(balance("招行一号"), 120);
  testsupport::expectLedgersAgree(db());
}

}  // namespace
