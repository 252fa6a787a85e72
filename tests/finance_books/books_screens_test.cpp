// The expense, asset and financial-report screens as an operator uses them:
// an entry saved and audited from the screen, its cancel, an asset added
// from the dialog, the statement and the balance sheet on their tabs with
// their print, and the consumption analysis with its chart.
#include <QTabWidget>
#include <gtest/gtest.h>

#include "core/state/settings.h"
#include "coreui/stats/chart.h"
#include "finance/assets/gdzc.h"
#include "finance/expenses/fyjsr.h"
#include "finance/expenses/fyjsr_add.h"
#include "finance/expenses/fylx.h"
#include "finance/reports/cwbb.h"
#include "finance/statements/khxffx.h"
#include "finance/statements/statementparts.h"
#include "finance/statements/wlzwkh.h"
#include "platform/grid/gridview.h"
#include "platform/grid/numberedit.h"
#include "platform/grid/resultmodel.h"
#include "platform/ui/forms.h"
#include "platform/ui/guard.h"
#include "tests/report/pdftools.h"
#include "tests/support/fixedclock.h"
#include "tests/support/screentest.h"

namespace {

// Drives the screens as objects in a logged-in session, with clicks replaced by calls to their
// handlers. A script stored under a dialog's name plays the operator when a button opens that
// dialog, and the answer to a question is set before the click that asks it. Results are read from
// the grids and charts, from the database and from the text of the exported PDF. The clock stands
// at 20 March 2026, on which the dates and day counts expected here depend.
class BooksScreens : public testsupport::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    loginAs("admin", "100001", "100001");
    QDir().mkpath(folder->file("report"));
    QDir().mkpath(folder->file("tmp"));
    // The layouts have to be in place before a test prints. A failed copy ends SetUp with a fatal
    // failure, and the test body is then not run.
    for (const char* t : {"fyd.fr3", "fyjsrdsh.fr3", "fyjsrmxb.fr3", "fyjsrhzb.fr3", "gdzc.fr3"})
      ASSERT_TRUE(QFile::copy(testsupport::sourceDir() + "/assets/files/report/" + t,
                              folder->file(QStringLiteral("report/") + t)));
  }
  void TearDown() override {
    // The setting is global and outlives the fixture. Left at "1", it would carry over into the
    // tests that follow in the same process.
    settings::csShdj.clear();
    ScreenTest::TearDown();
  }
  // Writes to one fixed path, so a call replaces the PDF of the call before; the text is what the
  // caller keeps.
  QString printed(const report::Report& r) {
    const QString pdf = folder->file("tmp/print.pdf");
    r.exportPdf(pdf);
    return pdftools::text(pdf);
  }
  // As a member, the clock is set before SetUp logs in and is released after TearDown.
  testsupport::ScopedFixedClock clock{QDateTime(QDate(2026, 3, 20), QTime(9, 0))};
};

TEST_F(BooksScreens, AnExpenseSavedWithSaveAlsoAuditsIsBookedAndItsCancelTakesItBack) {
  settings::csShdj = "1";
  TF_Fyjsr& screen = forms::get<TF_Fyjsr>();
  screen.FormActivate();
  int attempts = 0;
  // The same script serves both openings of the dialog. The counter lives outside it, so the
  // refused attempt runs in the first opening and the second goes straight to a valid entry.
  scripts["TF_Fyjsr_Add"] = [&](QWidget& w) {
    auto& d = static_cast<ExpenseDialog&>(w);
    // The first try without an amount is refused, the dialog stays.
    if (attempts++ == 0) {
      d.tfyje->setValue(0);
      EXPECT_FALSE(d.btnOKClick());
      EXPECT_EQ(messages->last(), QStringLiteral("金额必须填写！"));
    }
    d.tfyje->setValue(100);
    d.tnote->setText("房租");
    EXPECT_TRUE(d.btnOKClick());
  };
  screen.btnAddFyClick();
  screen.btnAddFyClick();
  EXPECT_EQ(count("SELECT count(*) FROM qmx_yyfy WHERE fy_chk='1' AND fy_je=-100"), 2);
  EXPECT_EQ(count("SELECT count(*) FROM qmx_xjyh WHERE xj_dlx='费用付款' AND xj_je=-100 AND xj_kmmc='现金'"), 2);
  // The running balance of the newest row covers both entries: -100, then -200.
  EXPECT_EQ(text("SELECT xj_ljje FROM qmx_xjyh ORDER BY id DESC LIMIT 1"), "-200");
  // Tab 1 lists the audited entries, tab 0 the pending ones.
  screen.cxPage->setCurrentIndex(1);
  screen.searchKey();
  ASSERT_EQ(screen.cxGrid1View->recordCount(), 2);
  // The voucher prints the entry's amount in words.
  const qint64 id = screen.cxGrid1View->model()->value(0, "id").toLongLong();
  EXPECT_TRUE(printed(screen.setPrinPara(id)).contains("壹佰元整")) << printed(screen.setPrinPara(id)).toStdString();
  messages->answer(msg::Answer::Yes);
  screen.btnUnCheckClick();
  EXPECT_EQ(messages->last(), QStringLiteral("您确定要取消审核当前信息吗！"));
  // One of the two entries goes back to pending, and its journal row goes with it.
  EXPECT_EQ(screen.cxGrid1View->recordCount(), 1);
  EXPECT_EQ(count("SELECT count(*) FROM qmx_xjyh WHERE gl_djh LIKE 'FY%'"), 1);
  EXPECT_TRUE(printed(screen.listReport()).contains("费用及收入明细表"));
  // Pending again: listed for audit, deleted after its question.
  screen.cxPage->setCurrentIndex(0);
  ASSERT_EQ(screen.cxGrid2View->recordCount(), 1);
  messages->answer(msg::Answer::Yes);
  screen.btnDeleClick();
  EXPECT_EQ(messages->last(), QStringLiteral("您确定要删除该信息吗！"));
  EXPECT_EQ(count("SELECT count(*) FROM qmx_yyfy"), 1);
}

TEST_F(BooksScreens, TheTypeListRefusesTheBuiltInType) {
  state::openerTag = "add";
  TF_Fylx& types = forms::get<TF_Fylx>();
  types.FormActivate();
  ASSERT_TRUE(types.focusRow("fy_lx", QStringLiteral("费用")));
  // The rule refuses by throwing a UserError; the call runs inside the guard because the refusal
  // is expected as a message on the screen.
  ui::guard(&types, [&] { types.deleteCurrent(); });
  EXPECT_EQ(messages->last(), QStringLiteral("系统内置类型，不能删除！"));
  EXPECT_EQ(count("SELECT count(*) FROM qmx_fylx WHERE fy_lx='费用'"), 1);
}

TEST_F(BooksScreens, AnAssetAddedFromTheDialogShowsAtTheEndAndItsNumberFillsTheNext) {
  TF_Gdzc& list = forms::get<TF_Gdzc>();
  list.FormActivate();
  // The list is set to decreases on purpose: the 3000 added next is an increase, which this choice
  // would hide if a new row were not kept in sight.
  list.showMoves(2);  // decreases only
  scripts["TF_Gdzc_Zj"] = [](QWidget& w) {
    auto& d = static_cast<TF_Gdzc_Zj&>(w);
    d.tbh->setText("ZC01");
    d.tmc->setText("收银机");
    d.tlx->setText("电子设备");
    d.tje->setValue(3000);
    EXPECT_TRUE(d.btnOKClick());
  };
  list.btnAddClick();
  ASSERT_TRUE(list.hasRows()) << "an increase shown in the list of decreases";
  EXPECT_EQ(list.currentText("zc_mc"), "收银机");
  scripts["TF_Gdzc_Zj"] = [](QWidget& w) {
    auto& d = static_cast<TF_Gdzc_Zj&>(w);
    d.tbh->setText("ZC01");
    // Setting the text in code does not move the focus, so the handler for leaving the field is
    // called by hand. It fills in the name known for ZC01 and leaves the amount at 0, which is why
    // the first OK is refused.
    d.tbhExit();
    EXPECT_EQ(d.tmc->text(), "收银机");
    EXPECT_EQ(d.tje->value(), 0);
    EXPECT_FALSE(d.btnOKClick());
    d.tje->setValue(-500);
    EXPECT_TRUE(d.btnOKClick());
  };
  list.btnAddClick();
  // The dialog went on after this refusal, so the message is looked for among those shown rather
  // than as the last one.
  EXPECT_EQ(messages->texts().contains(QStringLiteral("金额不能为0！")), true);
  // 3000 - 500, both movements under one number.
  EXPECT_DOUBLE_EQ(number("SELECT sum(zc_je) FROM qmx_gdzc WHERE zc_bh='ZC01'"), 2500);
  list.showMoves(0);
  EXPECT_TRUE(printed(list.listReport()).contains("固定资产台账"));
}

TEST_F(BooksScreens, TheReportsTabsBuildTheirStatementsAndPrintThem) {
  // The inner call saves the income and returns its number, which the outer call audits. It is
  // asserted because the figures below rest on this one entry of 50.
  ASSERT_EQ(finance::auditExpense(db(),
                                  finance::addExpense(db(), finance::incomeSide(),
                                                      {.type = "收入", .amount = 50, .handlerSn = "100001",
                                                       .deptSn = "100001", .account = "现金", .note = {},
                                                       .date = "2026-03-10"},
                                                      "admin"),
                                  "admin"),
            true);
  TF_Cwbb& screen = forms::get<TF_Cwbb>();
  screen.FormActivate();
  screen.cxPage->setCurrentIndex(1);
  ASSERT_GT(screen.cxGrid21->recordCount(), 5);
  EXPECT_EQ(screen.cxGrid21->model()->value(0, "ts_note").toString(), "[收入类]");
  // The heading row of the income section carries the section's total, here the single income.
  EXPECT_DOUBLE_EQ(screen.cxGrid21->model()->value(0, "ts_dj").toDouble(), 50);
  const QString statement = printed(screen.printout());
  EXPECT_TRUE(statement.contains("经营情况表")) << statement.toStdString();
  EXPECT_TRUE(statement.contains("[总利润]"));
  screen.cxPage->setCurrentIndex(2);
  // The date offered for the balance sheet is the day of the fixed clock.
  EXPECT_EQ(screen.zcfzr->text(), "2026-03-20");
  EXPECT_TRUE(printed(screen.printout()).contains("资产负债表"));
  screen.cxPage->setCurrentIndex(3);
  // Asserted first, as back() on an empty list is undefined.
  ASSERT_FALSE(screen.DBChart_Tjh->points().isEmpty());
  EXPECT_EQ(screen.DBChart_Tjh->points().back().first, "收入");
  screen.showChart(3);
  ASSERT_EQ(screen.DBChart1->points().size(), 0);
  // Closing leaves no scratch rows of the operator.
  screen.reject();
  // The scratch rows are kept per operator in a shared table, so closing has to remove those of
  // admin.
  EXPECT_EQ(count("SELECT count(*) FROM qmx_tempspxf WHERE a_name='admin'"), 0);
}

TEST_F(BooksScreens, TheConsumptionAnalysisShowsTypesAsTableAndChart) {
  // Quantity 2, total 200 and profit 80 differ from one another, so a chart value shows which
  // measure it was built from.
  db().exec("INSERT INTO qmx_goodslist (gl_flag, gl_djh, gl_kdrq, ghs_sn, g_sn, ck_sn, gl_sl, gl_je, gl_taxje, "
            "gl_zje, gl_lr) VALUES ('xs', 'XS1', '2026-03-05 10:00:00', '100001', 'G1', '100001', 2, 200, 0, 200, 80)");
  TF_WlzwKh& w = forms::get<TF_WlzwKh>();
  w.FormActivate();
  finance::statements::StatementPage* page = w.analysis()->typePage();
  page->activate();
  ASSERT_EQ(page->mainRows(0).size(), 1);
  EXPECT_EQ(page->mainRows(0).text(0, "lb"), "零售客户");
  EXPECT_EQ(page->lowerRows(0).text(0, "kh_name"), "普通客户");
  page->setCurrentView(1);
  ASSERT_EQ(w.analysis()->chart(0)->points().size(), 1);
  EXPECT_DOUBLE_EQ(w.analysis()->chart(0)->points()[0].second, 200);
  w.analysis()->measureBox(0)->setCurrentIndex(2);
  // QComboBox emits activated for a user's choice and not for setCurrentIndex, so the signal is
  // emitted by hand. Index 2 is the profit, and the bar goes from 200 to 80.
  w.analysis()->measureBox(0)->activated(2);
  EXPECT_DOUBLE_EQ(w.analysis()->chart(0)->points()[0].second, 80);
  finance::statements::StatementPage* lost = w.analysis()->lostPage();
  lost->activate();
  EXPECT_EQ(lost->mainRows(0).size(), 0) << "bought 15 days ago";
  // The sale of 5 March is 15 days old on the 20th. With the limit lowered to 10 the customer
  // counts as lost once the page is searched again.
  w.analysis()->daysBox()->setValue(10);
  lost->search();
  EXPECT_EQ(lost->mainRows(0).size(), 1);
}

}  // namespace
