// Expenses and incomes: their checks, their audit into the cash and bank
// journal and its cancel, the entries other postings wrote, the types, and
// the audit and cancel whole or absent whichever statement fails and
// wherever the process dies.
#include <gtest/gtest.h>

#include "tests/finance_books/books_fixture.h"
#include "tests/posting/posting_crash.h"
#include "tests/support/crash.h"

namespace {

using finance::ExpenseInput;

// Follows an entry through its life: saved as pending, audited into the cash and bank journal,
// cancelled back to pending, and deleted. An expense is stored with a negative amount and an
// income with a positive one, and the journal row carries the same sign. The tests check the
// entry, its journal row and the running balance together, since an audit or a cancel has to
// change the three as one. The crash tests at the end interrupt both operations and demand that
// they took effect completely or not at all.
class Expenses : public BooksTest {};

TEST_F(Expenses, AnAuditBooksTheSignedAmountUnlessNotBookedAndItsCancelTakesItBack) {
  struct Case {
    const char* name;
    bool income;
    QString account;
    double amount;
    const char* kind;  // null: no journal row
    // Counted from 0, because a case cancels and deletes its entry before the next one starts.
    double balanceAfter;
  };
  const std::vector<Case> cases = {
      {"expense", false, "现金", 100, "费用付款", -100},
      {"income", true, "现金", 50, "收入收款", 50},
      {"on a bank", false, "工商银行", 30, "费用付款", -30},
      {"not booked", false, finance::kNotBooked, 70, nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString no = c.income ? income(c.amount, "2026-03-08", c.account) : expense(c.amount, "2026-03-08", c.account);
    // The number starts with the side's two letters and the entry's date as yymmdd, so 2026-03-08
    // gives 260308.
    EXPECT_TRUE(no.startsWith(c.income ? "SR260308" : "FY260308"));
    EXPECT_EQ(number("SELECT fy_je FROM qmx_yyfy WHERE gl_djh=?", {no}), c.income ? c.amount : -c.amount);
    ASSERT_TRUE(audit(no));
    // A second audit answers false instead of throwing, and it must not book a second row, which
    // the count below would show.
    EXPECT_FALSE(audit(no)) << "audited twice";
    EXPECT_EQ(text("SELECT fy_chk FROM qmx_yyfy WHERE gl_djh=?", {no}), "1");
    // An entry that is not booked has no account to look at, so the cash account is checked to
    // have stayed at 0.
    const QString account = c.kind ? c.account : "现金";
    EXPECT_EQ(count("SELECT count(*) FROM qmx_xjyh WHERE gl_djh=?", {no}), c.kind ? 1 : 0);
    if (c.kind) {
      EXPECT_EQ(text("SELECT xj_dlx FROM qmx_xjyh WHERE gl_djh=?", {no}), c.kind);
      // The journal's columns are filled from different places: ghs_name takes the department,
      // u_name the handler, and a_name the person who audited, not 小王 who saved the entry.
      EXPECT_EQ(text("SELECT ghs_name FROM qmx_xjyh WHERE gl_djh=?", {no}), "默认部门");
      EXPECT_EQ(text("SELECT u_name FROM qmx_xjyh WHERE gl_djh=?", {no}), "默认员工");
      EXPECT_EQ(text("SELECT a_name FROM qmx_xjyh WHERE gl_djh=?", {no}), "审核员");
    }
    EXPECT_DOUBLE_EQ(balance(account), c.balanceAfter);
    ASSERT_TRUE(finance::cancelExpense(db(), no));
    EXPECT_FALSE(finance::cancelExpense(db(), no)) << "cancelled twice";
    EXPECT_EQ(count("SELECT count(*) FROM qmx_xjyh WHERE gl_djh=?", {no}), 0);
    EXPECT_DOUBLE_EQ(balance(account), 0);
    // Deleting works at this point because the cancel has made the entry pending again.
    finance::deleteExpense(db(), no);
    EXPECT_EQ(count("SELECT count(*) FROM qmx_yyfy WHERE gl_djh=?", {no}), 0);
    testsupport::expectLedgersAgree(db());
  }
}

TEST_F(Expenses, AnEntryDatedBeforeLaterRowsRewritesTheirBalances) {
  ASSERT_TRUE(audit(income(500, "2026-03-10")));
  ASSERT_TRUE(audit(expense(40, "2026-03-20")));
  const QString early = expense(100, "2026-03-05");
  ASSERT_TRUE(audit(early));
  // The rows of the 10th and the 20th stood at 500 and 460. The -100 dated the 5th goes in before
  // them, so the balances become -100, 400 and 360.
  EXPECT_DOUBLE_EQ(number("SELECT xj_ljje FROM qmx_xjyh WHERE xj_rq='2026-03-20'"), 360);
  testsupport::expectLedgersAgree(db());
  ASSERT_TRUE(finance::cancelExpense(db(), early));
  // With the early row gone, the later balance has to be rewritten once more: 500 - 40 = 460.
  EXPECT_DOUBLE_EQ(number("SELECT xj_ljje FROM qmx_xjyh WHERE xj_rq='2026-03-20'"), 460);
  testsupport::expectLedgersAgree(db());
}

TEST_F(Expenses, TheSaveChecksStopAtTheFirstFailureInTheirOrder) {
  const ExpenseInput good{.type = "费用", .amount = 10, .handlerSn = "100001", .deptSn = "100001",
                          .account = "现金", .note = {}, .date = "2026-03-08"};
  struct Case {
    bool income;
    ExpenseInput in;
    const char* message;
  };
  const auto with = [&](auto change) {
    ExpenseInput in = good;
    change(in);
    return in;
  };
  // Where a case leaves two fields wrong, the expected message is that of the earlier check:
  // amount, then type, then handler, then department. The missing type is tried on both sides
  // because each has its own wording.
  const std::vector<Case> cases = {
      {false, with([](ExpenseInput& i) { i.amount = 0; i.type.clear(); }), "金额必须填写！"},
      {false, with([](ExpenseInput& i) { i.type.clear(); i.handlerSn.clear(); }), "请选择费用类型！"},
      {true, with([](ExpenseInput& i) { i.type.clear(); }), "请选择收入类型！"},
      {false, with([](ExpenseInput& i) { i.handlerSn.clear(); i.deptSn.clear(); }), "请选择经办人！"},
      {false, with([](ExpenseInput& i) { i.deptSn.clear(); }), "请选择部门！"},
      // The add-department item still chosen.
      {false, with([](ExpenseInput& i) { i.deptSn = "-1"; }), "请选择部门！"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    const auto& side = c.income ? finance::incomeSide() : finance::expenseSide();
    try {
      finance::addExpense(db(), side, c.in, "小王");
      ADD_FAILURE() << "saved";
    } catch (const UserError& e) {
      EXPECT_EQ(e.text(), QString::fromUtf8(c.message));
    }
  }
  // A refusal comes before anything is stored, so none of the cases may leave a row.
  EXPECT_EQ(count("SELECT count(*) FROM qmx_yyfy"), 0);
  // The note's refused characters are normalised away before it is stored.
  ExpenseInput noted = good;
  noted.note = "  水电'费%  ";
  const QString no = finance::addExpense(db(), finance::expenseSide(), noted, "小王");
  EXPECT_EQ(text("SELECT fy_note FROM qmx_yyfy WHERE gl_djh=?", {no}).contains('\''), false);
}

TEST_F(Expenses, ModifyAndDeleteOnlyWhilePending) {
  const QString no = expense(100);
  const qint64 id = db().scalar("SELECT id FROM qmx_yyfy WHERE gl_djh=?", {no}).toLongLong();
  finance::modifyExpense(db(), id, {.type = "运费", .amount = 80, .handlerSn = "100001", .deptSn = "100001",
                                    .account = "工商银行", .note = "快递", .date = "2026-03-09"});
  // The new amount is passed as a positive 80 and no side is given; the entry remains an expense,
  // so -80 is stored.
  EXPECT_DOUBLE_EQ(number("SELECT fy_je FROM qmx_yyfy WHERE id=?", {id}), -80);
  // The entry keeps its number although its date moved to the 9th, so the date inside a number may
  // differ from the entry's own.
  EXPECT_EQ(text("SELECT gl_djh FROM qmx_yyfy WHERE id=?", {id}), no);
  ASSERT_TRUE(audit(no));
  // The audit books to the account as modified, the bank, not to the cash account the entry was
  // saved with.
  EXPECT_DOUBLE_EQ(balance("工商银行"), -80);
  EXPECT_THROW(finance::modifyExpense(db(), id, {.type = "运费", .amount = 1, .handlerSn = "100001",
                                                 .deptSn = "100001", .account = "现金", .note = {},
                                                 .date = "2026-03-09"}),
               UserError);
  EXPECT_THROW(finance::deleteExpense(db(), no), UserError);
  // The refused change to 1 has left the stored amount alone.
  EXPECT_DOUBLE_EQ(number("SELECT fy_je FROM qmx_yyfy WHERE id=?", {id}), -80);
}

TEST_F(Expenses, EntriesOfOtherDocumentsAreNeitherCancelledNorChangedHere) {
  // As a loss posting writes it: audited, its document's number, its own
  // journal row on the cash account.
  db().exec("INSERT INTO qmx_yyfy (fy_rq, gl_djh, fy_lx, fy_je, fy_flag, u_sn, de_sn, fy_kmmc, fy_chk, fy_note, "
            "a_name, fy_sc) VALUES ('2026-03-08', 'BS2603080001', '费用', -12, '1', '100001', '100001', '现金', '1', "
            "'', '小王', '费用')");
  db().exec("INSERT INTO qmx_xjyh (gl_djh, xj_rq, xj_dlx, u_name, xj_je, xj_ljje, xj_chk, xj_kmmc, a_name) "
            "VALUES ('BS2603080001', '2026-03-08', '费用付款', '默认员工', -12, 0, '1', '现金', '小王')");
  // The journal row was inserted with a running balance of 0, so the balances are recalculated
  // from its date on before anything is compared.
  posting::recalcCashBalances(db(), "现金", "2026-03-08");
  const qint64 id = db().scalar("SELECT id FROM qmx_yyfy WHERE gl_djh='BS2603080001'").toLongLong();
  try {
    finance::cancelExpense(db(), "BS2603080001");
    ADD_FAILURE() << "cancelled";
  } catch (const UserError& e) {
    // The entry is audited, a state in which a cancel would normally go through. The message shows
    // that the refusal comes from where the entry was made.
    EXPECT_EQ(e.text(), QStringLiteral("该信息由其它单据生成，不能取消审核！"));
  }
  EXPECT_THROW(finance::deleteExpense(db(), "BS2603080001"), UserError);
  EXPECT_THROW(finance::modifyExpense(db(), id, {.type = "费用", .amount = 5, .handlerSn = "100001",
                                                 .deptSn = "100001", .account = "现金", .note = {},
                                                 .date = "2026-03-08"}),
               UserError);
  // After three refused calls the entry, its journal row and the balance stand as they were.
  EXPECT_EQ(text("SELECT fy_chk FROM qmx_yyfy WHERE id=?", {id}), "1");
  EXPECT_EQ(count("SELECT count(*) FROM qmx_xjyh WHERE gl_djh='BS2603080001'"), 1);
  EXPECT_DOUBLE_EQ(balance(), -12);
  // It is listed among the audited entries all the same.
  const auto listed = db().query(finance::auditedExpenses({.from = "2026-03-01", .to = "2026-03-31"}));
  ASSERT_EQ(listed.size(), 1);
  EXPECT_EQ(listed.text(0, "gl_djh"), "BS2603080001");
}

TEST_F(Expenses, ListsFilterByTypeDepartmentAndKeyAndTheSummaryTotalsPerTypeAndDepartment) {
  // The second department lets one type appear twice in the summary, once for each department.
  db().exec("INSERT INTO qmx_dept (de_sn, de_name) VALUES ('100002', '门店')");
  ASSERT_TRUE(audit(expense(100)));
  ASSERT_TRUE(audit(entry(finance::expenseSide(), 20, "2026-03-09", "现金", "运费")));
  ASSERT_TRUE(audit(income(50)));
  const QString other = finance::addExpense(db(), finance::expenseSide(),
                                            {.type = "费用", .amount = 5, .handlerSn = "100001", .deptSn = "100002",
                                             .account = "现金", .note = "50%折扣", .date = "2026-03-10"},
                                            "小王");
  ASSERT_TRUE(audit(other));
  // This entry lies in the same period but is not audited. It belongs to the pending list and must
  // stay out of the totals: 费用 comes to -105 below, not -114.
  expense(9);  // pending
  const finance::ExpenseFilter all{.from = "2026-03-01", .to = "2026-03-31"};
  EXPECT_EQ(db().query(finance::pendingExpenses(all)).size(), 1);
  EXPECT_EQ(db().query(finance::auditedExpenses(all)).size(), 4);
  finance::ExpenseFilter f = all;
  f.type = "运费";
  EXPECT_EQ(db().query(finance::auditedExpenses(f)).size(), 1);
  f = all;
  f.deptSn = "100002";
  EXPECT_EQ(db().query(finance::auditedExpenses(f)).size(), 1);
  // The key is a literal: "%" finds only the note that holds it.
  f = all;
  f.key = "50%";
  const auto keyed = db().query(finance::auditedExpenses(f));
  ASSERT_EQ(keyed.size(), 1);
  EXPECT_EQ(keyed.text(0, "gl_djh"), other);
  const auto sum = db().query(finance::expenseSummary(all));
  // One row for each pair of type and department that has audited entries: 费用 twice, 运费 and 收入
  // once.
  ASSERT_EQ(sum.size(), 4);
  // Types in their id order: 费用 (两部门), 运费, 收入.
  EXPECT_EQ(sum.text(0, "fy_lx"), "费用");
  // The two rows of 费用 are added up, -100 and -5, so the test does not depend on which department
  // comes first.
  EXPECT_DOUBLE_EQ(sum.number(0, "fyje") + sum.number(1, "fyje"), -105);
  EXPECT_EQ(sum.text(2, "fy_lx"), "运费");
  EXPECT_DOUBLE_EQ(sum.number(2, "fyje"), -20);
  EXPECT_EQ(sum.text(3, "fy_lx"), "收入");
  EXPECT_DOUBLE_EQ(sum.number(3, "fyje"), 50);
}

TEST_F(Expenses, BuiltInAndUsedTypesAreNotDeletedAndNamesStayUnique) {
  struct Case {
    const char* type;
    const char* refusal;  // null: deleted
  };
  finance::addExpenseType(db(), "房租", "", 0);
  finance::addExpenseType(db(), "水电", "", 0);
  expense(10);
  entry(finance::expenseSide(), 10, "2026-03-08", "现金", "房租");
  // 费用 is both built in and used by the entry above, and the built-in refusal is the one reported.
  // The entry under 房租 was never audited, so a pending entry is enough to keep its type from being
  // deleted.
  const std::vector<Case> cases = {{"费用", "系统内置类型，不能删除！"},
                                   {"收入", "系统内置类型，不能删除！"},
                                   {"房租", "该项目类型已发生业务，不能删除！"},
                                   {"水电", nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    try {
      finance::deleteExpenseType(db(), c.type);
      EXPECT_EQ(c.refusal, nullptr);
    } catch (const UserError& e) {
      // When a deletion that should succeed is refused, the word "deleted" stands in for the null
      // message, so the comparison fails with readable text and the null pointer is not touched.
      EXPECT_EQ(e.text(), QString::fromUtf8(c.refusal ? c.refusal : "deleted"));
    }
    EXPECT_EQ(count("SELECT count(*) FROM qmx_fylx WHERE fy_lx=?", {c.type}), c.refusal ? 1 : 0);
  }
  try {
    // The blanks around the name do not make it a new type; it meets the existing 运费.
    finance::addExpenseType(db(), " 运费 ", "", 0);
    ADD_FAILURE() << "added twice";
  } catch (const UserError& e) {
    EXPECT_EQ(e.text(), QStringLiteral("类型已经存在，不能加入！"));
  }
  const qint64 rent = db().scalar("SELECT id FROM qmx_fylx WHERE fy_lx='房租'").toLongLong();
  EXPECT_THROW(finance::modifyExpenseType(db(), rent, "运费", ""), UserError);
  // A renamed type: its entries keep the old text, and it may go now.
  finance::modifyExpenseType(db(), rent, "租金", "门店");
  EXPECT_EQ(count("SELECT count(*) FROM qmx_yyfy WHERE fy_lx='房租'"), 1);
  // Use is judged by the type's name in the entries. The old entry still says 房租, so nothing
  // refers to 租金.
  EXPECT_NO_THROW(finance::deleteExpenseType(db(), "租金"));
}

TEST_F(Expenses, SaveAlsoAuditsOnlyForAnOperatorWithTheAuditRight) {
  const QString no = expense(10);
  // Both flags have to be true. With one of them false the call answers false and the entry stays
  // pending, which leaves it free for the third call.
  EXPECT_FALSE(finance::auditAfterExpenseSave(db(), no, "小王", true, false));
  EXPECT_FALSE(finance::auditAfterExpenseSave(db(), no, "小王", false, true));
  EXPECT_EQ(text("SELECT fy_chk FROM qmx_yyfy WHERE gl_djh=?", {no}), "0");
  EXPECT_TRUE(finance::auditAfterExpenseSave(db(), no, "小王", true, true));
  EXPECT_DOUBLE_EQ(balance(), -10);
}

// Sets the scene for interrupting an audit or a cancel: two audited entries dated the 12th and the
// 15th, and a pending one dated the 9th. Booking the early entry has to rewrite the later
// balances, so a break in the middle could leave the journal half recalculated.
class ExpenseCrash : public BooksTest {
 protected:
  void SetUp() override {
    BooksTest::SetUp();
    // Rows after the entry, so that its recalculation rewrites them.
    ASSERT_TRUE(audit(income(300, "2026-03-12")));
    ASSERT_TRUE(audit(expense(20, "2026-03-15")));
    no = expense(100, "2026-03-09");
  }
  crash::Operation auditOp() {
    // The operation works on the database handed to it and not on db(), so the crash helpers
    // decide where it runs. It reads the number from the fixture and must not outlive it.
    return [this](db::Database& d) { finance::auditExpense(d, no, "审核员"); };
  }
  crash::Operation cancelOp() {
    return [this](db::Database& d) { finance::cancelExpense(d, no); };
  }
  // Builds the check for one operation: its changes are there completely or not at all, and in
  // both cases the ledgers must agree.
  crash::Invariant whole(const crash::Operation& op) {
    return crash::wholeOrAbsent(db(), op, [](db::Database& d) { testsupport::expectLedgersAgree(d); });
  }
  QString no;
};

TEST_F(ExpenseCrash, AuditAndCancelAreWholeOrAbsentWhicheverStatementFails) {
  const crash::Operation a = auditOp();
  // The count shows that failures were really injected: more than three statements had their turn.
  // A run that failed none would prove nothing.
  EXPECT_GT(crash::failEachStatement(db(), a, whole(a)), 3);
  // The audit has gone through by the end of the run. The cancel below needs that state, so the
  // test stops here without it.
  ASSERT_EQ(text("SELECT fy_chk FROM qmx_yyfy WHERE gl_djh=?", {no}), "1");
  // The cancel and its check are set up after the audit has taken effect, because its starting
  // point is the audited entry.
  const crash::Operation c = cancelOp();
  EXPECT_GT(crash::failEachStatement(db(), c, whole(c)), 3);
  ASSERT_EQ(text("SELECT fy_chk FROM qmx_yyfy WHERE gl_djh=?", {no}), "0");
  // The journal row of the entry is gone as well, so the books are back where SetUp left them.
  EXPECT_EQ(count("SELECT count(*) FROM qmx_xjyh WHERE gl_djh=?", {no}), 0);
}

TEST_F(ExpenseCrash, TheAuditIsWholeOrAbsentWhereverKilled) {
  const crash::Operation op = auditOp();
  crash::killAtRandom(db(), op, whole(op), 30);
}

TEST_F(ExpenseCrash, ItsCancelIsWholeOrAbsentWhereverKilled) {
  // SetUp leaves the entry pending, so it is audited first; otherwise there would be nothing to
  // cancel and the kills would hit an operation without effect.
  ASSERT_TRUE(audit(no));
  const crash::Operation op = cancelOp();
  crash::killAtRandom(db(), op, whole(op), 30);
}

}  // namespace
