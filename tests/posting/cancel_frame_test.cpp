// The cancel routines as the query windows call them: the right, the
// documents that hang on the one cancelled, the auditor rule, the shortage,
// the question and the batch mark, each refusal changing nothing.
#include <gtest/gtest.h>

#include <functional>

#include "core/state/settings.h"
#include "tests/posting/cancel_fixture.h"

namespace {

// Runs the cancel routines for audited documents through their checks and looks at what the
// operator sees and what changes in the database. SetUp leaves an audited receipt, CJ2603060001,
// with 审核员 as its auditor and 甲 logged in; a test then changes the login or the data and calls a
// routine through cancelled(). The routines return nothing, so the outcome is read from
// state::cancelResult, the recorded messages, the log and the pictures taken before and after. The
// login and the batch mark are global state and must be set before the call.
class CancelFrame : public CancelTest {
 protected:
  // The base set-up comes first because the receipt here adds to its stock of G2: 3 and then 2 of
  // colour 01, size M, make 5.
  void SetUp() override {
    CancelTest::SetUp();
    settings::csCgyh = "0";
    settings::csKc = "0";  // no stock below zero
    // 200001 may cancel receipts and sales, 200002 may not.
    db().exec("INSERT INTO qmx_role (r_sn, cggl, xsgl) VALUES ('200001', ?, ?), ('200002', ?, ?)",
              {QString(20, '1'), QString(20, '1'), QString(9, '1') + QString(11, '0'), QString(10, '1')});
    // 审核员 gets role 200002, which may not cancel. So 甲, who holds the right, is still refused by
    // the auditor rule until a test changes that role or logs in as 审核员.
    db().exec("INSERT INTO qmx_admin (a_sn, a_name, r_sn) VALUES ('200001', '甲', '200001'), "
              "('200002', '乙', '200002'), ('200003', '审核员', '200002')");
    loginAs("甲", "200001");
    Header h;
    h.date = "2026-03-06";
    receipt("CJ2603060001", {{"G2", 2, 9, {{"01", "M", 2}}}}, h);
    audit("CJ2603060001");  // by 审核员
  }
  // The login and the hand-over values live outside the database and would carry over into the
  // next test.
  void TearDown() override {
    state::resetLogin();
    state::resetHandOver();
    CancelTest::TearDown();
  }

  // The role number also serves as the operator number. The qmx_admin row stays as it is, so 审核员
  // can be logged in with role 200001 while the table still gives 200002, and the auditor rule
  // goes by the table.
  void loginAs(const QString& name, const QString& role) {
    state::curOperatorName = name;
    state::curOperatorSn = role;
    state::curRoleSn = role;
  }

  // The routine as a window runs it: cancelResult cleared first.
  bool cancelled(const std::function<void(const QString&)>& routine, const QString& docNo) {
    // An ok left by an earlier call would make a silent stop look like a success.
    state::cancelResult.clear();
    routine(docNo);
    return state::cancelResult == "ok";
  }
  QString status(const QString& docNo) {
    return text("SELECT j_status FROM qmx_jhd WHERE j_sn=?", {docNo});
  }
};

TEST_F(CancelFrame, EachRefusalShowsItsMessageAndChangesNothing) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
    QString message;
  };
  const QString docNo = "CJ2603060001";
  const Case cases[] = {
      {"no right", [this] { loginAs("乙", "200002"); }, "您没有取消审核采购进货单的权限！"},
      {"stock-in lines",
       [&, this] { db().exec("INSERT INTO qmx_rksp (gl_djh, j_sn, g_sn, rk_sl) VALUES ('RK1', ?, 'G2', 1)", {docNo}); },
       "该单据CJ2603060001已有入库信息，不能取消审核！\r\n\r\n请在商品入库单中删除该单据的所有信息，\r\n\r\n然后再取消审核！"},
      {"another's audit whose role lacks the right", [] {},
       "单据：CJ2603060001，的审核人：审核员\r\n\r\n不允许其他人取消审核！"},
      {"an auditor who is no operator any more",
       [&, this] { db().exec("UPDATE qmx_jhd SET j_checker='离职' WHERE j_sn=?", {docNo}); },
       "单据：CJ2603060001，的审核人：离职\r\n\r\n不允许其他人取消审核！"},
      {"an audited payment settled it",
       [&, this] {
         db().exec("INSERT INTO qmx_ysyfk_dj (gl_djh, gl_djh2, k_check, k_type) VALUES ('FK2603080001', ?, 1, 'ghs')",
                     {docNo});
         // Logged in as the auditor with a role that holds the right, so those two checks pass and
         // the audited payment, tied to the receipt by gl_djh2, is what stops the cancel.
         loginAs("审核员", "200001");
       },
       "单据CJ2603060001已有审核过的收付款单据FK2603080001，请先取消审核该收付款单据，然后再取消审核！"},
      {"its cells are sold",
       [&, this] {
         // Selling 4 of the 5 in the cell leaves 1. Taking back the receipt's 2 would give 1 - 2 =
         // -1, which settings::csKc does not allow.
         sale("XS2603070001", {{"G2", 4, 12, 9, {{"01", "M", 4}}}});
         auditSale("XS2603070001");
         loginAs("审核员", "200001");
       },
       "G2 衬衫G2 颜色："},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Left without commit, so the rows a case arranges are gone before the next one starts.
    db::ScopedTransaction isolate(db());
    c.arrange();
    // Taken after arrange, so the case's own rows do not count as changes made by the refused
    // cancel.
    const Picture before = picture();
    const int logs = logCount();
    messages->clear();
    // Prepared for each case, though a refusal before the question leaves it unused.
    messages->answer(msg::Answer::Yes);
    EXPECT_FALSE(cancelled(posting::cancelAuditPurchase, docNo));
    // The shortage shows once the operator has said yes; the rest before.
    const bool shortage = c.message.endsWith("颜色：");
    ASSERT_EQ(messages->entries().size(), shortage ? 2 : 1);
    EXPECT_EQ(messages->entries().back().title, "系统提示");
    // The shortage text is compared at its two ends, and what stands between them is left open.
    if (shortage)
      EXPECT_TRUE(messages->last().startsWith(c.message) && messages->last().endsWith("库存出现负数，不能出库"))
          << messages->last().toStdString();
    else
      EXPECT_EQ(messages->last(), c.message);
    // Compared as text, so a failure prints the tables that differ with their rows before and
    // after.
    EXPECT_EQ(differences(before, picture()).join("\n").toStdString(), "");
    EXPECT_EQ(logCount(), logs);
    // The rollback does not reach the login, and the next case may rely on 甲.
    loginAs("甲", "200001");
  }
}

// One of the three grounds is enough. In the second and third case the auditor's role stays
// without the right, so the login alone has to carry the cancel.
TEST_F(CancelFrame, AnotherOperatorCancelsWhenTheAuditorsRoleMayOrHeIsTheAuditorOrTheAdministrator) {
  struct Case {
    const char* name;
    const char* auditorRole;  // of 审核员
    const char* operatorName;
    const char* role;
  } cases[] = {{"the auditor's role holds the right", "200001", "甲", "200001"},
               {"the operator audited it", "200002", "审核员", "200001"},
               {"the administrator's role", "200002", "乙", "100001"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    db::ScopedTransaction isolate(db());
    db().exec("UPDATE qmx_admin SET r_sn=? WHERE a_name='审核员'", {c.auditorRole});
    loginAs(c.operatorName, c.role);
    messages->clear();
    messages->answer(msg::Answer::Yes);
    EXPECT_TRUE(cancelled(posting::cancelAuditPurchase, "CJ2603060001"));
    // The whole list is compared, so a further message beside the question would fail as well.
    EXPECT_EQ(messages->texts(), QStringList{"您的操作将取消当前选中的已审核单据：CJ2603060001，确认吗？"});
    EXPECT_EQ(status("CJ2603060001"), "0");
    EXPECT_EQ(lastLog(), "取消审核采购进货单CJ2603060001");
  }
}

TEST_F(CancelFrame, NoToTheQuestionChangesNothingAndTheBatchMarkAsksNothing) {
  // As the auditor the operator passes the earlier checks, so the No is what stops the cancel.
  loginAs("审核员", "200001");
  const Picture before = picture();
  const int logs = logCount();
  messages->answer(msg::Answer::No);
  EXPECT_FALSE(cancelled(posting::cancelAuditPurchase, "CJ2603060001"));
  EXPECT_EQ(messages->entries().size(), 1);
  EXPECT_EQ(messages->entries()[0].title, "信息提醒");
  EXPECT_EQ(differences(before, picture()).join("\n").toStdString(), "");
  EXPECT_EQ(logCount(), logs);

  messages->clear();
  // The value kcpd is the batch mark. No answer is prepared after the clear, and the message list
  // must stay empty.
  state::detailTable = "kcpd";
  EXPECT_TRUE(cancelled(posting::cancelAuditPurchase, "CJ2603060001"));
  EXPECT_TRUE(messages->entries().isEmpty());
  EXPECT_EQ(status("CJ2603060001"), "0");
  // A number with no audited document stops without a word.
  EXPECT_FALSE(cancelled(posting::cancelAuditPurchase, "CJ2603060001"));
  // The first cancel put the receipt back to status 0, so the second call found nothing audited.
  EXPECT_TRUE(messages->entries().isEmpty());
  testsupport::expectLedgersAgree(db());
}

TEST_F(CancelFrame, OnlyTheDocumentsOwnRowsGoAndAPendingCopyOfItsNumberGoesWithTheCancel) {
  loginAs("审核员", "200001");
  state::detailTable = "kcpd";
  // A payment whose note names the receipt is not the receipt's.
  db::insertRow(db(), "qmx_xjyh",
                {{"xj_rq", "2026-03-08"}, {"gl_djh", "FK2603080001"}, {"xj_dlx", "付款"}, {"xj_je", -5},
                 {"xj_ljje", 0}, {"xj_chk", "1"}, {"xj_kmmc", "现金"}, {"xj_note", "付CJ2603060001的货款"}});
  // Same number, but pending and with another a_name, which tells the two rows apart afterwards.
  db::insertRow(db(), "qmx_jhd", {{"j_sn", "CJ2603060001"}, {"j_status", 0}, {"a_name", "小李"}, {"ghs_sn", "100001"}});
  EXPECT_TRUE(cancelled(posting::cancelAuditPurchase, "CJ2603060001"));
  // The payment carries its own number in gl_djh. A delete that searched the note for the
  // receipt's number would take it too.
  EXPECT_EQ(count("SELECT count(*) FROM qmx_xjyh WHERE gl_djh='FK2603080001'"), 1);
  EXPECT_EQ(count("SELECT count(*) FROM qmx_jhd WHERE j_sn='CJ2603060001'"), 1);
  // The row that stays is the one that was audited, not the copy entered by 小李.
  EXPECT_EQ(text("SELECT a_name FROM qmx_jhd WHERE j_sn='CJ2603060001'"), "小王");
  testsupport::expectLedgersAgree(db());
}

TEST_F(CancelFrame, EachKindsRoutineNeedsItsOwnRight) {
  struct Case {
    std::function<void(const QString&)> routine;
    const char* message;
  } cases[] = {{posting::cancelAuditPurchaseReturn, "您没有取消审核采购退货单的权限！"},
               {posting::cancelAuditSales, "您没有取消审核商品销售单的权限！"},
               {posting::cancelAuditCustomerReturn, "您没有取消审核顾客退货单的权限！"}};
  // 200002 holds purchasing rights 1 to 9 and sales rights 1 to 10 only.
  loginAs("乙", "200002");
  // The sales rights of 200002 are ten characters, all 1, so the two sales cancels need a place
  // beyond the end of that text, and a missing place must count as no right.
  for (const Case& c : cases) {
    messages->clear();
    // No document has this number. The message still appears, so the right is checked before the
    // document is looked up.
    EXPECT_FALSE(cancelled(c.routine, "XX2603060001"));
    EXPECT_EQ(messages->last(), c.message);
  }
}

}  // namespace
