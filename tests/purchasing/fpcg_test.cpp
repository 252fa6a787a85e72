// The supplier invoice ledger screen: its lists with opening rows and
// summaries, entries, audit, exclusion, registration and recalculation,
// each write whole or absent with the balances agreeing.
#include <QColor>
#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include "core/state/settings.h"
#include "core/state/state.h"
#include "platform/grid/gridview.h"
#include "platform/grid/numberedit.h"
#include "platform/ui/codecombo.h"
#include "posting/ledgers/invoiceledger.h"
#include "purchasing/fpcg.h"
#include "tests/posting/posting_crash.h"
#include "tests/report/pdftools.h"
#include "tests/purchasing/invoice_fixture.h"

namespace {

// Drives the screen's own click handlers and compares grids, table columns and messages with
// figures worked out by hand. The base fixture logs in an operator and writes receipts straight
// into the ledger table, and the screen is opened on top of them with both its pages set to March
// 2026. Dialogs are answered by scripts stored under the dialog's class name, so a script has to
// be in place before the click that opens its dialog. A balance carries on from the row before it:
// plus the amount to invoice, minus the amount invoiced. The last test leaves the screen aside and
// runs the posting functions directly with failures injected.
class Fpcg : public InvoiceScreenTest<TF_Fpcg> {
 protected:
  void SetUp() override {
    InvoiceScreenTest::SetUp();
    // The third supplier has ghs_forbid 1, which lets a test show that its rows stay out of the
    // lists.
    db().exec(QString::fromUtf8("insert into qmx_ghsxx (ghs_sn,ghs_name,ghs_forbid) values ('200001','华南布行',0),"
                                "('200002','江北纺织',0),('200003','停用商行',1)"));
    // 500 to invoice before March, then a receipt of 1200 in it.
    receipt("CJ2602200001", "200001", "2026-02-10", 500);
    receipt("CJ2603050001", "200001", "2026-03-05", 1200);
    // The receipts are in the table before the screen is created. The periods set next go straight
    // into the date boxes, and the tests then load the lists by switching tab or view or by
    // searching.
    openScreen();
    setPeriod(screen->pending, "2026-03-01", "2026-03-31");
    setPeriod(screen->ledger, "2026-03-01", "2026-03-31");
  }
  void receipt(const QString& no, const QString& sn, const QString& date, double amount) {
    documentRow(no, "CJ", sn, date, amount);
  }
  using InvoiceScreenTest::setPeriod;
  // Declaring this overload would hide the inherited one that takes QDate, so the using
  // declaration brings that back; the call inside resolves to it.
  static void setPeriod(InvoiceLedgerScreen::Page& p, const QString& from, const QString& to) {
    setPeriod(p, QDate::fromString(from, "yyyy-MM-dd"), QDate::fromString(to, "yyyy-MM-dd"));
  }
  // Enters an invoice of the supplier through the entry dialog.
  void enterInvoice(const QString& sn, double amount, const QString& date) {
    // The add button takes the supplier from this global rather than from an argument; with it
    // empty the screen refuses to open an entry, as the refusal cases show.
    state::curSupplierSn = sn;
    // Captures by value, since the script stays in the map after this function has returned.
    scripts["TF_Fpcg_Sele"] = [=](QWidget& w) {
      auto& d = dynamic_cast<TF_Fpcg_Sele&>(w);
      d.tdate->setDate(QDate::fromString(date, "yyyy-MM-dd"));
      d.edtAmount->setValue(amount);
      // The blanks around the number are deliberate: the ledger test expects FP-01 without them,
      // so trimming on save is covered too.
      d.edtInvoiceNo->setText(" FP-01 ");
      d.btnOKClick();
    };
    screen->btn_AddClick();
  }
  // Besides choosing the view this loads the list, so tests call it after changing rows behind the
  // screen's back.
  void ledgerDetail() {
    screen->showTab(1);
    screen->setLedgerView(View::Detail);
  }
};

TEST_F(Fpcg, LedgerShowsTheOpeningRowAndRunningBalancesAndTheSummary) {
  enterInvoice("200001", 800, "2026-03-20");
  // The base fixture sets csShdj to "1", under which the entry counts in the balances at once,
  // with no audit step in this test.
  EXPECT_EQ(text("select fp_djtxt from qmx_fpdjb where fp_djlx='CP'"), "增加发票");
  EXPECT_EQ(text("select fp_no from qmx_fpdjb where fp_djlx='CP'"), "FP-01");
  EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join("|").toStdString();
  ledgerDetail();
  auto* g = screen->ledger.detailGrid;
  EXPECT_EQ(joined(g, "fp_djtxt"), "期初应开|采购进货单|增加发票");
  // The opening row carries the first day of the period, not the date of the February receipt it
  // sums up.
  EXPECT_EQ(joined(g, "fp_rq"), "2026-03-01|2026-03-05|2026-03-20");
  // The opening amount stands on the opening row alone; the rows of the period show 0 there.
  EXPECT_EQ(joined(g, "fp_qcje"), "500|0|0");
  // Starts at 500, the receipt adds 1200 to make 1700, and the invoice takes off 800 to leave 900.
  EXPECT_EQ(joined(g, "fp_ljje"), "500|1700|900");
  const int ljje = g->model()->columnIndex("fp_ljje");
  // Model row 1 is the March receipt, whose balance of 1700 has to be drawn in red.
  EXPECT_EQ(g->model()->data(g->model()->index(1, ljje), Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
  EXPECT_EQ(column(g, "ghs_name").value(0), "华南布行");

  screen->setLedgerView(View::Summary);
  auto* s = screen->ledger.summaryGrid;
  // The two other suppliers have no ledger rows in this test, so a single line is left.
  ASSERT_EQ(s->recordCount(), 1);
  EXPECT_EQ(joined(s, "qcje"), "500");
  EXPECT_EQ(joined(s, "yfje"), "1200");
  EXPECT_EQ(joined(s, "kpje"), "800");
  // 500 opening plus 1200 to invoice less 800 invoiced gives 900, the same as the last running
  // balance of the detail view.
  EXPECT_EQ(joined(s, "wfje"), "900");
  testsupport::expectLedgersAgree(db());
}

TEST_F(Fpcg, PeriodsPartnersAndKeysChooseTheRows) {
  // A supplier with rows only before the period, and one that is forbidden.
  receipt("CJ2601150001", "200002", "2026-01-15", 300);
  // Dated inside the period, so it is the supplier's forbidden mark and not the date that keeps
  // this row out.
  receipt("CJ2603060001", "200003", "2026-03-06", 70);
  ledgerDetail();
  auto* g = screen->ledger.detailGrid;
  // Supplier 200001 has its opening row and its March receipt; 200002 has just an opening row,
  // whose balance is the 300 received in January.
  EXPECT_EQ(joined(g, "fp_ghskh"), "200001|200001|200002");
  EXPECT_EQ(column(g, "fp_ljje").value(2), "300");
  screen->setLedgerView(View::Summary);
  // A supplier with nothing but an opening amount appears in the detail view but not in the
  // summary.
  EXPECT_EQ(joined(screen->ledger.summaryGrid, "fp_ghskh"), "200001");

  // The key hides period rows, never opening rows.
  screen->ledger.key->setText("NOPE");
  screen->setLedgerView(View::Detail);
  EXPECT_EQ(joined(g, "fp_djtxt"), "期初应开|期初应开");
  screen->ledger.key->setText("0305");
  screen->btnSearch1Click();
  // The empty first and last parts are the opening rows of the two suppliers, which have no
  // document number.
  EXPECT_EQ(joined(g, "gl_djh"), "|CJ2603050001|");
  screen->ledger.key->clear();

  // A chosen supplier counts while its name is in the box.
  screen->takePartner("200002", "江北纺织");
  // Taking a partner reloads the list by itself; no search click is needed here.
  EXPECT_EQ(joined(g, "fp_ghskh"), "200002");
  screen->ledger.partner->clear();
  screen->btnSearch1Click();
  // Emptying the box and searching is enough to drop the supplier filter.
  EXPECT_EQ(g->recordCount(), 3);

  // All time: no row lies before 2000-01-01, so no opening rows.
  setPeriod(screen->ledger, "2000-01-01", "9999-12-31");
  screen->btnSearch1Click();
  EXPECT_FALSE(column(g, "fp_djtxt").contains("期初应开"));
  // The same count as before but other rows: the receipts of January, February and March in place
  // of two opening rows and one receipt.
  EXPECT_EQ(g->recordCount(), 3);
}

TEST_F(Fpcg, PendingEntryStaysOutOfTheBalancesUntilAudited) {
  // With this value a new entry is stored with fp_check 0 and no checker, and waits on the pending
  // page.
  settings::csShdj = "False";
  enterInvoice("200001", 800, "2026-03-20");
  EXPECT_EQ(count("select count(*) from qmx_fpdjb where fp_djlx='CP' and fp_check=0 and fp_checker=''"), 1);
  // The receipt keeps 500 + 1200 = 1700; the waiting 800 has not been taken off.
  EXPECT_EQ(text("select fp_ljje from qmx_fpdjb where gl_djh='CJ2603050001'"), "1700");
  auto* p = screen->pending.detailGrid;
  ASSERT_EQ(p->recordCount(), 1);
  EXPECT_EQ(joined(p, "u_name"), "李四");
  screen->setPendingView(View::Summary);
  // An invoice entry brings no amount to invoice, so this total is 0 although one row is listed.
  EXPECT_EQ(joined(screen->pending.summaryGrid, "yfje"), "0");
  screen->setPendingView(View::Detail);

  // The audit works on the current row and asks first, so both the row and the answer are set
  // before the click.
  p->setCurrentRow(0);
  messages->answer(msg::Answer::Yes);
  screen->btnRChkClick();
  EXPECT_EQ(p->recordCount(), 0);
  // Auditing works out the entry's own balance: 1700 - 800 = 900. The checker is the logged-in
  // operator, not the handler.
  EXPECT_EQ(text("select fp_ljje from qmx_fpdjb where fp_djlx='CP'"), "900");
  EXPECT_EQ(text("select fp_checker from qmx_fpdjb where fp_djlx='CP'"), "张三");
  testsupport::expectLedgersAgree(db());
}

TEST_F(Fpcg, ExcludingARowLowersLaterBalancesAndAuditingRestoresThem) {
  enterInvoice("200001", 800, "2026-03-20");
  // Changes the row behind the posting code, so the balances from that date on have to be
  // recalculated: the receipt becomes 500 + 1200 - 200 = 1500 and the invoice 1500 - 800 = 700.
  db().exec("update qmx_fpdjb set fp_kpje=200 where gl_djh='CJ2603050001'");
  posting::recalcInvoiceBalances(db(), "200001", "ghs", "2026-03-05");
  ledgerDetail();
  auto* g = screen->ledger.detailGrid;
  g->setCurrentRow(rowOf(g, "CJ2603050001"));
  messages->answer(msg::Answer::Yes);
  screen->btn_UnChkClick();
  // 700 before; the row's 1200 to invoice less its 200 invoiced comes off.
  EXPECT_EQ(text("select fp_ljje from qmx_fpdjb where fp_djlx='CP'"), "-300");
  // With the receipt gone the invoice follows the opening row directly: 500 - 800 = -300. A
  // balance may go below zero.
  EXPECT_EQ(joined(g, "fp_ljje"), "500|-300");
  screen->showTab(0);
  auto* p = screen->pending.detailGrid;
  // Exclusion moves the row to the pending page instead of deleting it. It is the single row
  // there, so the audit below can reach nothing else.
  ASSERT_EQ(joined(p, "gl_djh"), "CJ2603050001");
  messages->answer(msg::Answer::Yes);
  screen->btn_CheckClick();
  EXPECT_EQ(text("select fp_ljje from qmx_fpdjb where fp_djlx='CP'"), "700");
  testsupport::expectLedgersAgree(db());
}

TEST_F(Fpcg, RegistrationReplacesTheInvoicedAmount) {
  ledgerDetail();
  auto* g = screen->ledger.detailGrid;
  auto registerAmount = [&](double amount) {
    g->setCurrentRow(rowOf(g, "CJ2603050001"));
    scripts["TF_Fpcg_Sele2"] = [=](QWidget& w) {
      auto& d = dynamic_cast<TF_Fpcg_Sele2&>(w);
      // The proposal is the same on the second call, when 200 is already registered: the dialog
      // offers the row's full amount, not what is left of it.
      EXPECT_EQ(d.edtAmount->value(), 1200);  // the whole amount to invoice
      EXPECT_EQ(d.comUser->currentText(), "李四");
      d.edtAmount->setValue(amount);
      d.tdate->setDate(QDate(2026, 4, 2));
      d.btnOKClick();
    };
    screen->btn_XgjjClick();
  };
  registerAmount(200);
  messages->answer(msg::Answer::Yes);  // "already invoiced, go on?"
  // That the question is the first message recorded also shows that the registration of 200 raised
  // none.
  registerAmount(300);
  EXPECT_EQ(messages->texts().value(0), "该单据发票已开，需要继续开票吗？");
  EXPECT_EQ(text("select fp_kpje from qmx_fpdjb where gl_djh='CJ2603050001'"), "300");
  EXPECT_EQ(text("select fp_kprq from qmx_fpdjb where gl_djh='CJ2603050001'"), "2026-04-02");
  // 500 + 1200 - 300 = 1400. Had the second amount been added to the first, 500 would have come
  // off and left 1200.
  EXPECT_EQ(joined(g, "fp_ljje"), "500|1400");
  // The list is reloaded after saving, and the row worked on has to be current again.
  EXPECT_EQ(g->currentRow(), rowOf(g, "CJ2603050001"));
  EXPECT_EQ(count("select count(*) from qmx_log where log_note= '发票登记，供货商：华南布行，金额：300'"), 1);
  testsupport::expectLedgersAgree(db());
}

// F5 reaches the dialog while the amount is still being typed.
TEST_F(Fpcg, F5WhileTypingTheAmountSavesWhatWasTyped) {
  ledgerDetail();
  auto* g = screen->ledger.detailGrid;
  g->setCurrentRow(rowOf(g, "CJ2603050001"));
  scripts["TF_Fpcg_Sele2"] = [](QWidget& w) {
    auto& d = dynamic_cast<TF_Fpcg_Sele2&>(w);
    // A script runs in place of the modal loop, so the dialog has to be shown and activated here
    // before its field can hold the keyboard focus.
    d.show();
    d.activateWindow();
    d.edtAmount->setFocus();
    // A failed ASSERT leaves just this lambda; the test itself goes on and then fails on the
    // stored amount.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    ASSERT_TRUE(d.edtAmount->hasFocus());
    d.edtAmount->selectAll();
    QTest::keyClicks(d.edtAmount, "300");
    // The key goes to the dialog while the field keeps the focus, so no focus change has committed
    // the typed text before saving.
    QTest::keyClick(&d, Qt::Key_F5);
  };
  screen->btn_XgjjClick();
  EXPECT_EQ(text("select fp_kpje from qmx_fpdjb where gl_djh='CJ2603050001'"), "300");
}

TEST_F(Fpcg, EntriesAreChangedAndDeletedOnlyWhilePending) {
  // Keeps the new entry pending, the state in which the screen's pending page offers it for change
  // and deletion.
  settings::csShdj = "0";
  enterInvoice("200001", 800, "2026-03-20");
  auto* p = screen->pending.detailGrid;
  p->setCurrentRow(0);
  scripts["TF_Fpcg_Sele"] = [](QWidget& w) {
    auto& d = dynamic_cast<TF_Fpcg_Sele&>(w);
    EXPECT_EQ(d.windowTitle(), "修改进货发票");
    EXPECT_EQ(d.edtAmount->value(), 800);
    d.edtAmount->setValue(650);
    d.btnOKClick();
  };
  screen->btn_ModiClick();
  EXPECT_EQ(text("select fp_kpje from qmx_fpdjb where fp_djlx='CP'"), "650");
  // The log line names the new amount, not the 800 it replaced.
  EXPECT_EQ(count("select count(*) from qmx_log where log_note= '修改开票，供货商：华南布行，金额：650'"), 1);

  p->setCurrentRow(0);
  messages->answer(msg::Answer::Yes);
  screen->btn_DeleClick();
  EXPECT_EQ(count("select count(*) from qmx_fpdjb where fp_djlx='CP'"), 0);
  EXPECT_EQ(p->recordCount(), 0);
}

TEST_F(Fpcg, RefusalsChangeNothing) {
  struct Case {
    const char* what;
    std::function<void()> act;
    QString message;
  };
  const std::vector<Case> cases = {
      {"add without supplier", [&] { state::curSupplierSn.clear(); screen->btn_AddClick(); }, "请选择供货商！"},
      {"modify in summary", [&] { screen->setPendingView(View::Summary); screen->btn_ModiClick(); },
       "修改操作只能在“明细表”进行。"},
      {"delete in summary", [&] { screen->setPendingView(View::Summary); screen->btn_DeleClick(); },
       "删除操作只能在“明细表”进行。"},
      {"audit in summary", [&] { screen->setPendingView(View::Summary); screen->btnRChkClick(); },
       "审核操作只能在“明细表”进行。"},
      {"exclude in summary", [&] { ledgerDetail(); screen->setLedgerView(View::Summary); screen->btn_UnChkClick(); },
       "排除发票只能在明细表进行！"},
      {"register in summary", [&] { ledgerDetail(); screen->setLedgerView(View::Summary); screen->btn_XgjjClick(); },
       "发票登记只能在“明细表”进行！"},
      {"exclude the opening row",
       [&] { ledgerDetail(); screen->ledger.detailGrid->setCurrentRow(0); screen->btn_UnChkClick(); },
       "单据号为空不能排除！"},
      {"register on the opening row",
       [&] { ledgerDetail(); screen->ledger.detailGrid->setCurrentRow(0); screen->btn_XgjjClick(); },
       "只能登记采购单的发票信息！"},
      {"entry of 0",
       [&] {
         state::curSupplierSn = "200001";
         // Presses OK without touching the amount, so the value the dialog opens with is the one
         // refused.
         scripts["TF_Fpcg_Sele"] = [](QWidget& w) { dynamic_cast<TF_Fpcg_Sele&>(w).btnOKClick(); };
         screen->btn_AddClick();
       },
       "开票金额不能为0！"},
      {"entry without handler",
       [&] {
         state::curSupplierSn = "200001";
         scripts["TF_Fpcg_Sele"] = [](QWidget& w) {
           auto& d = dynamic_cast<TF_Fpcg_Sele&>(w);
           // A valid amount gets the entry past the check for 0, so that the missing handler is
           // what stops it.
           d.edtAmount->setValue(10);
           d.comUser->setCurrentIndex(-1);
           d.btnOKClick();
         };
         screen->btn_AddClick();
       },
       "经办人不能为空！"},
      {"negative registration",
       [&] {
         ledgerDetail();
         // Row 0 is the opening row, which would be refused with another message; row 1 is the
         // receipt.
         screen->ledger.detailGrid->setCurrentRow(1);
         scripts["TF_Fpcg_Sele2"] = [](QWidget& w) {
           auto& d = dynamic_cast<TF_Fpcg_Sele2&>(w);
           d.edtAmount->setValue(-1);
           d.btnOKClick();
         };
         screen->btn_XgjjClick();
       },
       "开票金额不能为负数！"},
  };
  // Taken once for the whole run: a case that wrote anything would also make the cases after it
  // fail.
  const auto before = crash::snapshot(db());
  for (const Case& c : cases) {
    messages->clear();
    // The cases share one screen, so the page, the view and the messages are put back before each.
    // The chosen supplier is not, which is why the entry cases set it themselves.
    screen->showTab(0);
    screen->setPendingView(View::Detail);
    c.act();
    // Compares the whole list, so a second message after the refusal fails the case too.
    EXPECT_EQ(messages->texts(), QStringList{c.message}) << c.what;
    EXPECT_EQ(crash::snapshot(db()), before) << c.what;
  }
}

TEST_F(Fpcg, RecalculationRebuildsEveryBalanceOrTheChosenSupplier) {
  receipt("CJ2603070001", "200002", "2026-03-07", 40);
  // Wipes the stored balances, so that any right figure found later must come from the
  // recalculation.
  db().exec("update qmx_fpdjb set fp_ljje=0");
  ledgerDetail();
  scripts["TF_Fpcg_Js"] = [](QWidget& w) {
    auto& d = dynamic_cast<TF_Fpcg_Js&>(w);
    EXPECT_EQ(d.edtPartner->text(), "所有供货商");
    // The dialog starts from the first day of the ledger page's period.
    EXPECT_EQ(d.edtDate->text(), "2026-03-01");
    d.btnOKClick();
  };
  messages->answer(msg::Answer::Yes);
  screen->btn_CxjsClick();
  EXPECT_EQ(messages->last(), "重新计算完成！");
  // From the start date on: February's row keeps what it held.
  EXPECT_EQ(text("select fp_ljje from qmx_fpdjb where gl_djh='CJ2602200001'"), "0");
  // The base is the stored balance before the start date, here the wiped 0 and not the true 500: 0
  // + 1200 = 1200, where a correct February row would give 1700.
  EXPECT_EQ(text("select fp_ljje from qmx_fpdjb where gl_djh='CJ2603050001'"), "1200");
  EXPECT_EQ(text("select fp_ljje from qmx_fpdjb where gl_djh='CJ2603070001'"), "40");
  // The open list shows the new balance without a further search.
  EXPECT_EQ(column(screen->ledger.detailGrid, "fp_ljje").value(1), "1200");
}

// The shipped ledger templates and the built-in pending layout, rendered
// to PDF and read back.
TEST_F(Fpcg, PrintsReadBackFromRealPdfs) {
  for (const char* f : {"fpcgmxb.fr3", "fpcghzb.fr3"})
    ASSERT_TRUE(QFile::copy(testsupport::sourceDir() + "/assets/files/report/" + f, folder->file(QString("report/") + f)));
  QStringList pages;
  screen->showReport = [&](report::Report& r) {
    // Numbered by the pages caught so far, so the three prints go to p0, p1 and p2 and do not
    // overwrite each other.
    const QString pdf = folder->file(QString("tmp/p%1.pdf").arg(pages.size()));
    r.exportPdf(pdf);
    // Runs of blanks and line breaks become single blanks, so the expected texts can be matched
    // with contains.
    pages << pdftools::text(pdf).simplified();
  };
  ledgerDetail();
  screen->btn_PrinClick();
  screen->setLedgerView(View::Summary);
  screen->btn_PrinClick();
  // Set after the ledger prints, so that the invoice stays pending and gives the third print its
  // 800.00.
  settings::csShdj = "0";
  enterInvoice("200001", 800, "2026-03-20");
  screen->btn_Prin2Click();
  ASSERT_EQ(pages.size(), 3);
  for (const char* t : {"进货发票明细表", "统计日期：2026-03-01 至 2026-03-31", "期初应开", "CJ2603050001", "1,700.00"})
    EXPECT_TRUE(pages[0].contains(QString::fromUtf8(t))) << t << "\n" << pages[0].toStdString();
  for (const char* t : {"进货发票汇总表", "华南布行", "1,200.00"})
    EXPECT_TRUE(pages[1].contains(QString::fromUtf8(t))) << t << "\n" << pages[1].toStdString();
  for (const char* t : {"待审核进货发票明细表", "统计日期：2026-03-01至2026-03-31", "800.00"})
    EXPECT_TRUE(pages[2].contains(QString::fromUtf8(t))) << t << "\n" << pages[2].toStdString();
}

// Every write of the screen: whole or absent wherever it fails or dies.
TEST_F(Fpcg, EveryWriteIsWholeOrAbsent) {
  settings::csShdj = "0";
  enterInvoice("200001", 800, "2026-03-20");
  const qint64 entry = db().scalar("select id from qmx_fpdjb where fp_djlx='CP'").toLongLong();
  // The February receipt counts in the balances from the start. Registration needs such a
  // document, and exclusion then takes it out so that the audit has it to bring back.
  const qint64 doc = db().scalar("select id from qmx_fpdjb where gl_djh='CJ2602200001'").toLongLong();
  posting::InvoiceEntry e;
  e.side = "ghs";
  e.partnerSn = "200001";
  e.partnerName = "华南布行";
  e.date = "2026-03-02";
  e.amount = 90;
  e.handlerSn = "02";
  e.operatorName = "张三";
  struct Case {
    const char* what;
    crash::Operation op;
    int logLines;
  };
  // In an order where each one changes something.
  const std::vector<Case> cases = {
      {"add audited", [e](db::Database& d) { posting::addInvoiceEntry(d, e, true); }, 1},
      {"modify", [entry, e](db::Database& d) { posting::modifyInvoiceEntry(d, entry, e); }, 1},
      {"register", [doc, e](db::Database& d) { posting::registerInvoice(d, doc, e); }, 1},
      {"exclude", [doc](db::Database& d) { posting::excludeInvoiceRow(d, doc); }, 0},
      {"audit", [entry, doc](db::Database& d) { posting::auditInvoiceRows(d, {doc, entry}, "张三", "2026-03-21"); },
       0},
      {"delete", [entry](db::Database& d) { posting::deleteInvoiceEntry(d, entry, "ghs"); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The check is made inside the loop, since each case starts from the database its predecessors
    // left. It is told how many log lines to expect: one for add, modify and register, none for
    // the others.
    EXPECT_GT(crash::failEachStatement(db(), c.op, postingWholeOrAbsent(db(), c.op, {}, c.logLines)), 1);
  }
  const crash::Operation add = [e](db::Database& d) { posting::addInvoiceEntry(d, e, true); };
  crash::killAtRandom(db(), add, postingWholeOrAbsent(db(), add), 30);
}

}  // namespace
