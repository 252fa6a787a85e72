// An audit and its cancel leave every ledger, stock, balance and header as
// they were, apart from the values the audit sets for good.
#include <gtest/gtest.h>

#include <functional>

#include "tests/posting/cancel_fixture.h"

namespace {

// Writes a document, audits it, cancels it and checks that the shop stands where it stood while
// the document was pending. The first test does this for a table of document shapes by comparing
// pictures. The other two look at single figures: later ledger, cash and month rows after a
// replay, and pending settlements that hang on the document. Cases that share a loop each run
// inside their own transaction, so one does not build on another.
class CancelRoundTrip : public CancelTest {};

TEST_F(CancelRoundTrip, AnAuditThenItsCancelLeaveEverythingAsBefore) {
  using Setup = std::function<void()>;
  struct Case {
    const char* name;
    const char* docNo;
    Setup write;  // the pending document, and what comes after it
  };
  const Case cases[] = {
      {"a receipt paid in part, with freight and an invoice", "CJ2603060001",
       [this] {
         // Worth 4 x 6 + 2 x 9 = 42 with 10 paid, so the audit has cash, a debt, freight and an
         // invoice to record and the cancel has all of them to undo.
         Header h;
         h.date = "2026-03-06";
         h.paid = 10;
         h.freightPayer = "我方付运费";
         h.freight = 3;
         h.invoiced = 8;
         receipt("CJ2603060001", {{"G1", 4, 6, {{"01", "M", 4}}}, {"G2", 2, 9, {{"01", "L", 2}}}}, h);
       }},
      {"a back-dated receipt under a later receipt and sale", "CJ2603040001",
       [this] {
         // The sale is audited while this earlier receipt is still pending, so both the audit and
         // the cancel work beneath rows that already exist.
         Header h;
         h.date = "2026-03-04";
         receipt("CJ2603040001", {{"G1", 5, 8, {{"01", "M", 5}}}}, h);
         sale("XS2603060001", {{"G1", 3, 9, 5, {{"01", "M", 3}}}}, [] {
           Header s;
           s.date = "2026-03-06";
           return s;
         }());
         auditSale("XS2603060001");
       }},
      {"two lines of one goods, back-dated", "CJ2603040002",
       [this] {
         // The same goods twice at 7 and at 4, 26 for 5 pieces: neither audit nor cancel may take
         // a goods number as unique within a document.
         Header h;
         h.date = "2026-03-04";
         receipt("CJ2603040002", {{"G1", 2, 7, {{"01", "M", 2}}}, {"G1", 3, 4, {{"01", "L", 3}}}}, h);
       }},
      {"a receipt with nothing received yet", "CJ2603060002",
       [this] {
         Line l{"G1", 4, 6, {{"01", "M", 4}}};
         // Nothing has arrived, so the cancel must not take 4 pieces off the stock on hand.
         l.received = 0;
         receipt("CJ2603060002", {l});
       }},
      {"a purchase return", "CT2603070001",
       [this] { purchaseReturn("CT2603070001", {{"G1", 3, 5, {{"01", "M", 3}}}}); }},
      {"a sale issued at once, with freight", "XS2603070001",
       [this] {
         Header h;
         h.date = "2026-03-07";
         h.paid = 20;
         h.freightPayer = "我方付运费";
         h.freight = 2;
         sale("XS2603070001", {{"G1", 4, 9, 5, {{"01", "M", 3}, {"01", "L", 1}}}}, h);
       }},
      {"a sale issued later", "XS2603070002",
       [this] {
         SaleLine l{"G1", 4, 9, 5, {{"01", "M", 4}}};
         // The sale side of the same rule: pieces not yet issued must not be put back by the
         // cancel.
         l.issued = 0;
         sale("XS2603070002", {l});
       }},
      {"a customer return", "XT2603070001",
       [this] { customerReturn("XT2603070001", {{"G1", 2, 9, 5, {{"01", "L", 2}}}}, 18); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    db::ScopedTransaction isolate(db());  // each case on the same shop
    c.write();
    // Taken once the document is written, so it is pending in both pictures and no group has to be
    // left out.
    const Picture before = picture();
    auditAny(c.docNo);
    // Stops the case when the audit changed nothing, since the comparison after the cancel would
    // then be worthless.
    ASSERT_FALSE(differences(before, picture()).isEmpty());
    // Counted after the audit, so the one entry expected below is the cancel's own.
    const int logs = logCount();
    cancelAny(c.docNo);
    EXPECT_EQ(differences(before, picture()).join("\n").toStdString(), "");
    // The cancel removes the ledger rows; it does not offset them with opposite ones.
    EXPECT_EQ(count("SELECT count(*) FROM qmx_goodslist WHERE gl_djh=?", {c.docNo}), 0);
    EXPECT_EQ(logCount(), logs + 1);
    testsupport::expectLedgersAgree(db());
  }
}

// A receipt dated before a receipt and a sale of the same month: its cancel
// replays them as if it had never been.
TEST_F(CancelRoundTrip, ABackDatedReceiptCancelledLeavesTheLaterRowsReplayedWithoutIt) {
  shirt("G3");
  Header first;
  first.date = "2024-02-29";
  receipt("CJ2402290001", {{"G3", 10, 5, {{"01", "M", 6}, {"01", "L", 4}}}}, first);
  audit("CJ2402290001");
  Header s;
  s.date = "2024-02-29";
  s.paid = 48;
  sale("XS2402290001", {{"G3", 4, 12, 5, {{"01", "M", 4}}}}, s);
  auditSale("XS2402290001");
  Header back;
  back.date = "2024-02-28";
  back.paid = 40;
  receipt("CJ2402280001", {{"G3", 5, 8, {{"01", "M", 5}}}}, back);
  const QString monthSql = "SELECT js_sl, js_zje FROM qmx_kcjs WHERE js_rq='2024-02' AND ck_sn='100001'";
  // Read while the back-dated receipt is pending, as the state the month must return to.
  const auto monthBefore = db().query(monthSql);
  audit("CJ2402280001");
  cancel("CJ2402280001");

  const auto row = db().query(
      "SELECT gl_sqsl, gl_sqje, gl_kc, gl_pjjj, gl_kczje FROM qmx_goodslist WHERE gl_djh='XS2402290001'");
  // While the receipt stood, the sale began from 15 pieces worth 90, an average of 6. Without it
  // the sale again begins from 10 worth 50 and leaves 6 at 5, which is 30.
  EXPECT_EQ(row.number(0, "gl_sqsl"), 10);
  EXPECT_EQ(row.number(0, "gl_sqje"), 50);
  EXPECT_EQ(row.number(0, "gl_kc"), 6);
  EXPECT_EQ(row.number(0, "gl_pjjj"), 5);
  EXPECT_EQ(row.number(0, "gl_kczje"), 30);
  EXPECT_EQ(kcCbj("G3", "100001"), 5);
  EXPECT_EQ(number("SELECT g_pjjj FROM qmx_goods WHERE g_sn='G3'"), 5);
  EXPECT_EQ(cell("G3", "M"), 2);
  const auto cash = db().query("SELECT gl_djh, xj_ljje FROM qmx_xjyh WHERE xj_rq LIKE '2024%' ORDER BY xj_rq, id");
  // A third row would be the cancelled receipt's payment. The balance runs 0 - 50 = -50, then -50
  // + 48 = -2; with the 40 still in it, it would end at -42.
  ASSERT_EQ(cash.size(), 2);
  EXPECT_EQ(cash.number(0, "xj_ljje"), -50);
  EXPECT_EQ(cash.number(1, "xj_ljje"), -2);
  const auto month = db().query(monthSql);
  ASSERT_EQ(month.size(), 1);
  EXPECT_EQ(month.rows, monthBefore.rows);
  EXPECT_EQ(lastLog(), "取消审核采购进货单CJ2402280001");
  for (const char* table : {"qmx_goodslist", "qmx_goodslistmx", "qmx_xjyh", "qmx_ysyfk", "qmx_fpdjb", "qmx_yyfy"})
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM %1 WHERE gl_djh='CJ2402280001'").arg(table)), 0) << table;
  testsupport::expectLedgersAgree(db());
}

}  // namespace

namespace {

// Receipts and payments made against the document and still pending go
// with its cancel; other registrations stay.
TEST_F(CancelRoundTrip, TheCancelDeletesThePendingSettlementsTiedToTheDocument) {
  struct Case {
    const char* docNo;
    const char* money;
    const char* side;
    std::function<void()> write;
  };
  const Case cases[] = {
      {"XS2603070003", "SK", "kh", [this] { sale("XS2603070003", {{"G1", 2, 9, 5, {{"01", "M", 2}}}}); }},
      {"CJ2603060003", "FK", "ghs", [this] { receipt("CJ2603060003", {{"G1", 2, 6, {{"01", "M", 2}}}}); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.docNo);
    db::ScopedTransaction isolate(db());
    c.write();
    auditAny(c.docNo);
    const QString tied = QString::fromLatin1(c.money) + "2603080001", other = QString::fromLatin1(c.money) + "2603080002";
    // Both settlements are pending and alike except for gl_djh2, which names the document in one
    // and nothing in the other.
    for (const QString& no : {tied, other})
      db::insertRow(db(), "qmx_ysyfk_dj",
                    {{"gl_djh", no},
                     {"gl_djh2", no == tied ? QString::fromLatin1(c.docNo) : QString()},
                     {"k_check", 0},
                     {"k_type", QString::fromLatin1(c.side)},
                     {"k_djlx", QString::fromLatin1(c.money)},
                     {"k_sfje", 5},
                     {"k_rq", "2026-03-08"}});
    cancelAny(c.docNo);
    EXPECT_EQ(count("SELECT count(*) FROM qmx_ysyfk_dj WHERE gl_djh=?", {tied}), 0);
    // The deletion has to follow the link; going by side or kind would take this one too.
    EXPECT_EQ(count("SELECT count(*) FROM qmx_ysyfk_dj WHERE gl_djh=?", {other}), 1);
    testsupport::expectLedgersAgree(db());
  }
}

}  // namespace
