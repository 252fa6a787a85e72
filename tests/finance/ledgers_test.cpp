// Receivables and payables read from the partner ledger (detail with
// opening rows, summary), and the settlement of one document: guards,
// proposal, registration, paid back, clear only, a second settlement in
// between, the sign of returns, crash safety.
#include <gtest/gtest.h>

#include "finance/rules/ledgers.h"
#include "posting/audit/cancelaudit.h"
#include "posting/ledgers/partnerledger.h"
#include "tests/finance/finance_fixture.h"
#include "tests/posting/posting_crash.h"
#include "tests/support/crash.h"

namespace {

using finance::ledgerSide;

// Builds partner ledgers row by row on known dates and amounts, then compares what the finance
// rules query, recalculate or settle with balances worked out by hand. Ledger rows go through the
// posting code, while document headers are inserted by SQL with a matching ledger row, so
// settlement finds both. A settlement test reads the document's open amount, hands it back as the
// expected one, and then checks paid back, registrations and balance. Rows stay for the whole
// test, so loops over both sides or over several documents clear them, use other numbers or
// compare with values taken beforehand.
class LedgersTest : public FinanceTest {
 protected:
  void SetUp() override {
    FinanceTest::SetUp();
    // The keys end in 2 so that partner(customer, 2) finds them. With a second partner on each
    // side a test can show that balances and filters don't mix partners.
    db().exec("INSERT INTO qmx_khxx (kh_sn, kh_name, kh_jm, kh_forbid, ck_sn, kh_lwje) "
              "VALUES ('200002', '东方百货', 'DFBH', 0, '-1', 0)");
    db().exec("INSERT INTO qmx_ghsxx (ghs_sn, ghs_name, ghs_jm, ghs_forbid, ck_sn, ghs_lwje) "
              "VALUES ('300002', '北方纺织', 'BFFZ', 0, '-1', 0)");
  }
  // Joins the side's prefix and n: partner(true, 2) is 200002 and partner(false) is 300001. n has
  // to be a single digit, as 10 would give a seven-digit key.
  static QString partner(bool customer, int n = 1) {
    return (customer ? QStringLiteral("20000") : QStringLiteral("30000")) + QString::number(n);
  }
  // The first two characters of docNo become both the kind and the text of the row, so
  // YS26021010001 is stored as YS. Calls may go against date order, which some tests do on purpose
  // to separate the order of dates from the order of ids.
  void row(bool customer, const QString& partnerSn, const QString& date, const QString& docNo, double due,
           double paid, double opening = 0) {
    posting::writePartnerRow(db(), {.docNo = docNo,
                                    .date = date,
                                    .partnerSn = partnerSn,
                                    .kind = customer ? "kh" : "ghs",
                                    .docKind = docNo.left(2),
                                    .docText = docNo.left(2),
                                    .account = "现金",
                                    .due = due,
                                    .paid = paid,
                                    .opening = opening,
                                    .handlerSn = "100001",
                                    .operatorName = "小王"});
  }
  // A document header of the kind with its ledger row; a return's amounts
  // stored negative as its posting stores them.
  void document(const QString& docNo, double due, double paid = 0, const QString& partnerSn = {}) {
    // The prefix alone picks the side and the header table: XS and XT are customer documents, and
    // anything else is treated as a supplier's.
    const QString p = docNo.left(2);
    const bool customer = p == "XS" || p == "XT";
    const QString sn = partnerSn.isEmpty() ? partner(customer) : partnerSn;
    // Each statement takes number, partner, due and paid in that order, which lets one exec call
    // serve all four tables although their column names differ.
    struct T {
      const char *prefix, *sql;
    } const tables[] = {
        {"XS", "INSERT INTO qmx_lsxsd (gl_djh, kh_sn, u_sn, ls_yfje, ls_sfje, ls_yhje, ls_hkje, ls_kmmc, ls_note, "
               "ls_xsrq) VALUES (?, ?, '100001', ?, ?, 0, 0, '现金', '', '2026-03-05')"},
        {"XT", "INSERT INTO qmx_xsthd (gl_djh, kh_sn, u_sn, th_yfje, th_sfje, th_hkje, th_kmmc, th_note, th_xsrq) "
               "VALUES (?, ?, '100001', ?, ?, 0, '现金', '', '2026-03-05')"},
        {"CJ", "INSERT INTO qmx_jhd (j_sn, ghs_sn, u_sn, j_yfje, j_sfje, j_yhje, j_hkje, j_kmmc, j_note, j_jhrq) "
               "VALUES (?, ?, '100001', ?, ?, 0, 0, '现金', '', '2026-03-05')"},
        {"CT", "INSERT INTO qmx_thd (gl_djh, ghs_sn, u_sn, th_yfje, th_sfje, th_hkje, th_kmmc, th_note, th_thrq) "
               "VALUES (?, ?, '100001', ?, ?, 0, '现金', '', '2026-03-05')"},
    };
    // A prefix that isn't in the table inserts no header, yet the ledger row below is still
    // written. A new document kind therefore needs its own entry here.
    for (const T& t : tables)
      if (p == t.prefix) db().exec(t.sql, {docNo, sn, due, paid});
    // The date repeats the one written into the header statements; change them together, or header
    // and ledger row fall on different days.
    row(customer, sn, "2026-03-05", docNo, due, paid);
  }
  // Rows dated in February make up the opening balance under this filter, and rows of March are
  // the movements.
  finance::LedgerFilter period() const { return {.from = "2026-03-01", .to = "2026-03-31"}; }
  // expectedOpen is the open amount the caller saw before settling; settleDocument refuses when
  // the document has moved on since. The flags for clear only, save also audits and the audit
  // right keep their defaults, so tests set them on the returned value.
  finance::SettleInput settleOf(const QString& docNo, double amount, double expectedOpen) const {
    return {.docNo = docNo,
            .date = "2026-03-10",
            .amount = amount,
            .handlerSn = "100001",
            .account = "现金",
            .note = "转账",
            .expectedOpen = expectedOpen,
            .operatorName = "小王"};
  }
  // Reads the header rather than the ledger, because paid back is kept per document. Purchases are
  // keyed by j_sn and the other kinds by gl_djh; a prefix other than XS, XT or CJ is looked up in
  // qmx_thd.
  double paidBackOf(const QString& docNo) {
    const QString p = docNo.left(2);
    const QString sql = p == "XS"   ? "SELECT ls_hkje FROM qmx_lsxsd WHERE gl_djh=?"
                        : p == "XT" ? "SELECT th_hkje FROM qmx_xsthd WHERE gl_djh=?"
                        : p == "CJ" ? "SELECT j_hkje FROM qmx_jhd WHERE j_sn=?"
                                    : "SELECT th_hkje FROM qmx_thd WHERE gl_djh=?";
    return number(sql, {docNo});
  }
};

TEST_F(LedgersTest, DetailAndSummaryStartFromTheOpeningBalanceOnBothSides) {
  // The customer rows stay in place during the supplier pass under the same document numbers, so
  // the row counts also prove that a side reads only its own rows.
  for (bool customer : {true, false}) {
    SCOPED_TRACE(customer ? "customers" : "suppliers");
    const finance::LedgerSide& side = ledgerSide(customer);
    const QString a = partner(customer, 1), b = partner(customer, 2);
    // a: 120 before the period (two rows on its last date: the higher id
    // counts), a sale of 50 on the last day with a time, a receipt of 30.
    row(customer, a, "2026-02-10", "YS26021010001", 100, 0);
    // The balance runs 100, 130 and then 120 after the receipt of 10. Taking the first row of 27
    // February instead of the last would open the period at 130.
    row(customer, a, "2026-02-27", "YS26022710001", 30, 0);
    row(customer, a, "2026-02-27", "SK26022710001", 0, 10);
    // Written before the receipt of 12 March but dated after it, so the list has to sort by date
    // and not by id. The time of day also makes the value greater than the bare end date, which a
    // plain comparison would cut off.
    row(customer, a, "2026-03-31 18:30:00", "XS26033110001", 50, 0);
    row(customer, a, "2026-03-12", "SK26031210001", 0, 30);
    // b: settled within the period, nothing before it.
    row(customer, b, "2026-03-03", "XS26030310001", 40, 0);
    row(customer, b, "2026-03-04", "SK26030410001", 0, 40);

    // Five rows: the opening row and two movements for a, and two movements for b, which gets no
    // opening row.
    const auto detail = db().query(finance::ledgerDetail(db(), side, period()));
    ASSERT_EQ(detail.size(), 5);
    EXPECT_EQ(detail.text(0, "k_djtxt"), side.openingText);
    // The opening row carries the first day of the period, not the February date its balance comes
    // from.
    EXPECT_EQ(detail.text(0, "k_rq"), "2026-03-01");
    EXPECT_EQ(detail.text(0, "k_ghskh"), a);
    // Starting at 120, the receipt of 30 leaves 90 and the sale of 50 makes 140. The balance then
    // starts afresh for b: 40, and 0 after its receipt.
    const double balances[] = {120, 90, 140, 40, 0};
    for (int i = 0; i < 5; ++i) EXPECT_DOUBLE_EQ(detail.number(i, "k_ljje"), balances[i]) << i;
    EXPECT_EQ(detail.text(2, "gl_djh"), "XS26033110001") << "the end day counts whole";

    const auto summary = db().query(finance::ledgerSummary(db(), side, period()));
    ASSERT_EQ(summary.size(), 2);
    EXPECT_EQ(summary.text(0, "k_ghskh"), a);
    // The closing amount follows from the other three: 120 + 50 - 30 = 140.
    for (const auto& [column, value] : {std::pair{"qcje", 120.0}, {"yfje", 50.0}, {"sfje", 30.0}, {"wfje", 140.0}})
      EXPECT_DOUBLE_EQ(summary.number(0, column), value) << column;
    EXPECT_DOUBLE_EQ(summary.number(1, "qcje"), 0) << "no rows before: no opening";

    finance::LedgerFilter f = period();
    // b ends at 0 and drops out of both lists: the summary goes from two rows to one, the detail
    // from five to three.
    f.zeroHidden = true;
    EXPECT_EQ(db().query(finance::ledgerSummary(db(), side, f)).size(), 1);
    EXPECT_EQ(db().query(finance::ledgerDetail(db(), side, f)).size(), 3) << "the settled partner is gone";
  }
}

// Rows dated the start day itself, written before and after its opening
// balance's rows, still follow the opening row; the print keeps the order.
TEST_F(LedgersTest, TheOpeningRowLeadsItsPartnersRowsOfTheStartDay) {
  for (bool customer : {true, false}) {
    SCOPED_TRACE(customer ? "customers" : "suppliers");
    const finance::LedgerSide& side = ledgerSide(customer);
    const QString a = partner(customer, 1);
    row(customer, a, "2026-03-01", "XS26030110001", 20, 0);
    row(customer, a, "2026-02-28", "YS26022810001", 100, 0);
    row(customer, a, "2026-03-01", "SK26030110001", 0, 5);
    for (auto which : {finance::DetailColumns::Shown, finance::DetailColumns::Printed}) {
      const auto detail = db().query(finance::ledgerDetail(db(), side, period(), which));
      ASSERT_EQ(detail.size(), 3);
      // The opening row belongs to no document, hence the empty number in first place.
      const QString order[] = {QString(), "XS26030110001", "SK26030110001"};
      for (int i = 0; i < 3; ++i) EXPECT_EQ(detail.text(i, "gl_djh"), order[i]) << i;
      EXPECT_EQ(detail.text(0, "k_djtxt"), side.openingText);
      // The opening is 100 and not 120: the sale of 20 was written first but is dated on the start
      // day, so it counts as a movement.
      EXPECT_DOUBLE_EQ(detail.number(0, "k_ljje"), 100);
      EXPECT_DOUBLE_EQ(detail.number(0, "k_sfje"), 0);
    }
    // The supplier pass writes the same document numbers again and starts from an empty ledger.
    db().exec("DELETE FROM qmx_ysyfk");
  }
}

TEST_F(LedgersTest, StaffPartnerKeyAndAllPartnersNarrowOrWidenTheLists) {
  const finance::LedgerSide& side = ledgerSide(true);
  // row() writes every row for 100001, so this member of staff exists but has none.
  db().exec("INSERT INTO qmx_user (u_sn, u_name, u_jy) VALUES ('100002', '小张', 0)");
  row(true, "200001", "2026-02-10", "YS26021010001", 100, 0);
  row(true, "200001", "2026-03-05", "XS26030510001", 50, 0);
  // Gives one row a literal underscore in its note, for the case that searches for it.
  db().exec("UPDATE qmx_ysyfk SET k_note='退_货' WHERE gl_djh='XS26030510001'");
  row(true, "200002", "2026-02-11", "YS26021110001", 70, 0);  // only before the period

  // Without a filter the detail has three rows: two openings and the sale of 200001. The summary
  // has one, as 200002 has no movement in the period. A staff filter drops the openings, while a
  // key keeps them and narrows only the movements. The % case is the telling one for wildcards:
  // unescaped it would match the sale and give 3 and 1 instead of 2 and 0.
  struct Case {
    const char* name;
    finance::LedgerFilter f;
    int detailRows, summaryRows;
  } cases[] = {
      {"all", period(), 3, 1},
      {"one member of staff: no opening rows", {.from = "2026-03-01", .to = "2026-03-31", .staffSn = "100001"}, 1, 1},
      {"another member of staff", {.from = "2026-03-01", .to = "2026-03-31", .staffSn = "100002"}, 0, 0},
      {"picked partner", {.from = "2026-03-01", .to = "2026-03-31", .partnerNamed = true, .partnerSn = "200002"}, 1, 0},
      {"name typed, none picked", {.from = "2026-03-01", .to = "2026-03-31", .partnerNamed = true}, 0, 0},
      {"key _ literally", {.from = "2026-03-01", .to = "2026-03-31", .key = "_"}, 3, 1},
      {"key % matches nothing", {.from = "2026-03-01", .to = "2026-03-31", .key = "%"}, 2, 0},
      {"all partners", {.from = "2026-03-01", .to = "2026-03-31", .allPartners = true}, 3, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(db().query(finance::ledgerDetail(db(), side, c.f)).size(), c.detailRows);
    EXPECT_EQ(db().query(finance::ledgerSummary(db(), side, c.f)).size(), c.summaryRows);
  }
  finance::LedgerFilter all = period();
  // Brings in 200002, whose 70 from February is both opening and closing amount because nothing
  // moved in March. It precedes 200001 despite its higher key.
  all.allPartners = true;
  const auto s = db().query(finance::ledgerSummary(db(), side, all));
  EXPECT_EQ(s.text(0, "k_ghskh"), "200002") << "the partners without rows come first";
  EXPECT_DOUBLE_EQ(s.number(0, "qcje"), 70);
  EXPECT_DOUBLE_EQ(s.number(0, "wfje"), 70);
  EXPECT_DOUBLE_EQ(s.number(0, "yfje"), 0);
}

// The grid reads fewer columns than the print's dataset: the same rows in
// the same order with the same values, whatever narrows the list.
TEST_F(LedgersTest, TheShownDetailIsThePrintedDetailWithFewerColumns) {
  db().exec("INSERT INTO qmx_user (u_sn, u_name, u_jy) VALUES ('100002', '小张', 0)");
  db().exec("UPDATE qmx_khxx SET kh_tele='88886666', kh_address='人民路1号'");
  for (bool customer : {true, false}) {
    SCOPED_TRACE(customer ? "customers" : "suppliers");
    const finance::LedgerSide& side = ledgerSide(customer);
    const QString a = partner(customer, 1), b = partner(customer, 2);
    row(customer, a, "2026-02-10", "YS26021010001", 100, 0);
    row(customer, a, "2026-03-05", "XS26030510001", 50, 0);
    row(customer, a, "2026-03-31 18:30:00", "SK26033110001", 0, 150);
    row(customer, b, "2026-02-11", "YS26021110001", 70, 0);
    row(customer, b, "2026-03-02", "YS26030210001", 20, 0);
    // Sets one row of b apart by staff and by note, so that the staff case and the key case below
    // each have a single movement to find.
    db().exec("UPDATE qmx_ysyfk SET u_sn='100002', k_note='转账' WHERE gl_djh='YS26030210001'");

    // The print's dataset must match this list exactly, so a column added to or removed from the
    // printed query has to be changed here too. Both lists are sorted first, as the order of
    // columns doesn't matter.
    QStringList dataset{"id",     "k_ghskh", "a_name", "u_sn",    "u_name", "k_fkfs", "k_sfje",
                        "k_yhje", "k_qcje",  "k_ljje", "k_yfje",  "k_type", "k_djlx", "k_djtxt",
                        "k_note", "k_flag",  "k_rq",   "gl_djh",  "dsort"};
    dataset += customer ? QStringList{"kh_name", "kh_tele", "kh_address"} : QStringList{"ghs_name"};
    dataset.sort();

    // All five rows are two openings and three movements. The staff case leaves one movement
    // without openings, the key case both openings and the row with that note, and the picked
    // partner its opening and two movements.
    struct Case {
      const char* name;
      finance::LedgerFilter f;
      int rows;
    } cases[] = {
        {"all", period(), 5},
        {"one member of staff", {.from = "2026-03-01", .to = "2026-03-31", .staffSn = "100002"}, 1},
        {"zero balances hidden", {.from = "2026-03-01", .to = "2026-03-31", .zeroHidden = true}, 3},
        {"key", {.from = "2026-03-01", .to = "2026-03-31", .key = "转账"}, 3},
        {"picked partner", {.from = "2026-03-01", .to = "2026-03-31", .partnerNamed = true, .partnerSn = a}, 3},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      const auto printed = db().query(finance::ledgerDetail(db(), side, c.f, finance::DetailColumns::Printed));
      const auto shown = db().query(finance::ledgerDetail(db(), side, c.f));
      QStringList printedColumns = printed.columns;
      printedColumns.sort();
      EXPECT_EQ(printedColumns, dataset);
      // Without this strict comparison the test would also pass if both variants returned the same
      // columns.
      EXPECT_LT(shown.columns.size(), printed.columns.size());
      ASSERT_EQ(printed.size(), c.rows);
      // Has to stop the test on a mismatch, because the loop below reads both results by the same
      // row index.
      ASSERT_EQ(shown.size(), printed.size());
      for (const QString& column : shown.columns) {
        ASSERT_TRUE(printed.columns.contains(column)) << column.toStdString();
        for (int r = 0; r < shown.size(); ++r)
          EXPECT_EQ(shown.text(r, column), printed.text(r, column)) << column.toStdString() << " row " << r;
      }
    }
    // The update above selects by document number alone, which both sides share; clearing the
    // table keeps it to the rows of the current pass.
    db().exec("DELETE FROM qmx_ysyfk");
  }
}

TEST_F(LedgersTest, RecalculationRestoresTheRunningBalancesAndIsIdempotent) {
  const finance::LedgerSide& side = ledgerSide(true);
  row(true, "200001", "2026-03-02", "YS26030210001", 100, 0);
  row(true, "200001", "2026-03-03", "SK26030310001", 0, 40);
  // Spoils every stored running balance, so the right figures can only come from adding up the
  // amounts again: 100, then 100 - 40 = 60.
  db().exec("UPDATE qmx_ysyfk SET k_ljje=999");
  // The second run starts from correct balances. A recalculation that added to what is stored,
  // instead of replacing it, would move away from 60 here.
  for (int run = 0; run < 2; ++run) {
    finance::recalcLedger(db(), side, QString(), "2026-03-01");
    EXPECT_DOUBLE_EQ(number("SELECT k_ljje FROM qmx_ysyfk WHERE gl_djh='SK26030310001'"), 60);
    EXPECT_DOUBLE_EQ(number("SELECT kh_lwje FROM qmx_khxx WHERE kh_sn='200001'"), 60);
  }
}

TEST_F(LedgersTest, TheSettleGuardsStopInTheirOrder) {
  document("XS26030510001", 80);
  // Fully paid: 80 due and 80 paid leave nothing open.
  document("XS26030510002", 80, 80);
  document("XT26030510001", -40);
  document("CT26030510001", -25);
  // The cases follow the guards: summary mode, then the kind of document, then whether it still
  // owes. A sale on the supplier side is refused for its kind although it owes 80. The owing check
  // uses both sources: XS26030510099 looks open in its row but has no header, while the last case
  // has an unpaid header and is refused by the row's own figures, -25 due and -25 paid.
  struct Case {
    bool customer;
    finance::LedgerRowRef row;
    QString message;  // empty: passes
  } cases[] = {
      {true, {.summaryMode = true}, "收款只能在“明细表”进行！"},
      {false, {.summaryMode = true}, "付款只能在“明细表”进行！"},
      {true, {.hasRow = true, .docNo = "SK26030510001", .paid = 5}, "只能对销售单或退货单进行收款！"},
      {true, {.hasRow = true, .docNo = "", .due = 5}, "只能对销售单或退货单进行收款！"},
      {false, {.hasRow = true, .docNo = "XS26030510001", .due = 80}, "只能对采购单或采购退货单进行付款！"},
      {true, {.hasRow = true, .docNo = "XS26030510002", .due = 80, .paid = 80}, "该单据不欠款，不需要收款！"},
      {true, {.hasRow = true, .docNo = "XS26030510099", .due = 80}, "该单据不欠款，不需要收款！"},
      {true, {.hasRow = true, .docNo = "XS26030510001", .due = 80}, ""},
      // Returns: stored negative, owing while paid stays above due.
      {true, {.hasRow = true, .docNo = "XT26030510001", .due = -40}, ""},
      {false, {.hasRow = true, .docNo = "CT26030510001", .due = -25}, ""},
      {false, {.hasRow = true, .docNo = "CT26030510001", .due = -25, .paid = -25}, "该单据不欠款，不需要付款！"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row.docNo.toStdString() + " " + c.message.toStdString());
    // A refusal arrives as a user error, whose text is compared below. An empty text means that no
    // guard stopped the row, and then the return value must be true.
    const auto run = [&] { EXPECT_TRUE(finance::checkSettleRow(db(), ledgerSide(c.customer), c.row)); };
    EXPECT_EQ(testsupport::userErrorText(run), c.message);
  }
  // With no row selected and no summary mode there is nothing to settle: the answer is false,
  // without a message.
  EXPECT_FALSE(finance::checkSettleRow(db(), ledgerSide(true), {}));
}

TEST_F(LedgersTest, ASettlementRegistersTheReceiptAndRaisesPaidBackAtItsAudit) {
  const finance::LedgerSide& side = ledgerSide(true);
  document("XS26030510001", 80);
  const finance::SettleDoc before = finance::readSettleDoc(db(), side, "XS26030510001");
  EXPECT_DOUBLE_EQ(before.open(), 80);

  // Settles 50 of 80 without asking for an audit, so the receipt stays pending. Its number takes
  // the settlement date, 26-03-10, and not the document's date.
  const finance::SettleResult r = finance::settleDocument(db(), side, settleOf("XS26030510001", 50, 80), ctx);
  EXPECT_EQ(r.moneyNo, "SK26031010001");
  EXPECT_FALSE(r.audited);
  EXPECT_EQ(r.amountText, "50");
  const auto reg = db().query("SELECT * FROM qmx_ysyfk_dj WHERE gl_djh=?", {r.moneyNo});
  ASSERT_EQ(reg.size(), 1);
  // The registration has its own number in gl_djh; gl_djh2 points to the document being settled.
  EXPECT_EQ(reg.text(0, "gl_djh2"), "XS26030510001");
  EXPECT_EQ(reg.text(0, "k_djtxt"), "单据收款");
  EXPECT_EQ(reg.text(0, "k_note"), "单据【XS26030510001】收款 转账");
  EXPECT_DOUBLE_EQ(reg.number(0, "k_sfje"), 50);
  EXPECT_EQ(reg.value(0, "k_flag").toInt(), -1);
  EXPECT_EQ(lastLog(), "增加收款，客户：华联商场，金额：50");
  EXPECT_EQ(text("SELECT ls_note FROM qmx_lsxsd WHERE gl_djh='XS26030510001'"),
            "  收款:SK26031010001金额:50，收款日期：2026-03-10 转账");
  // Pending: paid back untouched, yet the open amount counts it.
  EXPECT_DOUBLE_EQ(paidBackOf("XS26030510001"), 0);
  // 80 due less the pending 50 leaves 30, which keeps a second settlement from claiming the same
  // money before the audit.
  EXPECT_DOUBLE_EQ(finance::readSettleDoc(db(), side, "XS26030510001").open(), 30);

  // The audit turns the pending 50 into paid back, so the open amount has to stay at 30; counting
  // the receipt in both places would give -20.
  ASSERT_TRUE(audit(r.moneyNo));
  EXPECT_DOUBLE_EQ(paidBackOf("XS26030510001"), 50);
  EXPECT_DOUBLE_EQ(finance::readSettleDoc(db(), side, "XS26030510001").open(), 30);
  EXPECT_DOUBLE_EQ(balanceOf("SK"), 30);
  ASSERT_TRUE(cancel(r.moneyNo));
  EXPECT_DOUBLE_EQ(paidBackOf("XS26030510001"), 0) << "the cancel takes it back";
  testsupport::expectLedgersAgree(db());
}

TEST_F(LedgersTest, SaveAlsoAuditsReturnsKeepTheirSignAndClearOnlyWritesNoRegistration) {
  // The amount carries the document's sign: settling a return of -40 with -40 sets paid back to
  // -40 and raises the balance by 40. Clear only also closes the document, but leaves the
  // partner's balance alone, hence a move of 0.
  struct Case {
    QString docNo;
    double due, amount;
    bool clearOnly, saveAlsoAudits;
    double paidBack, balanceMove;  // after the save
    QString noteStart;
  } cases[] = {
      {"XS26030510001", 80, 80, false, true, 80, -80, "  收款:SK"},
      {"XT26030510001", -40, -40, false, true, -40, 40, "  收款:SK"},
      {"CJ26030510001", 60, 60, false, true, 60, -60, "  付款:FK"},
      {"CT26030510001", -25, -25, false, true, -25, 25, "  付款:FK"},
      {"XS26030510002", 70, 70, true, true, 70, 0, "  单据清款:70，清款日期：2026-03-10"},
      {"XT26030510002", -30, -30, true, false, -30, 0, "  单据清款:-30，清款日期：2026-03-10"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.docNo.toStdString());
    const bool customer = c.docNo.startsWith("X");
    const finance::LedgerSide& side = ledgerSide(customer);
    document(c.docNo, c.due);
    const finance::SettleDoc d = finance::readSettleDoc(db(), side, c.docNo);
    EXPECT_DOUBLE_EQ(d.open(), c.due) << "the proposal";
    // Must hold for negative amounts too, so owing can't be a plain test for more than zero.
    EXPECT_TRUE(d.owes());
    // Taken after document() has added its own row and compared as a difference, since the
    // balances and registrations of earlier cases are still there.
    const double balance = balanceOf(side.moneyPrefix);
    const int registrations = count("SELECT count(*) FROM qmx_ysyfk_dj");
    finance::SettleInput in = settleOf(c.docNo, c.amount, d.open());
    in.clearOnly = c.clearOnly;
    in.saveAlsoAudits = c.saveAlsoAudits;
    // Granted in every case, so that clear only is what decides: XS26030510002 asks for the audit
    // as well and still comes back unaudited, having no receipt to audit.
    in.holdsAuditRight = true;
    const finance::SettleResult r = finance::settleDocument(db(), side, in, ctx);
    EXPECT_EQ(r.audited, !c.clearOnly);
    EXPECT_EQ(count("SELECT count(*) FROM qmx_ysyfk_dj"), registrations + (c.clearOnly ? 0 : 1));
    EXPECT_DOUBLE_EQ(paidBackOf(c.docNo), c.paidBack);
    EXPECT_DOUBLE_EQ(balanceOf(side.moneyPrefix), balance + c.balanceMove);
    const finance::SettleDoc after = finance::readSettleDoc(db(), side, c.docNo);
    EXPECT_DOUBLE_EQ(after.open(), 0);
    EXPECT_TRUE(after.note.startsWith(c.noteStart)) << after.note.toStdString();
    testsupport::expectLedgersAgree(db());
  }
  // Without the audit right the receipt stays pending.
  document("XS26030510003", 20);
  finance::SettleInput in = settleOf("XS26030510003", 20, 20);
  in.saveAlsoAudits = true;
  EXPECT_FALSE(finance::settleDocument(db(), ledgerSide(true), in, ctx).audited);
}

TEST_F(LedgersTest, ZeroAmountNoStaffAndASecondSettlementInBetweenAreRefused) {
  const finance::LedgerSide& side = ledgerSide(true);
  document("XS26030510001", 80);
  EXPECT_EQ(testsupport::userErrorText([&] { finance::settleDocument(db(), side, settleOf("XS26030510001", 0, 80), ctx); }),
            "收款不能为0！");
  // This purchase has no header in the test, so the zero amount must be refused before the
  // document is looked up.
  EXPECT_EQ(testsupport::userErrorText([&] {
              finance::settleDocument(db(), ledgerSide(false), settleOf("CJ26030510001", 0, 80), ctx);
            }),
            "付款不能为0！");
  // Amount and expected open amount are both valid here, which leaves the missing staff as the
  // only ground for refusal.
  finance::SettleInput noStaff = settleOf("XS26030510001", 10, 80);
  noStaff.handlerSn.clear();
  EXPECT_EQ(testsupport::userErrorText([&] { finance::settleDocument(db(), side, noStaff, ctx); }), "经办人不能为空！");

  // Both dialogs opened on 80; the first saves, the second is refused and
  // its reload sees the first's amount.
  finance::settleDocument(db(), side, settleOf("XS26030510001", 50, 80), ctx);
  // Still expects 80 while only 30 is open. The first receipt is merely pending, so the comparison
  // must count receipts that aren't audited yet.
  EXPECT_EQ(testsupport::userErrorText([&] { finance::settleDocument(db(), side, settleOf("XS26030510001", 80, 80), ctx); }),
            side.changedMeanwhile);
  EXPECT_EQ(count("SELECT count(*) FROM qmx_ysyfk_dj WHERE gl_djh2='XS26030510001'"), 1);
  EXPECT_DOUBLE_EQ(finance::readSettleDoc(db(), side, "XS26030510001").open(), 30);
}

// Prepares one settlement that registers and audits in a single operation, for the crash helpers
// to interrupt and repeat.
class LedgersCrash : public LedgersTest {
 protected:
  void SetUp() override {
    LedgersTest::SetUp();
    document("XS26030510001", 80);
    // The settlement of 10 March falls between the sale and this row, so the balance here has to
    // go from 85 to 35 in the same operation.
    row(true, "200001", "2026-03-20", "YS26032010001", 5, 0);  // a later row to recalculate
    in = settleOf("XS26030510001", 50, 80);
    in.saveAlsoAudits = in.holdsAuditRight = true;
    // Works on the database it is handed, not on db(), so the helper decides which connection the
    // settlement runs on.
    op = [this](db::Database& d) { finance::settleDocument(d, ledgerSide(true), in, ctx); };
  }
  finance::SettleInput in;
  crash::Operation op;
};

TEST_F(LedgersCrash, ASettlementThatAlsoAuditsIsWholeOrAbsentWhicheverStatementFails) {
  // The lower bound keeps the test from passing on an operation that hardly does anything.
  EXPECT_GT(crash::failEachStatement(db(), op, postingWholeOrAbsent(db(), op, {}, 2)), 5);
}

TEST_F(LedgersCrash, ASettlementThatAlsoAuditsIsWholeOrAbsentWhereverKilled) {
  crash::killAtRandom(db(), op, postingWholeOrAbsent(db(), op, {}, 2), 20);
}

}  // namespace
