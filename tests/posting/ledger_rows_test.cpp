// Every goods-ledger row each posting kind writes, column by column, as
// recorded: the line columns are given distinct values first, so that a
// column taken from the wrong place or with the wrong sign shows.
#include <gtest/gtest.h>

#include "posting/kinds/purchase_return_posting.h"
#include "posting/store/stockin_entry.h"
#include "tests/posting/loan_fixture.h"
#include "tests/posting/stockin_fixture.h"
#include "tests/posting/stockout_fixture.h"
#include "tests/support/ledger_rows.h"

namespace {

// Line columns a form may fill beyond what the fixtures write, by table.
void markLedgerRowLines(db::Database& db, const char* table, const char* p) {
  const QString t = QString::fromLatin1(table), c = QString::fromLatin1(p);
  // The amount follows the quantity, so 4 pieces give 5.2 and 3 give 3.9, and the id makes each
  // note unique. There is no WHERE: every line already in the table is marked, so this runs after
  // the lines are written and before the audit that posts them.
  db.exec(QStringLiteral("UPDATE %1 SET %2_tax=13, %2_taxje=%2_sl*1.3, %2_dzl=0.9, %2_bz='款式'||id").arg(t, c));
  db.exec(QStringLiteral("UPDATE %1 SET g_xlh='SN'||id").arg(t));
}

// The rows were recorded from receipts written as rows, without a line note.
class LedgerRowsOfSales : public LoanTest {
 protected:
  // Set in the constructor, which gtest runs before SetUp, so the flag already holds for documents
  // the base fixtures write there.
  LedgerRowsOfSales() { receiptRowsOnly = true; }
  static receipt_rows::Header datedLedgerRow(const char* date) {
    receipt_rows::Header h;
    h.date = date;
    return h;
  }
};

// G1 starts at 10, then +4 received, -2 sold, +1 returned, -3 lent and +2 given back leave 12; the
// lent piece that is sold comes back and goes out again. G2 goes 3, 2, 1 through the gift and the
// purchase return.
TEST_F(LedgerRowsOfSales, ReceiptSaleReturnsAndLoanWriteTheirRowsAsRecorded) {
  shirt("G2");
  receipt("CJ2603060001", {{"G1", 4, 6, {{"01", "M", 4}}}, {"G2", 3, 8, {{"01", "L", 3}}}},
          datedLedgerRow("2026-03-06"));
  markLedgerRowLines(db(), "qmx_jhsp", "jh");
  db().exec("UPDATE qmx_jhd SET j_sn2='HT1', j_note='进货备注' WHERE j_sn='CJ2603060001'");
  audit("CJ2603060001");

  SaleLine gift{"G2", 1, 0, 8, {{"01", "L", 1}}};
  gift.gift = "(赠品)";
  sale("XS2603070001", {{"G1", 2, 30, 5, {{"01", "M", 2}}}, gift}, datedLedgerRow("2026-03-07"));
  markLedgerRowLines(db(), "qmx_lsxssp", "ls");
  // These two columns are set by hand for this sale only, and before its audit, like the marks
  // above.
  db().exec("UPDATE qmx_lsxssp SET ls_lsj=40, ls_qxsl=0 WHERE gl_djh='XS2603070001'");
  db().exec("UPDATE qmx_lsxsd SET gl_djh2='HT2' WHERE gl_djh='XS2603070001'");
  auditSale("XS2603070001");

  customerReturn("XT2603080001", {{"G1", 1, 30, 5, {{"01", "M", 1}}}}, 30, datedLedgerRow("2026-03-08"));
  // Customer returns and purchase returns share the column prefix th, so only the table name tells
  // the two calls apart.
  markLedgerRowLines(db(), "qmx_xsthsp", "th");
  auditReturn("XT2603080001");

  purchaseReturn("CT2603080001", {{"G2", 1, 8, {{"01", "L", 1}}}}, {.date = "2026-03-08"});
  markLedgerRowLines(db(), "qmx_thsp", "th");
  posting::auditDocument(db(), kind("CT"), "CT2603080001", ctx);

  // Two lines of the same goods at different prices, so that the rows of one can't pass for those
  // of the other. One is given back below, the other sold.
  const std::vector<qint64> lent = loan("JH26030810001", {{"G1", 2, 12.5, 0, {{"01", "M", 2}}}, {"G1", 1, 7, 0, {{"01", "L", 1}}}});
  ASSERT_TRUE(auditLoan("JH26030810001"));
  giveBack(lent[0], "2026-03-10");
  sell(lent[1], 50, 0, 1, "2026-03-09");

  // The rows are compared once, after the last posting, so a change in any step above shows here.
  testsupport::expectLedgerRowsAsRecorded(db(), "sales_and_purchases");
  testsupport::expectLedgersAgree(db());
}

class LedgerRowsOfStockOutRest : public SaleOfTwoLines {
 protected:
  LedgerRowsOfStockOutRest() { receiptRowsOnly = true; }
};

// The sale XS2603060001 comes from the base fixture. Three M of its first line are delivered, and
// what is left undelivered is then cancelled, which writes the rows compared here.
TEST_F(LedgerRowsOfStockOutRest, TheRestReturnedWritesItsRowsAsRecorded) {
  markLedgerRowLines(db(), "qmx_lsxssp", "ls");
  stockOut("CK26030700001", {{first, {{"01", "M", 3}}}}, "小王");
  ASSERT_FALSE(posting::stockout::cancelUndelivered(db(), "XS2603060001", ctx, 2).isEmpty());
  testsupport::expectLedgerRowsAsRecorded(db(), "stockout_rest");
  testsupport::expectLedgersAgree(db());
}

class LedgerRowsOfReceiptRest : public StockInTest {
 protected:
  LedgerRowsOfReceiptRest() { receiptRowsOnly = true; }
};

// Of 15 pieces opened only 4 M of G1 come in. The rest is 2 M and 4 L of G1 and all 5 of G2, 11
// pieces, so both a partly received line and an untouched one are covered.
TEST_F(LedgerRowsOfReceiptRest, TheRestNotReceivedWritesItsRowsAsRecorded) {
  shirt("G2");
  openReceipt("CJ2603050001", {{"G1", 10, 5, {{"01", "M", 6}, {"01", "L", 4}}}, {"G2", 5, 9, {{"02", "S", 5}}}});
  markLedgerRowLines(db(), "qmx_jhsp", "jh");
  stockIn("RK26031100001", {{lineOf("CJ2603050001", 0), {{"01", "M", 4}}}});
  checkDj("RK26031100001");
  ASSERT_FALSE(posting::cancelNotReceived(db(), "CJ2603050001", ctx, 2).isEmpty());
  testsupport::expectLedgerRowsAsRecorded(db(), "receipt_rest");
  testsupport::expectLedgersAgree(db());
}

}  // namespace
