// The running balances of the cash and bank journal and of the invoice
// ledger.
#include <gtest/gtest.h>

#include <vector>

#include "posting/ledgers/cashjournal.h"
#include "posting/ledgers/invoiceledger.h"
#include "tests/posting/ledger_fixture.h"

using namespace posting;

namespace {

// Checks the running balances that recalcCashBalances and recalcInvoiceBalances store in the rows
// of two ledger tables. The tests insert rows straight into a table, recalculate one account or
// partner from a given date, and read the stored balance back by row id. Rows are taken by the
// text of their date and then by id, and rows not yet audited are passed over. The last test goes
// through writeInvoiceRow and deleteInvoiceRows instead, which bring the later balances up to date
// themselves.
class CashJournal : public LedgerTest {
 protected:
  // The values bind in column order, so the balance goes before the audited mark although the
  // parameters run the other way. A balance passed in is a marker that shows later whether a
  // recalculation touched the row.
  qint64 row(const QString& account, const QString& date, double amount, const char* audited = "1",
             double balance = 0) {
    return db().scalar("INSERT INTO qmx_xjyh (xj_rq, gl_djh, xj_dlx, xj_je, xj_ljje, xj_chk, xj_kmmc) "
                       "VALUES (?, 'X', '收款单', ?, ?, ?, ?) RETURNING id",
                       {date, amount, balance, QString::fromLatin1(audited), account})
        .toLongLong();
  }
  double balance(qint64 id) { return number("SELECT xj_ljje FROM qmx_xjyh WHERE id=?", {id}); }
};

TEST_F(CashJournal, BalancesFollowDateTextThenIdAndSkipPendingRows) {
  // The opening row the fixture leaves would otherwise take part, and the sums below must come
  // from the inserted rows alone.
  db().exec("DELETE FROM qmx_xjyh");
  // Inserted before the plain-date row, so its lower id would put it first if id alone decided. As
  // text, 2024-05-01 is the beginning of this date and sorts ahead: 100, then 100 + 10 = 110, then
  // 110 - 30 = 80.
  const qint64 timed = row("现金", "2024-05-01 09:30:00", 10);
  const qint64 plain = row("现金", "2024-05-01", 100);
  // The 1000 must not enter the sums, and the 7 must survive as it was stored.
  const qint64 pending = row("现金", "2024-05-01 12:00:00", 1000, "0", 7);
  const qint64 next = row("现金", "2024-05-02", -30);
  const qint64 bank = row("工行帐号", "2024-04-01", 5);
  recalcCashBalances(db(), "现金", "2024-05-01");
  EXPECT_DOUBLE_EQ(balance(plain), 100);  // the plain date sorts first
  EXPECT_DOUBLE_EQ(balance(timed), 110);
  EXPECT_DOUBLE_EQ(balance(next), 80);
  EXPECT_DOUBLE_EQ(balance(pending), 7);
  EXPECT_DOUBLE_EQ(balance(bank), 0);
  EXPECT_EQ(cashAccountBalance(db(), "现金"), "80");

  // A back-dated receipt: every later audited row moves, earlier ones stay.
  const qint64 early = row("现金", "2024-04-30", 0.1);
  // The new row has the highest id but the lowest date, so its 0.1 runs ahead of the others: 0.1 +
  // 100 = 100.1, then 110.1, then 80.1.
  recalcCashBalances(db(), "现金", "2024-04-30");
  EXPECT_DOUBLE_EQ(balance(early), 0.1);
  EXPECT_DOUBLE_EQ(balance(plain), 100.1);
  EXPECT_DOUBLE_EQ(balance(next), 80.1);
  // From a later date the start is the balance of the row before it.
  db().exec("UPDATE qmx_xjyh SET xj_ljje=0 WHERE id=?", {next});
  // With next set to zero first, the result proves that this call wrote it: timed holds 110.1, and
  // 110.1 - 30 = 80.1.
  recalcCashBalances(db(), "现金", "2024-05-02");
  EXPECT_DOUBLE_EQ(balance(next), 80.1);
  EXPECT_DOUBLE_EQ(balance(early), 0.1);

  // Unknown accounts and accounts with pending rows only.
  EXPECT_EQ(cashAccountBalance(db(), "建行帐号"), "0");
  // The stored 50 would come back as the balance if the pending mark were ignored.
  row("建行帐号", "2024-05-01", 50, "0", 50);
  EXPECT_EQ(cashAccountBalance(db(), "建行帐号"), "0");
  recalcCashBalances(db(), "没有", "2000-01-01");
  EXPECT_EQ(cashAccountBalance(db(), "没有"), "0");
}

TEST_F(CashJournal, TransferCountsOnBothAccountsOnceAudited) {
  const qint64 out = row("现金", "2024-05-01", -100, "0");
  const qint64 in = row("工行帐号", "2024-05-01", 100, "0");
  recalcCashBalances(db(), "现金", "2024-05-01");
  EXPECT_EQ(cashAccountBalance(db(), "现金"), "0");  // the opening row only
  // The audited mark changes no balance by itself, and a recalculation covers one account, so a
  // transfer needs a call for both sides.
  db().exec("UPDATE qmx_xjyh SET xj_chk='1' WHERE id IN (?, ?)", {out, in});
  recalcCashBalances(db(), "现金", "2024-05-01");
  recalcCashBalances(db(), "工行帐号", "2024-05-01");
  EXPECT_EQ(cashAccountBalance(db(), "现金"), "-100");
  EXPECT_EQ(cashAccountBalance(db(), "工行帐号"), "100");
}

class InvoiceLedger : public LedgerTest {
 protected:
  // fp_ljje starts at -1, which marks a row that no recalculation has reached. The side, ghs or
  // kh, comes from the kind through invoiceSideOf, so a test chooses the side by the kind it
  // passes.
  qint64 row(const char* kind, const QString& partner, const QString& date, double toInvoice, double invoiced,
             int audited = 1, const QString& docNo = "D", double opening = 0) {
    return db().scalar("INSERT INTO qmx_fpdjb (gl_djh, fp_rq, fp_yfje, fp_kpje, fp_qcje, fp_ljje, fp_type, fp_djlx, "
                       "fp_ghskh, fp_check, fp_flag) VALUES (?, ?, ?, ?, ?, -1, ?, ?, ?, ?, 1) RETURNING id",
                       {docNo, date, toInvoice, invoiced, opening, invoiceSideOf(kind), QString::fromLatin1(kind),
                        partner, audited})
        .toLongLong();
  }
  double balance(qint64 id) { return number("SELECT fp_ljje FROM qmx_fpdjb WHERE id=?", {id}); }
};

TEST_F(InvoiceLedger, SupplierBalancesOverReceiptInvoiceAndReturn) {
  const qint64 cj = row("CJ", "G100", "2024-05-01", 1000, 0);
  const qint64 cp = row("CP", "G100", "2024-05-02", 0, 600);
  const qint64 pending = row("CP", "G100", "2024-05-02", 0, 50, 0);
  const qint64 ct = row("CT", "G100", "2024-05-03", -200, 0);
  const qint64 customer = row("XS", "G100", "2024-05-01", 70, 0);  // same code, other side
  // A balance is the one before it plus the amount to invoice, less the amount invoiced: 1000,
  // then 1000 - 600 = 400, then 400 - 200 = 200.
  recalcInvoiceBalances(db(), "G100", "ghs", "2000-01-01");
  EXPECT_DOUBLE_EQ(balance(cj), 1000);
  EXPECT_DOUBLE_EQ(balance(cp), 400);
  EXPECT_DOUBLE_EQ(balance(ct), 200);
  EXPECT_DOUBLE_EQ(balance(pending), -1);
  EXPECT_DOUBLE_EQ(balance(customer), -1);

  // Auditing the pending invoice recalculates from its date.
  db().exec("UPDATE qmx_fpdjb SET fp_check=1 WHERE id=?", {pending});
  // The start is the 1000 stored in cj. The two invoices share a date, so the lower id goes first:
  // 400, then 400 - 50 = 350, then 350 - 200 = 150.
  recalcInvoiceBalances(db(), "G100", "ghs", "2024-05-02");
  EXPECT_DOUBLE_EQ(balance(cp), 400);
  EXPECT_DOUBLE_EQ(balance(pending), 350);
  EXPECT_DOUBLE_EQ(balance(ct), 150);

  // An opening amount counts in the rule.
  db().exec("UPDATE qmx_fpdjb SET fp_qcje=5 WHERE id=?", {cj});
  // The 5 moves through the later rows as well: 1005, 405, 355, 155.
  recalcInvoiceBalances(db(), "G100", "ghs", "2024-05-01");
  EXPECT_DOUBLE_EQ(balance(ct), 155);

  EXPECT_EQ(invoiceBalanceBefore(db(), "G100", "ghs", "0", "2024-05-02"), "355");  // includes the day
  EXPECT_EQ(invoiceBalanceBefore(db(), "G100", "ghs", "", "2024-05-02"), "355");
  // The fourth argument is the id of a row to leave out; 0 and an empty text leave out none.
  // Without the pending row, the last one up to that day is cp with 405.
  EXPECT_EQ(invoiceBalanceBefore(db(), "G100", "ghs", QString::number(pending), "2024-05-02"), "405");
  EXPECT_EQ(invoiceBalanceBefore(db(), "G100", "ghs", "0", "2024-04-30"), "0");
  EXPECT_EQ(invoiceBalanceBefore(db(), "G200", "ghs", "0", "2024-05-30"), "0");
}

TEST_F(InvoiceLedger, TimedSaleSortsAfterItsPlainDayAndBeforeTheNextDay) {
  // Inserted with the latest date first, so the ids run against the dates. The invoice of 100
  // precedes the sales and takes the balance below zero: -100, then -90, then -89.
  const qint64 next = row("XS", "K1", "2024-05-02", 1, 0);
  const qint64 timed = row("XS", "K1", "2024-05-01 18:00:00", 10, 0);
  const qint64 plain = row("XP", "K1", "2024-05-01", 0, 100);
  recalcInvoiceBalances(db(), "K1", "kh", "2024-05-01");
  EXPECT_DOUBLE_EQ(balance(plain), -100);
  EXPECT_DOUBLE_EQ(balance(timed), -90);
  EXPECT_DOUBLE_EQ(balance(next), -89);
}

TEST_F(InvoiceLedger, PostingRowsAndTheirCancel) {
  const qint64 first = writeInvoiceRow(db(), {"CJ24050110001", "2024-05-01", "CJ", "G100", 1000, 1000, 300, "F1",
                                              "备注", "U1", "张三"});
  // Dated a day before the first row, so this write must also move that one: -200, then -200 +
  // 1000 - 300 = 500.
  const qint64 back = writeInvoiceRow(db(), {"CT24043010001", "2024-04-30", "CT", "G100", -200, 0, 0, "", "", "U1",
                                             "张三"});
  // The row is stored as already audited, with its own date as the check date. Its side and
  // document title follow from the kind CJ.
  const auto r = db().query("SELECT * FROM qmx_fpdjb WHERE id=?", {first});
  EXPECT_EQ(r.text(0, "fp_type"), "ghs");
  EXPECT_EQ(r.text(0, "fp_djtxt"), "采购进货单");
  EXPECT_EQ(r.text(0, "fp_no"), "F1");
  EXPECT_EQ(r.text(0, "fp_check"), "1");
  EXPECT_EQ(r.text(0, "fp_flag"), "1");
  EXPECT_EQ(r.text(0, "fp_checker"), "张三");
  EXPECT_EQ(r.text(0, "fp_chkrq"), "2024-05-01");
  EXPECT_EQ(r.text(0, "u_sn"), "U1");
  EXPECT_DOUBLE_EQ(balance(back), -200);
  EXPECT_DOUBLE_EQ(balance(first), 500);

  // The cancel removes the row with what was invoiced on it.
  deleteInvoiceRows(db(), "CT24043010001", "2024-04-30");
  // With the -200 gone from ahead of it, the row is back at 1000 - 300 = 700.
  EXPECT_DOUBLE_EQ(balance(first), 700);
  // An empty number would reach the carry-forward rows; it deletes nothing.
  row("CJ", "G100", "2024-01-01", 5, 0, 1, "");
  deleteInvoiceRows(db(), "", "2024-01-01");
  // The two left are the first posting and the row with the empty number.
  EXPECT_EQ(number("SELECT count(*) FROM qmx_fpdjb"), 2);
  EXPECT_THROW(writeInvoiceRow(db(), {"CP1", "2024-05-01", "CP", "G100", 0, 0, 5, "", "", "", ""}),
               std::invalid_argument);
}

}  // namespace
