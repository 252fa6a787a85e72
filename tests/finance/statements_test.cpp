// The customer and supplier account statements: what each document still
// owes, the closing balance through the whole end day, the monthly chart
// against the goods view, the sales of a supplier's goods, and the printed
// statement read back from its PDF.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <functional>

#include "core/datamodule/datamodule.h"
#include "core/state/dates.h"
#include "core/state/settings.h"
#include "core/state/state.h"
#include "coreui/stats/chart.h"
#include "finance/statements/rules/statements.h"
#include "finance/statements/wlzwghs.h"
#include "finance/statements/wlzwkh.h"
#include "finance/statements/wlzwkh_cx.h"
#include "platform/grid/gridview.h"
#include "platform/report/report.h"
#include "platform/ui/forms.h"
#include "tests/finance/statements_fixture.h"
#include "tests/report/pdftools.h"

using namespace finance::statements;

namespace {

const QDate kMarch1(2026, 3, 1);
const QDate kMarch31(2026, 3, 31);

// What a document owes is its due amount less paid, written off and paid back. XS001 gives 50 - 10
// - 5 - 15 = 20, and the return gives -40 - 0 + 10 = -30. The rows also cover the borders: a
// pending sale, one late on the last day, one after it and one of another customer.
class StatementRules : public StatementsTest {
 protected:
  void SetUp() override {
    StatementsTest::SetUp();
    sale("XS001", "200001", "2026-03-05 10:00:00", 50, 10, 5, 15);   // owes 20
    sale("XS002", "200001", "2026-03-06 09:00:00", 30, 0, 0, 0, 0);  // pending: not listed
    sale("XS003", "200001", "2026-03-31 18:30:00", 70, 70, 0, 0);    // the end day, with a time
    sale("XS004", "200001", "2026-04-01 08:00:00", 10, 0, 0, 0);     // after the period
    sale("XS100", "200002", "2026-03-07 12:00:00", 25, 0, 0, 0);
    customerReturn("XT001", "200001", "2026-03-10 11:00:00", -40, 0, -10);  // owes -30
  }
  db::ResultSet rows(const DocumentFilter& f) { return db().query(documentStatement(db(), Side::Customer, f)); }
};

// The filter holds the period, the customer, part of a number and the order, where true puts the
// newest first. Of the first customer's five documents three remain: XS002 is pending and XS004
// lies after the period.
TEST_F(StatementRules, TheStatementListsAuditedDocumentsWithWhatEachStillOwes) {
  const db::ResultSet r = rows({kMarch1, kMarch31, "200001", {}, false});
  ASSERT_EQ(r.size(), 3);
  EXPECT_EQ(r.text(0, "djh"), "XS001");
  EXPECT_DOUBLE_EQ(r.value(0, "wfje").toDouble(), 20);
  EXPECT_EQ(r.text(0, "fktype"), "商品销售付款");
  EXPECT_EQ(r.text(1, "djh"), "XT001");
  EXPECT_DOUBLE_EQ(r.value(1, "yhje").toDouble(), 0);
  EXPECT_DOUBLE_EQ(r.value(1, "wfje").toDouble(), -30) << "a return's owed amount ignores written-off money";
  EXPECT_EQ(r.text(1, "fktype"), "销售退货支出");
  EXPECT_EQ(r.text(2, "djh"), "XS003") << "a document stamped late on the end day is in the period";
  EXPECT_EQ(r.text(2, "kh_name"), "华联商场");

  EXPECT_EQ(rows({kMarch1, kMarch31, {}, {}, true}).text(0, "djh"), "XS003") << "倒序: newest first";
  EXPECT_EQ(rows({kMarch1, kMarch31, {}, {}, false}).size(), 4) << "every customer";

  // The number matches anywhere and without regard to case. S00 finds XS001 and XS003 but not
  // XS100. The characters % and _ are taken literally, otherwise _S would find the sales, and a
  // quote must not break the query.
  struct Case {
    QString number;
    int rows;
  } cases[] = {{"xt", 1}, {"S00", 2}, {"%", 0}, {"_S", 0}, {"'", 0}};
  for (const Case& c : cases)
    EXPECT_EQ(rows({kMarch1, kMarch31, {}, c.number, false}).size(), c.rows) << c.number.toStdString();
}

// The closing balance is the running balance of a partner's last row up to the end day. No amounts
// are added up for one partner; only the total over all customers is a sum, here 170 + 35 = 205.
TEST_F(StatementRules, TheClosingBalanceIncludesTheWholeEndDay) {
  balanceRow("kh", "200001", "2026-03-01", 120);
  balanceRow("kh", "200001", "2026-03-31 15:20:11", 170);  // a till sale on the end day
  balanceRow("kh", "200001", "2026-04-02", 140);
  balanceRow("kh", "200002", "2026-03-05", 30);
  balanceRow("kh", "200002", "2026-03-05", 35);  // same date: the greater id is the latest
  balanceRow("ghs", "200001", "2026-03-01", 999);  // another side's row of the same code

  EXPECT_DOUBLE_EQ(closingBalance(db(), Side::Customer, "200001", kMarch31), 170);
  // One day earlier the row of 31 March falls out, and the balance is that of 1 March again.
  EXPECT_DOUBLE_EQ(closingBalance(db(), Side::Customer, "200001", QDate(2026, 3, 30)), 120);
  EXPECT_DOUBLE_EQ(closingBalance(db(), Side::Customer, {}, kMarch31), 205) << "every customer's latest balance";
  EXPECT_DOUBLE_EQ(closingBalance(db(), Side::Supplier, {}, kMarch31), 999);
  // With no row up to the end day the balance is 0, which is shown as a bare 0, while other
  // amounts get two decimals.
  EXPECT_EQ(balanceText(closingBalance(db(), Side::Customer, "200001", QDate(2026, 2, 1))), "0");
  EXPECT_EQ(balanceText(170), "170.00");
}

// The same rows are read by two rules. The chart takes the sales only, so March is 60 + 70 = 130.
// The goods views also take the return, so the total over both months is 130 and the quantity is 3
// + 2 - 1 + 1 = 5.
TEST_F(StatementRules, TheMonthlyChartSumsSalesOnlyWhileTheGoodsViewsIncludeReturns) {
  ledger("xs", "XS001", "2026-03-05 10:00:00", "200001", "华联商场", "G1", 3, 60, 20);
  ledger("xs", "XS003", "2026-03-31 18:30:00", "200001", "华联商场", "G2", 2, 70, 30);
  ledger("xt", "XT001", "2026-03-10 11:00:00", "200001", "华联商场", "G1", -1, -20, -5);
  ledger("xs", "XS009", "2026-02-10 11:00:00", "200001", "华联商场", "G1", 1, 20, 5);
  ledger("xs", "XS100", "2026-03-07 12:00:00", "200002", "东方百货", "G3", 1, 25, 5);

  // The customer is given by part of the name, which keeps the row of 东方百货 out of every result
  // below.
  const GoodsFilter f{QDate(2026, 2, 1), kMarch31, "华联", {}, false};
  const db::ResultSet months = db().query(monthlySales(db(), f));
  ASSERT_EQ(months.size(), 2);
  EXPECT_EQ(months.text(0, "kdrq"), "2026-03");
  EXPECT_DOUBLE_EQ(months.value(0, "xsje").toDouble(), 130);
  EXPECT_DOUBLE_EQ(months.value(1, "xsje").toDouble(), 20);

  const db::ResultSet goods = db().query(goodsSummary(db(), Side::Customer, f));
  double total = 0, qty = 0;
  for (int r = 0; r < goods.size(); ++r) {
    total += goods.value(r, "zje").toDouble();
    qty += goods.value(r, "sl").toDouble();
  }
  EXPECT_DOUBLE_EQ(total, 130 + 20 - 20) << "the return lowers the goods view";
  EXPECT_DOUBLE_EQ(qty, 5);
  const db::ResultSet flow = db().query(goodsFlow(db(), Side::Customer, f));
  EXPECT_EQ(flow.size(), 4);
  EXPECT_DOUBLE_EQ(flow.value(0, "lrl").toDouble(), 25) << "5 / 20 as a percentage";

  // The lines behind one goods row cover G1 in both months and the return: XS001, XS009 and XT001.
  const db::ResultSet lines = db().query(goodsSummaryLines(db(), f, "G1"));
  EXPECT_EQ(lines.size(), 3);
  const db::ResultSet docLines = db().query(documentLines(Side::Customer, "XT001"));
  ASSERT_EQ(docLines.size(), 1);
  EXPECT_DOUBLE_EQ(docLines.value(0, "sl").toDouble(), 1) << "a return's quantity shown negated";
  EXPECT_DOUBLE_EQ(docLines.value(0, "zje").toDouble(), 20);
}

// The lines come from the colour and size tables, joined to the headers made in SetUp, which
// supply date and customer. XS002 gives 2 and 1 although it is pending, and the return gives -1,
// so all lines add up to 2.
TEST_F(StatementRules, TheColourAndSizeLinesIncludePendingDocumentsAndNegateReturns) {
  db().exec("INSERT INTO qmx_lsxssp (gl_djh, g_sn, ls_dj, ls_sl, ls_dzl, tid) VALUES ('XS002', 'G1', 10, 3, 1, 7)");
  db().exec("INSERT INTO qmx_lsxsspmx (gl_djh, g_sn, color_sn, cm_sn, t_sl, tid) VALUES "
            "('XS002', 'G1', '01', 'M', 2, 7), ('XS002', 'G1', '02', 'L', 1, 7)");
  db().exec("INSERT INTO qmx_xsthsp (gl_djh, g_sn, th_dj, th_sl, th_dzl, tid) VALUES ('XT001', 'G1', 10, 1, 1, 8)");
  db().exec("INSERT INTO qmx_xsthspmx (gl_djh, g_sn, color_sn, cm_sn, t_sl, tid) VALUES ('XT001', 'G1', '01', 'M', 1, 8)");
  struct Case {
    QString customer, colour, size;
    int rows;
    double qty;
  } cases[] = {{{}, "-1", "-1", 3, 2}, {"200001", "01", "-1", 2, 1}, {{}, "-1", "L", 1, 1}, {"200002", "-1", "-1", 0, 0}};
  for (const Case& c : cases) {
    const db::ResultSet r = db().query(colourSizeLines(db(), {kMarch1, kMarch31, c.customer, c.colour, c.size}));
    EXPECT_EQ(r.size(), c.rows) << c.colour.toStdString() << c.size.toStdString();
    double qty = 0;
    for (int i = 0; i < r.size(); ++i) qty += r.value(i, "sl").toDouble();
    EXPECT_DOUBLE_EQ(qty, c.qty) << "the return's quantity counts negative";
  }
  // Empty texts for colour and size restrict as little as -1 does, so the same three lines come
  // back.
  const db::ResultSet all = db().query(colourSizeLines(db(), {kMarch1, kMarch31, {}, {}, {}}));
  ASSERT_EQ(all.size(), 3);
  EXPECT_EQ(all.text(0, "djh"), "XT001") << "newest first";
  EXPECT_DOUBLE_EQ(all.value(0, "dj").toDouble(), 10);
}

// A sale's ledger row names the customer, so the supplier has to be found through the goods. For
// G1 the quantity is 3 + 2 - 1 = 4, the total 60 + 40 - 20 = 80 and the profit 20 + 10 - 5 = 25,
// which is 31.25 percent of 80. The purchase CJ001 is not a sale and stays out.
TEST_F(StatementRules, TheSupplierSalesTabSumsItsGoodsSoldToEveryCustomer) {
  ledger("xs", "XS001", "2026-03-05 10:00:00", "200001", "华联商场", "G1", 3, 60, 20);
  ledger("xs", "XS100", "2026-03-07 12:00:00", "200002", "东方百货", "G1", 2, 40, 10);
  ledger("xs", "XS101", "2026-03-08 12:00:00", "200002", "东方百货", "G2", 1, 30, 6);
  ledger("xt", "XT001", "2026-03-10 11:00:00", "200001", "华联商场", "G1", -1, -20, -5);
  ledger("xs", "XS102", "2026-03-09 12:00:00", "200002", "东方百货", "G3", 1, 99, 9);  // another supplier's
  ledger("cj", "CJ001", "2026-03-01 09:00:00", "300001", "南方制衣", "G1", 10, 100);

  const GoodsFilter f{kMarch1, kMarch31, "南方", {}, false};
  db::ResultSet r = db().query(supplierGoodsSales(db(), f));
  ASSERT_EQ(r.size(), 2);
  // The order of the two goods is not part of the test, so the row of G1 is looked up.
  const int g1 = r.text(0, "g_sn") == "G1" ? 0 : 1;
  EXPECT_DOUBLE_EQ(r.value(g1, "xssl").toDouble(), 4);
  EXPECT_DOUBLE_EQ(r.value(g1, "xsje").toDouble(), 80);
  EXPECT_DOUBLE_EQ(r.value(g1, "lrl").toDouble(), 31.25);
  EXPECT_EQ(r.text(g1, "ghsname"), "南方制衣");

  const db::ResultSet flow = db().query(supplierGoodsSalesFlow(db(), f));
  ASSERT_EQ(flow.size(), 4);
  EXPECT_EQ(flow.text(0, "gl_djh"), "XT001") << "newest first";
  // In the flow ghs_name is the buyer of the line, as the ledger row holds it, and not the
  // supplier of the goods.
  EXPECT_EQ(flow.text(1, "ghs_name"), "东方百货");

  // Goods whose supplier changed are the new supplier's.
  db().exec("UPDATE qmx_goods SET ghs_sn='300002' WHERE g_sn='G2'");
  EXPECT_EQ(db().query(supplierGoodsSales(db(), f)).size(), 1);
  // Purchases go by the supplier in the ledger row itself, so the 10 bought from 南方制衣 are still
  // found after G2 moved to another supplier.
  const db::ResultSet bought = db().query(goodsSummary(db(), Side::Supplier, f));
  ASSERT_EQ(bought.size(), 1);
  EXPECT_DOUBLE_EQ(bought.value(0, "sl").toDouble(), 10);
}

class StatementScreens : public StatementRules {
 protected:
  // These texts are global and outlive the test. Left in place, they would hand the next screen a
  // partner that its own test did not choose.
  void TearDown() override {
    state::curCustomerSn.clear();
    state::curSupplierSn.clear();
    state::handOverText.clear();
    StatementRules::TearDown();
  }
  // Exports the report and reads the text back from the PDF, so a test sees what was really
  // printed. The file is overwritten at each print.
  QString pdfOf(report::Report& r) {
    const QString path = folder->file("statement.pdf");
    r.exportPdf(path);
    return pdftools::text(path);
  }
};

// Follows one customer through the screen: opening, filtering, printing, receiving money, the
// chart and at last all customers. The steps build on each other, since receiving changes the data
// that the later lists show.
TEST_F(StatementScreens, TheCustomerStatementPrintsItsDocumentsAndTheClosingBalance) {
  // The print uses a layout file from the report folder, so it has to be copied there before
  // printClick.
  QDir().mkpath(folder->file("report"));
  ASSERT_TRUE(QFile::copy(testsupport::sourceDir() + "/assets/files/report/khdzd.fr3", folder->file("report/khdzd.fr3")));
  loginAs("管理员", "100001", state::kAdminRole);
  balanceRow("kh", "200001", "2026-03-01", 120);
  balanceRow("kh", "200001", "2026-03-31 15:20:11", 170);
  ledger("xs", "XS001", "2026-03-05 10:00:00", "200001", "华联商场", "G1", 3, 60, 20);

  TF_WlzwKh& w = forms::get<TF_WlzwKh>();
  // The caller leaves the partner's name here and the code in curCustomerSn. FormActivate moves
  // the name into the box and empties the text, so both have to be set before it runs.
  state::handOverText = "华联商场";
  state::curCustomerSn = "200001";
  w.FormActivate();
  EXPECT_TRUE(state::handOverText.isEmpty());
  EXPECT_EQ(w.docsPage()->partnerBox()->text(), "华联商场");
  w.docsPage()->setDates(kMarch1, kMarch31);
  w.statementQuery();
  ASSERT_EQ(w.docsPage()->mainRows(0).size(), 3);

  // Owing means an open amount other than 0, so the return with -30 stays in the list.
  w.setDocFilter(PartnerStatement::DocFilter::Owed);
  ASSERT_EQ(w.docsPage()->mainRows(0).size(), 2) << "XS001 and XT001 owe; XS003 is paid";
  QString printed;
  // Replaces the display of the report and keeps its text, so each later print puts new text into
  // printed.
  w.docsPage()->showReport = [&](report::Report& r) { printed = pdfOf(r); };
  w.printClick();
  // missing returns the texts it did not find, so an empty list means that all of them were
  // printed.
  EXPECT_EQ(pdftools::missing(printed, {"华联商场客户对账单", "XS001", "20.00", "XT001", "-30.00", "170.00",
                                        "2026-03-01", "2026-03-31"}),
            QStringList{});
  EXPECT_FALSE(printed.contains("XS003")) << "the print follows the shown filter";

  // Receiving needs the hook; with it the statement reloads.
  int settled = 0;
  // The hook plays the part of the payment screen. It finds the document's number in
  // state::curGoodsSn, pays the open 20 of XS001 and returns true, after which the list is read
  // again.
  settleDocument = [&](QWidget*, bool customerSide, const QString& djh) {
    EXPECT_TRUE(customerSide);
    EXPECT_EQ(djh, state::curGoodsSn);
    db().exec("UPDATE qmx_lsxsd SET ls_hkje=ls_hkje+20 WHERE gl_djh=?", {djh});
    ++settled;
    return true;
  };
  // The first row is XS001, the document that receiveClick passes on.
  w.docsPage()->mainGrid(0)->setCurrentRow(0);
  w.receiveClick();
  // The hook is global and its lambda refers to a local counter, so it must be emptied before that
  // counter goes out of scope.
  settleDocument = {};
  EXPECT_EQ(settled, 1);
  EXPECT_EQ(w.docsPage()->mainRows(0).size(), 1) << "XS001 no longer owes";

  // The goods tab: the chart's months over the sales rows.
  w.tabs()->setCurrentWidget(w.goodsPage());
  static_cast<BaseDialog*>(w.goodsPage())->FormActivate();  // what showing the tab runs
  EXPECT_EQ(w.goodsPage()->partnerBox()->text(), "普通客户") << "entering the tab takes the default customer";
  w.goodsPage()->partnerBox()->setText("华联商场");
  w.goodsPage()->setDates(kMarch1, kMarch31);
  w.goodsPage()->setCurrentView(2);
  const auto points = w.chart()->points();
  ASSERT_EQ(points.size(), 1);
  EXPECT_EQ(points[0].first, "2026-03");
  EXPECT_DOUBLE_EQ(points[0].second, 60);

  // "全部客户": every customer's documents, and the sum of their balances.
  balanceRow("kh", "200002", "2026-03-07", 25);
  // Only the name in the box changes, and it widens both the list and the balance: three documents
  // and XS100 make four, and 170 + 25 makes 195.00.
  w.docsPage()->partnerBox()->setText("全部客户");
  w.setDocFilter(PartnerStatement::DocFilter::All);
  EXPECT_EQ(w.docsPage()->mainRows(0).size(), 4);
  w.printClick();
  EXPECT_EQ(pdftools::missing(printed, {"所有客户对账单", "XS100", "195.00"}), QStringList{});
}

// The keyword dialog narrows the flow, and both the print and the export follow the narrowed rows.
// The contact and telephone on the print come from the customer's record and not from the ledger.
TEST_F(StatementScreens, TheGoodsKeywordLimitsTheFlowWhosePrintCarriesTheCustomersDetails) {
  QDir().mkpath(folder->file("report"));
  ASSERT_TRUE(
      QFile::copy(testsupport::sourceDir() + "/assets/files/report/khdzmxb.fr3", folder->file("report/khdzmxb.fr3")));
  loginAs("管理员", "100001", state::kAdminRole);
  ledger("xs", "XS001", "2026-03-05 10:00:00", "200001", "华联商场", "G1", 3, 60, 20);
  ledger("xs", "XS003", "2026-03-31 18:30:00", "200001", "华联商场", "G2", 2, 70, 30);
  TF_WlzwKh& w = forms::get<TF_WlzwKh>();
  w.FormActivate();
  static_cast<BaseDialog*>(w.goodsPage())->FormActivate();
  // Entering the tab fills in a default customer, so the box has to be emptied to reach the
  // message about a missing one.
  w.goodsPage()->partnerBox()->clear();
  w.advancedQuery();
  EXPECT_TRUE(messages->texts().contains("请选择客户！"));

  state::curCustomerSn = "200001";
  w.goodsPage()->partnerBox()->setText("华联商场");
  w.goodsPage()->setDates(kMarch1, kMarch31);
  w.goodsPage()->setCurrentView(1);
  EXPECT_EQ(w.goodsPage()->mainRows(1).size(), 2);
  // The script is found by the dialog's class name and acts as the user while the dialog is open.
  // It has to be registered before advancedQuery opens it.
  scripts["TF_WlzwKh_Cx"] = [](QWidget& d) {
    auto& cx = dynamic_cast<TF_WlzwKh_Cx&>(d);
    EXPECT_EQ(cx.periodLabel->text(), "2026-03-01 至 2026-03-31");
    cx.tkey->setText("G2");
    cx.confirmKey();
  };
  w.advancedQuery();
  ASSERT_EQ(w.goodsPage()->mainRows(1).size(), 1);
  EXPECT_EQ(w.goodsPage()->mainRows(1).text(0, "gl_djh"), "XS003");

  QString printed;
  w.goodsPage()->showReport = [&](report::Report& r) { printed = pdfOf(r); };
  w.goodsPrint();
  EXPECT_EQ(pdftools::missing(printed, {"华联商场", "李经理", "88886666", "XS003", "2026-03"}), QStringList{});
  EXPECT_FALSE(printed.contains("XS001"));

  // The grid's right-click export writes the shown flow.
  const QString sheet = folder->file("flow.xlsx");
  // Supplies the path that the user would otherwise be asked for, so that the export can run
  // unattended.
  w.goodsPage()->askExportPath = [&] { return sheet; };
  QMenu menu;
  exportItem(w.goodsPage())(menu);
  ASSERT_EQ(menu.actions().size(), 1);
  EXPECT_EQ(menu.actions().front()->text(), "导出为Excel(&E)");
  menu.actions().front()->trigger();
  EXPECT_TRUE(QFile::exists(sheet));
  w.FormActivate();
  EXPECT_TRUE(w.goodsKey.isEmpty()) << "the keyword is cleared at each opening";
}

TEST_F(StatementScreens, TheBuiltInListPrintsNameTheirPeriod) {
  loginAs("管理员", "100001", state::kAdminRole);
  db().exec("UPDATE qmx_lsxsd SET ls_yf=5 WHERE gl_djh='XS001'");
  ledger("xs", "XS001", "2026-03-05 10:00:00", "200001", "华联商场", "G1", 3, 60, 20);
  ledger("cj", "CJ001", "2026-03-02 09:00:00", "300001", "南方制衣", "G1", 10, 100);
  TF_WlzwKh& kh = forms::get<TF_WlzwKh>();
  kh.FormActivate();
  TF_WlzwGhs& ghs = forms::get<TF_WlzwGhs>();
  ghs.FormActivate();
  // Each case names a page, its view and the action that prints it. The forms are captured by
  // reference and the pages are theirs, so both forms are opened before the table is built.
  struct Case {
    StatementPage* page;
    bool tab;  // a tab of its own, opened as showing it does
    QString partner;
    int view;
    std::function<void()> print;
    QString title;
  } cases[] = {
      {kh.docsPage(), false, "华联商场", 1, [&] { kh.printClick(); }, "客户消费统计表"},
      {kh.goodsPage(), true, "华联商场", 0, [&] { kh.goodsPrint(); }, "商品销售汇总表"},
      {ghs.goodsPage(), true, "南方制衣", 0, [&] { ghs.goodsPage()->onPrint(); }, "商品采购汇总表"},
      {ghs.salesPage(), true, "南方制衣", 0, [&] { ghs.salesPage()->onPrint(); }, "南方制衣商品销售情况"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title.toStdString());
    // Activating a tab fills in its default partner, so it comes before the partner, the codes and
    // the period are set. In the other order it would overwrite them.
    if (c.tab) static_cast<BaseDialog*>(c.page)->FormActivate();
    state::curCustomerSn = "200001";
    state::curSupplierSn = "300001";
    c.page->partnerBox()->setText(c.partner);
    c.page->setDates(kMarch1, kMarch31);
    c.page->setCurrentView(c.view);
    c.page->search();
    // An empty list could still print a title and a period, so the rows are checked first.
    ASSERT_GT(c.page->mainRows(c.view).size(), 0);
    QString printed;
    c.page->showReport = [&](report::Report& r) { printed = pdfOf(r); };
    c.print();
    EXPECT_EQ(pdftools::missing(printed, {c.title, "统计日期：2026-03-01至2026-03-31"}), QStringList{});
  }
}

// The purchase leaves 100 - 40 - 0 - 10 = 50 open. The second row is the return to the supplier,
// which has a payment type of its own.
TEST_F(StatementScreens, TheSupplierStatementOwesWhatItsPurchasesLeaveOpen) {
  loginAs("管理员", "100001", state::kAdminRole);
  db::insertRow(db(), "qmx_jhd",
                {{"j_sn", "CJ001"}, {"ghs_sn", "300001"}, {"ck_sn", "-1"}, {"j_jhrq", "2026-03-02 10:00:00"},
                 {"j_yfje", 100.0}, {"j_sfje", 40.0}, {"j_yhje", 0.0}, {"j_hkje", 10.0}, {"j_status", 1}});
  db::insertRow(db(), "qmx_thd",
                {{"gl_djh", "CT001"}, {"ghs_sn", "300001"}, {"ck_sn", "-1"}, {"th_thrq", "2026-03-03 10:00:00"},
                 {"th_yfje", -20.0}, {"th_sfje", 0.0}, {"th_hkje", 0.0}, {"th_status", 1}});
  TF_WlzwGhs& w = forms::get<TF_WlzwGhs>();
  w.FormActivate();
  w.docsPage()->setDates(kMarch1, kMarch31);
  w.statementQuery();
  const db::ResultSet& r = w.docsPage()->mainRows(0);
  ASSERT_EQ(r.size(), 2);
  EXPECT_DOUBLE_EQ(r.value(0, "wfje").toDouble(), 50);
  EXPECT_EQ(r.text(0, "zflx"), "进货支付");
  EXPECT_EQ(r.text(1, "zflx"), "退货还款");
  // Paying needs a single document to pay, so from the second view it is refused with a message.
  w.docsPage()->setCurrentView(1);
  w.receiveClick();
  EXPECT_TRUE(messages->texts().contains("付款只能在单据表进行！"));

  // The goods tabs need a supplier: F2 on an empty box only says so.
  static_cast<BaseDialog*>(w.salesPage())->FormActivate();
  EXPECT_FALSE(w.salesPage()->partnerBox()->text().isEmpty()) << "entering takes the default supplier";
  const QDate today = dates::currentDate();
  EXPECT_EQ(w.salesPage()->filters().from, QDate(today.year(), today.month(), 1)) << "this month, set at the opening";
  // The default supplier was just filled in, so the box is emptied to make the search find none.
  w.salesPage()->partnerBox()->clear();
  w.salesPage()->searchKey();
  EXPECT_TRUE(messages->texts().contains("请选择供货商！"));
}

}  // namespace
