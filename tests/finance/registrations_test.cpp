// Receivable and payable registrations, receipts and payments: save,
// audit through the store's bracket, cancel, modify, delete and 审核全部.
#include <gtest/gtest.h>

#include "posting/ledgers/cashjournal.h"
#include "tests/finance/finance_fixture.h"

namespace {

using finance::moneyKind;

// The class is empty because the work is done by helpers that come with the fixture header: save
// stores a pending registration and returns its number, audit and cancel return whether they took
// effect, and balanceOf reads the partner balance for a prefix.
class Registrations : public FinanceTest {};

// One database serves the four cases, and each round ends with its registration audited, so later
// cases build on earlier ones. YS leaves the customer at 100, SK starts from that 100 and ends at
// 0, and YF and FK do the same for the supplier. Comparing with the balance found at the start of
// the round keeps the cases independent of their order.
TEST_F(Registrations, EachKindPostsOneLedgerRowAndCancelTakesItBack) {
  struct Case {
    QString prefix;
    double balanceAfter;  // what 100 audited adds
    // Of the cancel texts only the SK one carries the document number. It therefore relies on the
    // SK case saving the first receipt of that day, which gets 10001.
    QString auditLog, cancelLog;
  } cases[] = {
      {"YS", 100, "审核应收款，客户：华联商场，金额：100", "取消审核应收款，客户：华联商场，金额：100"},
      {"YF", 100, "审核应付款，供货商：南方制衣，金额：100", "取消审核应付款，供货商：南方制衣，金额：100"},
      {"SK", -100, "审核收款，客户：华联商场，金额：100",
       "取消审核收款，单据号：SK26030810001，客户：华联商场，金额：100"},
      {"FK", -100, "审核付款，供货商：南方制衣，金额：100", "取消审核付款，供货商：南方制衣，金额：100"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prefix.toStdString());
    // The sides share their partners: each case moves the balance it found.
    const double before = balanceOf(c.prefix);
    const QString no = save(c.prefix, 100);
    // The number is the prefix, the day as yymmdd and a serial that starts at 10001. Each kind
    // counts for itself, which is why all four cases expect the same serial.
    EXPECT_EQ(no, c.prefix + "26030810001");
    EXPECT_TRUE(audit(no));
    EXPECT_EQ(lastLog(), c.auditLog);
    EXPECT_FALSE(audit(no)) << "audited already";
    // Counting the rows after the refused second audit shows that it posted nothing more. The
    // return value alone would not show that.
    EXPECT_EQ(count("SELECT count(*) FROM qmx_ysyfk WHERE gl_djh=?", {no}), 1);
    EXPECT_EQ(text("SELECT k_checker FROM qmx_ysyfk_dj WHERE gl_djh=?", {no}), "审核员");
    EXPECT_DOUBLE_EQ(balanceOf(c.prefix), before + c.balanceAfter);
    EXPECT_TRUE(cancel(no));
    EXPECT_EQ(lastLog(), c.cancelLog);
    EXPECT_FALSE(cancel(no)) << "no longer audited";
    EXPECT_EQ(count("SELECT count(*) FROM qmx_ysyfk WHERE gl_djh=?", {no}), 0);
    // Cancelling removes the ledger row but keeps the header, which goes back to pending with an
    // empty checker. That is what lets the same number be audited again below.
    EXPECT_EQ(count("SELECT count(*) FROM qmx_ysyfk_dj WHERE gl_djh=? AND k_check=0 AND k_checker=''", {no}), 1);
    EXPECT_DOUBLE_EQ(balanceOf(c.prefix), before);
    // Audited again: one row, the same balance.
    EXPECT_TRUE(audit(no));
    EXPECT_EQ(count("SELECT count(*) FROM qmx_ysyfk WHERE gl_djh=?", {no}), 1);
    EXPECT_DOUBLE_EQ(balanceOf(c.prefix), before + c.balanceAfter);
    testsupport::expectLedgersAgree(db());
  }
  EXPECT_DOUBLE_EQ(posting::cashAccountBalance(db(), "现金").toDouble(), 0) << "+100 in, -100 out";
}

// Several inputs break more than one rule, and the expected message shows which check runs first.
// The third case has amount 0 and no handler and gets the amount message. The sixth has -5 and no
// handler and gets the handler message, so only 0 is refused as an amount. An account of a single
// space counts as no account.
TEST_F(Registrations, TheChecksStopInTheirOrder) {
  struct Case {
    QString prefix;
    finance::RegistrationInput in;
    QString message;
  } cases[] = {
      {"YS", {.partnerSn = "", .amount = 5, .handlerSn = "100001"}, "请选择客户！"},
      {"FK", {.partnerSn = "", .amount = 5, .handlerSn = "100001", .account = "现金"}, "请选择供货商！"},
      {"YS", {.partnerSn = "200001", .amount = 0, .handlerSn = ""}, "应收款不能为0！"},
      {"YF", {.partnerSn = "300001", .amount = 0}, "应付款不能为0！"},
      {"SK", {.partnerSn = "200001", .amount = 0}, "收款不能为0！"},
      {"YS", {.partnerSn = "200001", .amount = -5, .handlerSn = ""}, "经办人不能为空！"},
      {"SK", {.partnerSn = "200001", .amount = 5, .handlerSn = "100001", .account = " "}, "请选择收款账户！"},
      {"FK", {.partnerSn = "300001", .amount = 5, .handlerSn = "100001", .account = ""}, "请选择付款账户！"},
  };
  for (const Case& c : cases) {
    // The case is const, so a copy takes the date. Filling it in for every case keeps a missing
    // date from being what stops one of them.
    finance::RegistrationInput in = c.in;
    in.date = "2026-03-08";
    EXPECT_EQ(testsupport::userErrorText([&] { finance::addRegistration(db(), moneyKind(c.prefix), in, "小王", "某"); }),
              c.message);
  }
  // None of the refused inputs left a header behind, so a caller that catches the error has
  // nothing to clean up.
  EXPECT_EQ(count("SELECT count(*) FROM qmx_ysyfk_dj"), 0);
  // A negative amount is accepted and lowers the receivable.
  const QString no = save("YS", -30);
  EXPECT_EQ(lastLog(), "增加应收款，客户：华联商场，金额：-30");
  ASSERT_TRUE(audit(no));
  EXPECT_DOUBLE_EQ(balanceOf("YS"), -30);
}

// The debt of 105 is met by 100 in money and 5 written off, and only both together bring the
// balance to 0. The audit spreads this over several tables: the payment's own ledger row, a
// write-off row in the kind of the debt, a cash row and a goods line. The cancel has to find and
// remove all of them.
TEST_F(Registrations, AReceiptWithAWriteOffSettlesTheDebtAndItsCancelRemovesEveryRow) {
  struct Case {
    QString owed, pay;
    QString cashKind, writeOffKind, writeOffNote, goodsFlag;
    // Cash is signed from the till's side: a receipt brings 100 in, a payment takes 100 out. The 5
    // let off to a customer lowers profit by 5, while the 5 a supplier lets off leaves the profit
    // of its line at 0.
    double cash, profit;
  } cases[] = {
      {"YS", "SK", "收款单", "YS", "收款单抹零登记：", "xs", 100, -5},
      {"YF", "FK", "付款单", "YF", "付款单抹零登记：", "cj", -100, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pay.toStdString());
    ASSERT_TRUE(audit(save(c.owed, 105, "2026-03-01")));
    // Cash is compared with what the account held before the payment, since the two cases run over
    // the same account.
    const double cashBefore = posting::cashAccountBalance(db(), "现金").toDouble();
    const QString no = save(c.pay, 100, "2026-03-08", 5);
    ASSERT_TRUE(audit(no));
    EXPECT_DOUBLE_EQ(balanceOf(c.owed), 0);
    EXPECT_DOUBLE_EQ(number("SELECT k_sfje FROM qmx_ysyfk WHERE gl_djh=?", {no}), 100);
    // The write-off row has a number of its own and refers to the payment through gl_djh2. It is
    // booked as a due amount of -5, which lowers the debt, and not as money received.
    const auto wo = db().query("SELECT gl_djh, k_yfje, k_note FROM qmx_ysyfk WHERE gl_djh2=?", {no});
    ASSERT_EQ(wo.size(), 1);
    // Only the kind and the day are compared. The serial comes from the numbering of the debt's
    // kind, which this test does not fix.
    EXPECT_TRUE(wo.text(0, "gl_djh").startsWith(c.writeOffKind + "260308")) << wo.text(0, "gl_djh").toStdString();
    EXPECT_DOUBLE_EQ(wo.number(0, "k_yfje"), -5);
    EXPECT_EQ(wo.text(0, "k_note"), c.writeOffNote + no);
    EXPECT_DOUBLE_EQ(number("SELECT xj_je FROM qmx_xjyh WHERE gl_djh=? AND xj_dlx=?", {no, c.cashKind}), c.cash);
    EXPECT_DOUBLE_EQ(posting::cashAccountBalance(db(), "现金").toDouble(), cashBefore + c.cash);
    // The write-off also stands in the goods ledger as a line of its own. Its flag files it with
    // the sales (xs) for a receipt and with the purchases (cj) for a payment.
    const auto line = db().query("SELECT g_name, gl_zje, gl_lr, gl_flag FROM qmx_goodslist WHERE gl_djh2=?", {no});
    ASSERT_EQ(line.size(), 1);
    EXPECT_EQ(line.text(0, "g_name") + line.text(0, "gl_flag"), "优惠商品" + c.goodsFlag);
    EXPECT_DOUBLE_EQ(line.number(0, "gl_zje"), -5);
    EXPECT_DOUBLE_EQ(line.number(0, "gl_lr"), c.profit);
    testsupport::expectLedgersAgree(db());

    ASSERT_TRUE(cancel(no));
    // Both columns are searched: gl_djh finds the payment's own row, gl_djh2 the write-off row. A
    // cancel that went by gl_djh alone would leave the -5 in the ledger.
    EXPECT_EQ(count("SELECT count(*) FROM qmx_ysyfk WHERE gl_djh=? OR gl_djh2=?", {no, no}), 0);
    EXPECT_EQ(count("SELECT count(*) FROM qmx_xjyh WHERE gl_djh=?", {no}), 0);
    EXPECT_EQ(count("SELECT count(*) FROM qmx_goodslist WHERE gl_djh2=?", {no}), 0);
    // The balance returns to 105 and not to 100, because the written-off 5 is owed again along
    // with the money.
    EXPECT_DOUBLE_EQ(balanceOf(c.owed), 105);
    EXPECT_DOUBLE_EQ(posting::cashAccountBalance(db(), "现金").toDouble(), cashBefore);
    testsupport::expectLedgersAgree(db());
  }
}

// Auditing the receipt posts its write-off of 2 under a YS number that no saved registration has.
// Numbering that looked at the registrations alone would hand out YS26030810001 a second time, so
// the ledger has to be counted too.
TEST_F(Registrations, NumbersCountOverTheLedgerOnlyWriteOffsToo) {
  ASSERT_TRUE(audit(save("SK", 10, "2026-03-08", 2)));
  EXPECT_EQ(count("SELECT count(*) FROM qmx_ysyfk WHERE gl_djh='YS26030810001'"), 1);
  EXPECT_EQ(save("YS", 10), "YS26030810002");
  EXPECT_EQ(save("YS", 10), "YS26030810003");
  // The write-off took 10001 and the two saves took 10002 and 10003, so the preview must offer
  // 10004.
  EXPECT_EQ(finance::previewNumber(db(), moneyKind("YS"), "2026-03-08"), "YS26030810004");
  // The serial belongs to the day in the number, so another date starts again at 10001.
  EXPECT_EQ(save("YS", 10, "2026-03-09"), "YS26030910001");
}

// The first three rows run 0.1, 0.3, 1.0 when they are posted. The -1 dated 1 March goes in front
// of them and shifts them to -0.9, -0.7 and 0. The comparisons use EXPECT_EQ and not
// EXPECT_DOUBLE_EQ, so that not even a last-digit remainder passes.
TEST_F(Registrations, RunningBalancesAreExactDecimalsAndSlotByDate) {
  for (double a : {0.1, 0.2, 0.7}) ASSERT_TRUE(audit(save("YS", a, "2026-03-05")));
  // Dated before them: every later balance moves by its amount.
  ASSERT_TRUE(audit(save("YS", -1, "2026-03-01")));
  EXPECT_EQ(balanceOf("YS"), 0.0) << "no binary remainder";
  // Three rows share a date, and the id decides their order. A running balance makes sense only
  // when it is read in the order it was built up.
  const auto rows = db().query("SELECT k_ljje FROM qmx_ysyfk WHERE k_ghskh='200001' ORDER BY k_rq, id");
  ASSERT_EQ(rows.size(), 4);
  const double expected[] = {-1, -0.9, -0.7, 0};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(rows.number(i, "k_ljje"), expected[i]) << i;
}

// Five are listed and two of them are audited beforehand, so three are pending. The report names
// the size of the list, 5, but counts only the 3 audited in this run.
TEST_F(Registrations, AuditAllAuditsThePendingRowsOfTheListAndReports) {
  QStringList listed, pending;
  for (int i = 0; i < 5; ++i) listed << save("YS", 10 + i);
  ASSERT_TRUE(audit(listed[1]));
  ASSERT_TRUE(audit(listed[3]));
  pending << listed[0] << listed[2] << listed[4];
  const auto r = finance::auditAll(db(), moneyKind("YS"), listed, pending, ctx);
  EXPECT_EQ(finance::auditAllReport(r), "审核完成，共 5 个单据，\r\n\r\n审核成功 3 个单据。");
  // The two earlier audits and the three new ones make five rows, so the ones already audited were
  // not posted again.
  EXPECT_EQ(count("SELECT count(*) FROM qmx_ysyfk WHERE k_djlx='YS'"), 5);
}

// Both the setting and the user's right are needed: either one alone leaves the registration saved
// but pending. Each case saves a new number, so its ledger count starts at 0.
TEST_F(Registrations, SaveAlsoAuditsOnlyWithTheAuditRight) {
  struct Case {
    bool shdj, right, audited;
  } cases[] = {{true, true, true}, {true, false, false}, {false, true, false}};
  for (const Case& c : cases) {
    const QString no = save("YS", 10);
    EXPECT_EQ(finance::auditAfterSave(db(), moneyKind("YS"), no, ctx, c.shdj, c.right), c.audited);
    EXPECT_EQ(count("SELECT count(*) FROM qmx_ysyfk WHERE gl_djh=?", {no}), c.audited ? 1 : 0);
  }
}

// The list on screen can be out of date, so a modify or delete has to be judged by what the
// database holds at that moment. The test changes a pending receipt first, then audits it and
// tries again with the id taken beforehand.
TEST_F(Registrations, ModifyAndDeleteActOnlyWhileTheDatabaseHoldsThemPending) {
  const finance::MoneyKind& sk = moneyKind("SK");
  const QString no = save("SK", 50);
  finance::modifyRegistration(db(), sk, idOf(no),
                              {.partnerSn = "200001", .date = "2026-03-09", .amount = 60, .writeOff = 1,
                               .handlerSn = "100001", .account = "工行帐号", .note = "改"},
                              "小李", "华联商场");
  EXPECT_EQ(lastLog(), "修改收款，客户：华联商场，金额：60");
  const auto r = db().query("SELECT gl_djh, k_rq, k_sfje, k_mlje, k_fkfs, a_name FROM qmx_ysyfk_dj WHERE id=?", {idOf(no)});
  // The registration moves to 9 March but keeps the number it was given for 8 March. The joined
  // string checks number, date, account and operator in one comparison.
  EXPECT_EQ(r.text(0, "gl_djh") + r.text(0, "k_rq") + r.text(0, "k_fkfs") + r.text(0, "a_name"),
            no + "2026-03-09工行帐号小李");
  EXPECT_DOUBLE_EQ(r.number(0, "k_sfje") + r.number(0, "k_mlje"), 61);

  // Another workstation audited it after this one listed it.
  const qint64 id = idOf(no);
  ASSERT_TRUE(audit(no));
  EXPECT_EQ(testsupport::userErrorText([&] {
              finance::modifyRegistration(db(), sk, id,
                                          {.partnerSn = "200001", .date = "2026-03-09", .amount = 1,
                                           .handlerSn = "100001", .account = "现金"},
                                          "小李", "华联商场");
            }),
            "该单据已审核，不能修改！");
  EXPECT_EQ(testsupport::userErrorText([&] { finance::deleteRegistration(db(), sk, id); }), "该单据已审核，不能删除！");
  // The refused change asked for amount 1, and the header still holds the 60 of the accepted one.
  EXPECT_DOUBLE_EQ(number("SELECT k_sfje FROM qmx_ysyfk_dj WHERE id=?", {id}), 60);
}

// In the first case 20 becomes 50 by the audit and goes back to 20. In the second the column is
// set to 10 before the cancel, and 10 - 30 would pass zero, so it stops at 0. For a return the
// limit works from the other side: -10 + 40 would become positive and also stops at 0.
TEST_F(Registrations, ASettlementMovesTheDocumentsPaidBackWithItsAuditInTheDocumentsSign) {
  // Paid back carries the header's sign: a return's is negative. Pending
  // and deleted settlements leave it alone; the audit raises it, the cancel
  // takes it back and stops at 0 (meanwhile: what it was set to before the
  // cancel, as another cancel might have lowered it).
  struct Case {
    QString prefix, docNo, table, column;
    double paidBack, receipt, meanwhile, afterCancel;
  } cases[] = {
      {"SK", "XS26030110001", "qmx_lsxsd", "ls_hkje", 20, 30, 50, 20},
      {"SK", "XS26030110002", "qmx_lsxsd", "ls_hkje", 0, 30, 10, 0},
      {"SK", "XT26030110001", "qmx_xsthd", "th_hkje", -30, -20, -50, -30},
      {"SK", "XT26030110002", "qmx_xsthd", "th_hkje", 0, -40, -10, 0},
      {"FK", "CJ26030110001", "qmx_jhd", "j_hkje", 20, 30, 10, 0},
      {"FK", "CT26030110001", "qmx_thd", "th_hkje", -30, -20, -50, -30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.docNo.toStdString());
    // Purchases keep their number in j_sn, the other document tables in gl_djh. This local hides
    // the fixture's number(), which is why the reads below are written with this->number.
    const QString number = c.table == "qmx_jhd" ? "j_sn" : "gl_djh";
    const QString read = QStringLiteral("SELECT %1 FROM %2 WHERE %3=?").arg(c.column, c.table, number);
    db().exec(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (?, ?)").arg(c.table, number, c.column),
              {c.docNo, c.paidBack});
    // Ties a saved registration to its document by writing the link and the settlement text into
    // the header directly. It has to run while the registration is still pending, so that the
    // audit finds the link.
    const auto tie = [&](const QString& no) {
      db().exec("UPDATE qmx_ysyfk_dj SET gl_djh2=?, k_djtxt=? WHERE gl_djh=?",
                {c.docNo, c.prefix == "SK" ? "单据收款" : "单据付款", no});
    };
    const QString dropped = save(c.prefix, c.receipt);
    tie(dropped);
    finance::deleteRegistration(db(), moneyKind(c.prefix), idOf(dropped));
    EXPECT_EQ(count("SELECT count(*) FROM qmx_ysyfk_dj WHERE gl_djh=?", {dropped}), 0);
    EXPECT_DOUBLE_EQ(this->number(read, {c.docNo}), c.paidBack) << "a pending one never raised it";

    const QString no = save(c.prefix, c.receipt);
    tie(no);
    EXPECT_DOUBLE_EQ(this->number(read, {c.docNo}), c.paidBack);
    ASSERT_TRUE(audit(no));
    EXPECT_DOUBLE_EQ(this->number(read, {c.docNo}), c.paidBack + c.receipt);
    // Overwrites the paid-back amount between audit and cancel. Where it equals the audited value,
    // as in the first case, the cancel is a plain reversal; a value nearer to 0 tests the limit.
    db().exec(QStringLiteral("UPDATE %1 SET %2=? WHERE %3=?").arg(c.table, c.column, number), {c.meanwhile, c.docNo});
    ASSERT_TRUE(cancel(no));
    EXPECT_DOUBLE_EQ(this->number(read, {c.docNo}), c.afterCancel);
  }
}

// Both ends of the period belong to it, so a list up to 8 March holds the registration of that
// day. A named partner with an empty code finds nothing and does not fall back to everyone. In the
// key, _ and % are plain characters: _ finds the note 退_货 and % finds nothing.
TEST_F(Registrations, TheListFiltersByPartnerPeriodAndKeyAndTheVoucherBalanceCountsAPendingAmount) {
  const QString a = save("YS", 10, "2026-03-02");
  const QString b = save("YS", 20, "2026-03-08");
  db().exec("UPDATE qmx_ysyfk_dj SET k_note='退_货' WHERE gl_djh=?", {b});
  ASSERT_TRUE(audit(a));
  const finance::MoneyKind& ys = moneyKind("YS");
  struct Case {
    finance::RegistrationFilter f;
    QStringList numbers;
  } cases[] = {
      {{.from = "2026-03-01", .to = "2026-03-31"}, {b, a}},
      {{.from = "2026-03-05", .to = "2026-03-08"}, {b}},
      {{.from = "2026-03-01", .to = "2026-03-31", .partnerNamed = true, .partnerSn = "200001"}, {b, a}},
      {{.from = "2026-03-01", .to = "2026-03-31", .partnerNamed = true, .partnerSn = ""}, {}},
      {{.from = "2026-03-01", .to = "2026-03-31", .key = "_"}, {b}},
      {{.from = "2026-03-01", .to = "2026-03-31", .key = "%"}, {}},
      {{.from = "2026-03-01", .to = "2026-03-31", .key = a.mid(2, 6)}, {a}},
  };
  for (const Case& c : cases) {
    const auto rows = db().query(finance::registrationList(db(), ys, c.f));
    QStringList got;
    for (int i = 0; i < rows.size(); ++i) got << rows.text(i, "gl_djh");
    EXPECT_EQ(got, c.numbers) << c.f.key.toStdString();
    if (!rows.empty()) {
      EXPECT_EQ(rows.text(0, "partner_name"), "华联商场");
    }
  }
  // The audited 10 is already in the balance, so the pending 20 is added for b and gives 30. For a
  // nothing is added, as its amount would otherwise count twice.
  EXPECT_EQ(finance::voucherBalance(db(), ys, b, "2"), "30");
  EXPECT_EQ(finance::voucherBalance(db(), ys, a, "2"), "10");
}

TEST_F(Registrations, DeletingAPendingRegistrationWritesNoLogLine) {
  for (const QString prefix : {"YS", "YF", "SK", "FK"}) {
    SCOPED_TRACE(prefix.toStdString());
    const QString no = save(prefix, 40);
    // Counted after the save, because saving writes a log line of its own.
    const int logs = count("SELECT count(*) FROM qmx_log");
    finance::deleteRegistration(db(), moneyKind(prefix), idOf(no));
    EXPECT_EQ(count("SELECT count(*) FROM qmx_ysyfk_dj WHERE gl_djh=?", {no}), 0);
    EXPECT_EQ(count("SELECT count(*) FROM qmx_log"), logs);
  }
}

}  // namespace
