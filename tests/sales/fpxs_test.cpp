// The customer side of the invoice ledger: "XP" entries, registrations
// against sales, the opening rows by date and id, the handler rule, prints.
#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <gtest/gtest.h>

#include "core/state/settings.h"
#include "core/state/state.h"
#include "platform/grid/gridview.h"
#include "platform/grid/numberedit.h"
#include "platform/ui/codecombo.h"
#include "posting/ledgers/invoiceledger.h"
#include "sales/fpxs.h"
#include "tests/posting/posting_crash.h"
#include "tests/report/pdftools.h"
#include "tests/purchasing/invoice_fixture.h"

namespace {

// Runs the shared invoice screen tests' fixture with the customer window. Customer 300001 is
// active and 300002 disabled; most rows come from sale(), which writes ledger rows without going
// through a sales window.
class Fpxs : public InvoiceScreenTest<TF_Fpxs> {
 protected:
  void SetUp() override {
    InvoiceScreenTest::SetUp();
    db().exec(QString::fromUtf8(
        "insert into qmx_khxx (kh_sn,kh_name,kh_forbid) values ('300001','东城服饰',0),('300002','西城服饰',1)"));
    // Last, so that the window opens on a database that already holds both customers.
    openScreen();
  }
  // Mind the order of the last two arguments: here the handler precedes the partner, while
  // documentRow takes the partner early and the handler last.
  void sale(const QString& no, const QString& date, double amount, const QString& kind = "XS",
            const QString& handler = "01", const QString& sn = "300001") {
    documentRow(no, kind, sn, date, amount, handler);
  }
  void chooseCustomer() {
    screen->takePartner("300001", "东城服饰");
  }
  void enterInvoice(double amount) {
    // Registered before the click, because btn_AddClick shows the dialog and runs this script
    // before it returns.
    scripts["TF_Fpxs_Sele"] = [=](QWidget& w) {
      auto& d = dynamic_cast<TF_Fpxs_Sele&>(w);
      EXPECT_EQ(d.windowTitle(), "增加销售发票");
      d.edtAmount->setValue(amount);
      d.btnOKClick();
    };
    screen->btn_AddClick();
  }
  // Read once per test, so that the rows written and the values expected are built from the same
  // day.
  const QDate today = QDate::currentDate();
  const QString todayText = today.toString("yyyy-MM-dd");
};

TEST_F(Fpxs, AnAuditedEntryTakesTheDaysNumberAndRecomputesLaterRows) {
  // The two sales lie on either side of the entry: 800 before it, 100 after it. The 500 invoiced
  // today gives 800 - 500 = 300 on its own row, and the later sale moves from there to 300 + 100 =
  // 400.
  sale("XS0001", today.addDays(-3).toString("yyyy-MM-dd"), 800);
  sale("XS0002", today.addDays(2).toString("yyyy-MM-dd"), 100);
  chooseCustomer();
  enterInvoice(500);
  // Prefix, day and a counter starting at 10001: on 5 March 2026 this is XP26030510001, and the
  // next entry ends in 10002.
  const QString number = "XP" + today.toString("yyMMdd") + "10001";
  EXPECT_EQ(text("select fp_djtxt from qmx_fpdjb where gl_djh=?", {number}), "增加发票");
  EXPECT_EQ(text("select fp_check from qmx_fpdjb where gl_djh=?", {number}), "1");
  EXPECT_EQ(text("select fp_ljje from qmx_fpdjb where gl_djh=?", {number}), "300");
  EXPECT_EQ(text("select fp_ljje from qmx_fpdjb where gl_djh='XS0002'"), "400");
  EXPECT_EQ(count("select count(*) from qmx_log where log_note='增加开票，客户：东城服饰，金额：500'"), 1);
  // A second one of the day takes the next number.
  enterInvoice(20);
  EXPECT_EQ(count("select count(*) from qmx_fpdjb where gl_djh=?", {"XP" + today.toString("yyMMdd") + "10002"}), 1);
  testsupport::expectLedgersAgree(db());
}

TEST_F(Fpxs, WithoutAuditOnSaveTheEntryWaitsOutsideTheBalances) {
  // Set before the entry is saved: with "0" it is stored with fp_check 0 and an empty fp_chkrq,
  // and the sale's balance stays at 800 instead of falling to 300.
  settings::csShdj = "0";
  sale("XS0001", todayText, 800);
  chooseCustomer();
  enterInvoice(500);
  EXPECT_EQ(joined(screen->pending.detailGrid, "fp_kpje"), "500");
  EXPECT_EQ(count("select count(*) from qmx_fpdjb where fp_djlx='XP' and fp_check=0 and fp_chkrq=''"), 1);
  EXPECT_EQ(text("select fp_ljje from qmx_fpdjb where gl_djh='XS0001'"), "800");
  // Changing and deleting are for entries only: a sale row is left alone.
  db().exec("update qmx_fpdjb set fp_check=0 where gl_djh='XS0001'");
  screen->btnSearch2Click();
  auto* p = screen->pending.detailGrid;
  p->setCurrentRow(rowOf(p, "XS0001"));
  screen->btn_ModiClick();
  screen->btn_DeleClick();
  // The one window counted is the entry made above; a second would mean that btn_ModiClick had
  // opened the sale for changing.
  EXPECT_TRUE(shownWindows.filter("TF_Fpxs_Sele").size() == 1) << shownWindows.join(",").toStdString();
  EXPECT_TRUE(messages->texts().isEmpty());
  EXPECT_EQ(count("select count(*) from qmx_fpdjb where gl_djh='XS0001'"), 1);
}

TEST_F(Fpxs, RegistrationIsForSalesAndAcceptsZero) {
  sale("XS0001", todayText, 800);
  sale("XT0001", todayText, -50, "XT");
  db().exec("update qmx_fpdjb set fp_kpje=200 where gl_djh='XS0001'");
  // The direct update changes fp_kpje but no balance. This brings them in line: 800 - 200 = 600
  // for the sale, then 600 - 50 = 550 for the return.
  posting::recalcInvoiceBalances(db(), "300001", "kh", todayText);
  screen->showTab(1);
  auto* g = screen->ledger.detailGrid;
  g->setCurrentRow(rowOf(g, "XT0001"));
  screen->btn_XgjjClick();
  EXPECT_EQ(messages->last(), "只能登记销售单的发票信息！");

  g->setCurrentRow(rowOf(g, "XS0001"));
  messages->answer(msg::Answer::Yes);
  scripts["TF_Fpxs_Sele2"] = [](QWidget& w) {
    auto& d = dynamic_cast<TF_Fpxs_Sele2&>(w);
    // Zero is a valid registration and replaces the 200. The sale is back at 800, and the return
    // after it at 800 - 50 = 750.
    d.edtAmount->setValue(0);
    d.btnOKClick();
  };
  screen->btn_XgjjClick();
  EXPECT_EQ(text("select fp_kpje from qmx_fpdjb where gl_djh='XS0001'"), "0");
  EXPECT_EQ(text("select fp_ljje from qmx_fpdjb where gl_djh='XT0001'"), "750");
  EXPECT_EQ(count("select count(*) from qmx_log where log_note='发票登记，客户：东城服饰，金额：0'"), 1);
  testsupport::expectLedgersAgree(db());
}

TEST_F(Fpxs, OpeningRowsComeFromTheLatestRowBeforeTheStartHigherIdOnATie) {
  // The 28th exists in each month and always falls before the first of the current one, where the
  // period starts.
  const QString dayBefore = today.addMonths(-1).toString("yyyy-MM-") + "28";
  sale("XS0001", dayBefore, 800);
  sale("XS0002", dayBefore, 100);  // same date, higher id: its 900 counts
  db().exec("update qmx_fpdjb set fp_ljje=777 where gl_djh='XS0001'");  // a stale balance must not be taken
  screen->showTab(1);
  setPeriod(screen->ledger, QDate(today.year(), today.month(), 1), today);
  screen->btnSearch1Click();
  auto* g = screen->ledger.detailGrid;
  EXPECT_EQ(joined(g, "fp_djtxt"), "期初应开");
  EXPECT_EQ(joined(g, "fp_rq"), QDate(today.year(), today.month(), 1).toString("yyyy-MM-dd").toStdString());
  // 800 + 100 from XS0002. Reading the row with the lower id would show 777 instead.
  EXPECT_EQ(joined(g, "fp_qcje"), "900");
  EXPECT_EQ(joined(g, "u_name"), "李四");
  // Only before the period: in the detail, not in the summary.
  screen->setLedgerView(View::Summary);
  EXPECT_EQ(screen->ledger.summaryGrid->recordCount(), 0);
  screen->setLedgerView(View::Detail);
  g->setCurrentRow(0);
  // The opening row has no document number, so there is nothing to exclude it by.
  screen->btn_UnChkClick();
  EXPECT_EQ(messages->last(), "单据号为空不能排除！");
}

TEST_F(Fpxs, RowsWithoutAKnownHandlerOnlyCountInThePendingSummary) {
  // 99 belongs to no staff member. This sale must be absent from the ledger's detail, the pending
  // one below from the pending detail, while its 60 still counts in the pending summary.
  sale("XS0001", todayText, 800, "XS", "99");
  db().exec("insert into qmx_fpdjb (gl_djh,fp_rq,fp_yfje,fp_kpje,fp_qcje,fp_ljje,fp_flag,fp_type,fp_djlx,fp_ghskh,"
            "fp_check,u_sn) values ('XS0002',?,60,0,0,0,1,'kh','XS','300001',0,'99')",
            {todayText});
  EXPECT_EQ(screen->pending.detailGrid->recordCount(), 0);
  screen->setPendingView(View::Summary);
  EXPECT_EQ(joined(screen->pending.summaryGrid, "yfje"), "60");
  screen->showTab(1);
  EXPECT_EQ(screen->ledger.detailGrid->recordCount(), 0);
}

TEST_F(Fpxs, RecalculationWithoutACustomerWalksDisabledOnesToo) {
  sale("XS0001", todayText, 800, "XS", "01", "300002");
  // Wipes the balances, so that the 800 expected below can only come from the recalculation having
  // reached the disabled customer.
  db().exec("update qmx_fpdjb set fp_ljje=0");
  screen->showTab(1);
  scripts["TF_Fpxs_Js"] = [](QWidget& w) {
    auto& d = dynamic_cast<TF_Fpxs_Js&>(w);
    EXPECT_EQ(d.edtPartner->text(), "所有客户");
    d.btnOKClick();
  };
  messages->answer(msg::Answer::Yes);
  screen->btn_CxjsClick();
  EXPECT_EQ(text("select fp_ljje from qmx_fpdjb where gl_djh='XS0001'"), "800");
  EXPECT_EQ(messages->last(), "重新计算完成！");
}

TEST_F(Fpxs, LedgerTemplatesReadBackFromRealPdfs) {
  for (const char* f : {"fpxsmxb.fr3", "fpxshzb.fr3"})
    ASSERT_TRUE(QFile::copy(testsupport::sourceDir() + "/assets/files/report/" + f, folder->file(QString("report/") + f)));
  sale("XS0001", todayText, 800);
  QStringList pages;
  // Takes the place of showing the report: each one goes to its own PDF, p0 then p1, numbered by
  // the texts collected so far. simplified() evens out the white space before the texts are
  // searched.
  screen->showReport = [&](report::Report& r) {
    const QString pdf = folder->file(QString("tmp/p%1.pdf").arg(pages.size()));
    r.exportPdf(pdf);
    pages << pdftools::text(pdf).simplified();
  };
  screen->showTab(1);
  screen->btn_PrinClick();
  screen->setLedgerView(View::Summary);
  screen->btn_PrinClick();
  ASSERT_EQ(pages.size(), 2);
  for (const char* t : {"销售发票明细表", "XS0001", "东城服饰", "800.00"})
    EXPECT_TRUE(pages[0].contains(QString::fromUtf8(t))) << t << "\n" << pages[0].toStdString();
  for (const char* t : {"销售发票汇总表", "东城服饰", "800.00"})
    EXPECT_TRUE(pages[1].contains(QString::fromUtf8(t))) << t << "\n" << pages[1].toStdString();
}

TEST_F(Fpxs, TwoWorkstationsNeverShareAnEntryNumber) {
  db::Database other;
  openAnotherWorkstation(other);
  posting::InvoiceEntry e;
  e.side = "kh";
  e.partnerSn = "300001";
  e.date = todayText;
  e.amount = 10;
  e.handlerSn = "01";
  e.operatorName = "张三";
  // Both connections add the same entry for the same day, one after the other; the second must see
  // the number the first has taken.
  const QString a = posting::addInvoiceEntry(db(), e, true);
  const QString b = posting::addInvoiceEntry(other, e, true);
  EXPECT_NE(a, b);
  // Works on the database handed to it and holds its own copy of the entry, so it can be repeated.
  // Each run must leave the posting whole or absent.
  const crash::Operation add = [e](db::Database& d) { posting::addInvoiceEntry(d, e, true); };
  other.close();
  EXPECT_GT(crash::failEachStatement(db(), add, postingWholeOrAbsent(db(), add)), 3);
}

}  // namespace
