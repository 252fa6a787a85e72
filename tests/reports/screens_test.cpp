// The sales statistics screens through their widgets offscreen: opening
// resets, the bound operator's warehouses, the goods summary and its
// export read back, cost columns hidden on screen and in the workbook,
// a chart's points against its grid, the drill-down PDF of a sale and a
// return, and the ranking's views.
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <functional>
#include <memory>
#include <QTest>

#include "coreui/documents/partnerpanel.h"
#include "coreui/stats/chart.h"
#include "platform/grid/gridview.h"
#include "platform/grid/resultmodel.h"
#include "platform/report/report.h"
#include "platform/sheet/sheet.h"
#include "platform/ui/windowing.h"
#include "reports/sales/spxsph.h"
#include "reports/sales/goodslistpanel.h"
#include "reports/sales/spxstj.h"
#include "reports/sales/spxstj_cx.h"
#include "tests/report/pdftools.h"
#include "tests/reports/reports_fixture.h"

namespace {

// Gives the screen tests one small ledger with known sums. In May, G1 nets to 3 pieces for 60 and
// G2 sells 4 for 120, all to K1; one further sale lies in April.
class SalesScreens : public ReportsTest {
 protected:
  void SetUp() override {
    ReportsTest::SetUp();
    // Both rights are granted at the start, so a test about hidden columns has to take one away
    // itself.
    settings::canSeeCost = true;
    settings::canSeeSalePrice = true;
    settings::csHs = "1";
    supplier("S1", "东方制衣");
    customer("K1", "张三");
    goodsClass("01", "上衣");
    goodsClass("02", "裤子");
    goods({"G1", "衬衫", "01", "S1"});
    goods({"G2", "长裤", "02", "S1"});
    ledger({"xs", "XS2105030001", "2021-05-03", "G1", 5, 100, 40, "K1"});
    ledger({"xt", "XT2105040001", "2021-05-04 09:30:00", "G1", -2, -40, -16, "K1"});
    ledger({"xs", "XS2105050001", "2021-05-05", "G2", 4, 120, 60, "K1"});
    // Lies before the default period, which starts on May 1. It shows up as 9 extra pieces of G2
    // wherever a screen fails to go back to this month.
    ledger({"xs", "XS2104280001", "2021-04-28", "G2", 9, 270, 135, "K1"});
  }
  void TearDown() override {
    // The runners set by the tests capture local variables by reference, so one left in place
    // would reach into a finished test.
    windowing::setModalRunner(nullptr);
    ReportsTest::TearDown();
  }
  // Reads one field down the view in the order the user sees. The values from mainRowsInViewOrder
  // are row numbers of the data, so they can be passed on to mainText and setCurrentRow.
  QStringList column(stats::StatsScreen& s, int view, const QString& field) {
    QStringList out;
    for (int r : s.mainRowsInViewOrder(view)) out << s.mainText(view, r, field);
    return out;
  }
};

TEST_F(SalesScreens, OpeningResetsTheFiltersAndABoundOperatorGetsHisFirstWarehouse) {
  // Each warehouse lists its operators with a comma after every number. Operator 100002 is first
  // in W1 and second in W2; W3 holds 1000021, which merely begins with his number and must not
  // match.
  warehouse("W1", "东区仓", "100002,");
  warehouse("W2", "西区仓", "100003,100002,");
  warehouse("W3", "北区仓", "1000021,");
  TF_Spxstj screen;
  // Key, dates and view are changed first, so that the checks after activate prove a reset and not
  // just the initial state.
  screen.keyBox()->setText("衬");
  screen.setDates(QDate(2020, 1, 1), QDate(2020, 1, 2));
  screen.showView(TF_Spxstj::Goods);
  screen.activate();
  EXPECT_EQ(screen.fromBox()->date(), QDate(2021, 5, 1));
  EXPECT_EQ(screen.toBox()->date(), QDate(2021, 5, 20));
  EXPECT_EQ(screen.keyBox()->text(), "");
  EXPECT_EQ(screen.classBox()->text(), "所有类别");
  EXPECT_EQ(screen.currentView(), TF_Spxstj::Lines);
  EXPECT_EQ(screen.warehouseBox()->itemText(0), "所有仓库");
  // Newest first, and without the April sale, because the period went back to the current month.
  EXPECT_EQ(column(screen, TF_Spxstj::Lines, "gl_djh"),
            (QStringList{"XS2105050001", "XT2105040001", "XS2105030001"}));
  EXPECT_EQ(screen.busyNote()->text(), "") << "the busy note goes when the query ends";

  // With this option on, the operator who logs in is bound to his own warehouses: the entry for
  // all of them disappears and the first of his own is chosen. The ledger rows belong to warehouse
  // 100001, so his list is empty.
  settings::csCgyh = "1";
  loginAs("小李", "100002", "100002");
  screen.activate();
  QStringList offered;
  for (int i = 0; i < screen.warehouseBox()->count(); ++i) offered << screen.warehouseBox()->itemText(i);
  EXPECT_EQ(offered, (QStringList{"东区仓", "西区仓"}));
  EXPECT_EQ(screen.warehouseBox()->currentText(), "东区仓");
  EXPECT_TRUE(column(screen, TF_Spxstj::Lines, "gl_djh").isEmpty()) << "nothing was sold from 东区仓";
}

TEST_F(SalesScreens, TheGoodsSummaryShowsNetSalesAndItsExportHoldsTheSameRowsWithoutHiddenColumns) {
  for (const bool cost : {true, false}) {
    SCOPED_TRACE(cost ? "with the cost right" : "without the cost right");
    // The right is set before the screen is made, and each pass makes a new one, so nothing
    // carries over from the pass before.
    settings::canSeeCost = cost;
    TF_Spxstj screen;
    screen.activate();
    screen.setCurrentView(TF_Spxstj::Goods);
    const auto rows = screen.mainRowsInViewOrder(TF_Spxstj::Goods);
    ASSERT_EQ(rows.size(), 2u);
    // The order of the two goods is not taken for granted; the row of G1 is looked up by its
    // number.
    int shirt = screen.mainText(TF_Spxstj::Goods, rows[0], "g_sn") == "G1" ? rows[0] : rows[1];
    EXPECT_EQ(screen.mainText(TF_Spxstj::Goods, shirt, "sl"), "3");
    // This holds in the pass without the cost right too: mainText reads the data, where the profit
    // remains. Hiding concerns the columns of the grid, checked below.
    EXPECT_EQ(screen.mainText(TF_Spxstj::Goods, shirt, "lr"), "36");
    EXPECT_EQ(screen.mainText(TF_Spxstj::Goods, shirt, "lrl"), "60");
    if (cost) {
      // The raw value reads "60"; the two decimals come from the formatting of the grid model.
      grid::ResultModel* m = screen.mainGrid(TF_Spxstj::Goods)->model();
      EXPECT_EQ(m->displayText(shirt, m->columnIndex("lrl")), "60.00") << "a rate shows its two decimals";
    }
    grid::GridView* g = screen.mainGrid(TF_Spxstj::Goods);
    EXPECT_EQ(g->visibleColumns().contains("zcb"), cost);
    EXPECT_EQ(g->visibleColumns().contains("lr"), cost) << "profit needs both rights";
    // The print button follows the cost right as well, while the export stays usable and leaves
    // the hidden columns out.
    EXPECT_EQ(screen.printButton()->isEnabled(), cost);

    // The hook answers in place of the file dialog. It gives a name ending in .txt, and the
    // workbook must still be written as .xlsx.
    const QString typed = folder->file("tmp/汇总.txt");
    screen.askExportPath = [&] { return typed; };
    screen.exportButton()->click();
    const QString written = folder->file("tmp/汇总.xlsx");
    ASSERT_TRUE(QFile::exists(written)) << "the extension replaced";
    const sheet::Table t = sheet::readSheet(written);
    // The footer is written as the last row, so the rows 0 and 1 are goods and row 2 holds the sum
    // 3 + 4 = 7.
    ASSERT_EQ(t.size(), 3) << "both goods and the footer";
    EXPECT_EQ(t.columns.contains("总成本"), cost);
    EXPECT_TRUE(t.columns.contains("销售数量"));
    QStringList quantities;
    for (int r = 0; r < 2; ++r) quantities << t.text(r, "销售数量");
    quantities.sort();
    EXPECT_EQ(quantities, (QStringList{"3", "4"}));
    EXPECT_EQ(t.text(2, "销售数量"), "7");
    // Removed so that the second pass cannot find the workbook of the first and take it for its
    // own.
    QFile::remove(written);
  }
}

TEST_F(SalesScreens, ChartsPlotTheColumnOfTheirGrid) {
  TF_Spxstj screen;
  screen.activate();
  screen.setCurrentView(TF_Spxstj::Classes);
  // The expected points are read from the grid before the chart is opened, in view order, because
  // the chart has to follow the same order.
  QList<QPair<QString, double>> expected;
  for (int r : screen.mainRowsInViewOrder(TF_Spxstj::Classes))
    expected << qMakePair(screen.mainText(TF_Spxstj::Classes, r, "gcname"),
                          screen.mainRows(TF_Spxstj::Classes).number(r, "zje"));
  ASSERT_EQ(expected.size(), 2);
  screen.setCurrentView(TF_Spxstj::ClassChart);
  EXPECT_EQ(screen.classChart()->points(), expected);
  // Turning the bars off changes the drawing to a labelled pie; the points must stay as they were.
  screen.setBars(false);
  EXPECT_EQ(screen.classChart()->style(), stats::ChartStyle::PieLabelled);
  EXPECT_EQ(screen.classChart()->points(), expected);

  TF_Spxsph ranking;
  ranking.activate();
  struct Case {
    int content;
    const char* column;
  };
  // The index in the content box picks the plotted column: 0 the amount, 1 the quantity, 2 the
  // profit.
  for (const Case& c : {Case{0, "xsje"}, Case{1, "xssl"}, Case{2, "xslr"}}) {
    ranking.contentBox()->setCurrentIndex(c.content);
    // The chart view is set again after each change of content, and the grid is read afterwards,
    // so both sides reflect the same choice.
    ranking.setCurrentView(TF_Spxsph::BasicChart);
    QList<QPair<QString, double>> grid;
    const db::ResultSet& rows = ranking.mainRows(TF_Spxsph::Basic);
    for (int r = 0; r < rows.size(); ++r) grid << qMakePair(rows.text(r, "g_name"), rows.number(r, c.column));
    EXPECT_EQ(ranking.chart(TF_Spxsph::BasicChart)->points(), grid) << c.column;
    // The axis must name the content chosen, otherwise the same chart would be read with the wrong
    // unit.
    EXPECT_EQ(ranking.chart(TF_Spxsph::BasicChart)->axisCaption(), ranking.contentBox()->currentText());
  }
}

TEST_F(SalesScreens, TheDrillDownPreviewsTheSaleOrTheReturnThroughItsTemplate) {
  for (const char* f : {"spxs.fr3", "xsth.fr3"}) {
    // QFile::copy does not overwrite and returns false when the target exists, so a template
    // already in the folder has to be skipped.
    if (!QFile::exists(folder->file(QString("report/") + f))) {
      ASSERT_TRUE(QFile::copy(testsupport::sourceDir() + "/assets/files/report/" + f, folder->file(QString("report/") + f)));
    }
  }
  // The ledger rows hold lines of account, not documents, so the sale and the return that get
  // checked are entered here with head and goods line. XS2105050001 is left without a document;
  // its preview is counted but its text is not examined.
  db().exec("INSERT INTO qmx_lsxsd (gl_djh, kh_sn, ck_sn, ls_xsrq, ls_yfje, ls_sfje, a_name, ls_status) "
            "VALUES ('XS2105030001','K1','100001','2021-05-03',100,100,'小王',1)");
  db().exec("INSERT INTO qmx_lsxssp (gl_djh, g_sn, ls_dj, ls_sl, ls_je, ls_zje, a_name) "
            "VALUES ('XS2105030001','G1',20,5,100,100,'小王')");
  // The head of the return holds negative sums, while its goods line below holds quantity and
  // amounts as positive figures.
  db().exec("INSERT INTO qmx_xsthd (gl_djh, kh_sn, ck_sn, th_xsrq, th_yfje, th_sfje, a_name, th_status) "
            "VALUES ('XT2105040001','K1','100001','2021-05-04',-40,-40,'小王',1)");
  db().exec("INSERT INTO qmx_xsthsp (gl_djh, g_sn, th_dj, th_sl, th_je, th_zje, a_name) "
            "VALUES ('XT2105040001','G1',20,2,40,40,'小王')");
  TF_Spxstj screen;
  QStringList shown;
  // Takes the place of the preview window. Each report is exported to a PDF of its own, numbered
  // by how many came before, and kept as template name, bar and extracted text, so one string
  // tells which template ran and what it printed.
  screen.showReport = [&](report::Report& r) {
    const QString pdf = folder->file(QString("tmp/drill%1.pdf").arg(shown.size()));
    r.exportPdf(pdf);
    shown << QFileInfo(r.fileName()).fileName() + "|" + pdftools::text(pdf);
  };
  screen.activate();
  const auto rows = screen.mainRowsInViewOrder(TF_Spxstj::Lines);
  for (int r : rows) {
    // The drill-down works on the current row of the grid, so the row is set before each call.
    screen.mainGrid(TF_Spxstj::Lines)->setCurrentRow(r);
    screen.showDocument();
  }
  ASSERT_EQ(shown.size(), 3);
  // The lines run newest first, so index 1 is the return of May 4 and index 2 the sale of May 3.
  EXPECT_TRUE(shown[1].startsWith("xsth.fr3|")) << shown[1].toStdString();
  EXPECT_TRUE(shown[1].contains("XT2105040001")) << shown[1].toStdString();
  EXPECT_TRUE(shown[2].startsWith("spxs.fr3|")) << shown[2].toStdString();
  EXPECT_TRUE(shown[2].contains("XS2105030001")) << shown[2].toStdString();
}

TEST_F(SalesScreens, ThePrintHandsTheTemplateItsRowsAndTheWarehouseNameAsText) {
  ASSERT_TRUE(QFile::copy(testsupport::sourceDir() + "/assets/files/report/spxstjhzb.fr3",
                          folder->file("report/spxstjhzb.fr3")));
  // The apostrophe is the point of this name: it would end a quoted string early if the name were
  // pasted into an expression instead of handed over as text.
  warehouse("Q1", "老王's仓", "");
  // Comes after the warehouse because the ledger helper looks its name up. It is the one row of
  // Q1, so G2 is the only goods the print may show.
  ledger({"xs", "XS2105060002", "2021-05-06", "G2", 3, 90, 45, "K1", "Q1"});
  TF_Spxstj screen;
  QString text;
  screen.showReport = [&](report::Report& r) {
    r.exportPdf(folder->file("tmp/print.pdf"));
    text = pdftools::text(folder->file("tmp/print.pdf"));
  };
  screen.activate();
  screen.showView(TF_Spxstj::Goods);
  // Chosen after activate, which would put the filters back, and before search, which runs the
  // query with it.
  screen.setWarehouse("Q1");
  screen.search();
  screen.printButton()->click();
  EXPECT_TRUE(text.contains("老王's仓")) << text.toStdString();
  EXPECT_TRUE(text.contains("长裤")) << text.toStdString();
  EXPECT_TRUE(text.contains("2021-05-01")) << text.toStdString();
  EXPECT_FALSE(text.contains("衬衫")) << "only the warehouse's rows";
}

TEST_F(SalesScreens, TheAnalysisOpensForAGoodsRowButNotForThePlaceholder) {
  // The goods number of eight zeros is the placeholder. It gets a row in the summary like other
  // goods, but asking for its analysis must do nothing.
  ledger({"xs", "XS2105060001", "2021-05-06", "00000000", 1, 10, 0, "K1"});
  TF_Spxstj screen;
  QStringList opened;
  // Records the call instead of opening the analysis window.
  screen.openAnalysis = [&](const QString& sn, const QString& name) { opened << sn + " " + name; };
  screen.activate();
  screen.setCurrentView(TF_Spxstj::Goods);
  for (int r : screen.mainRowsInViewOrder(TF_Spxstj::Goods)) {
    screen.mainGrid(TF_Spxstj::Goods)->setCurrentRow(r);
    screen.singleItemAnalysis();
  }
  // The rows are visited in view order, which is not part of the check.
  opened.sort();
  EXPECT_EQ(opened, (QStringList{"G1 衬衫", "G2 长裤"}));
}

}  // namespace

namespace {

// Reuses the ledger and the setup unchanged; the separate name groups the tests of lists, tabs and
// dialogs. The unnamed namespaces further down are the same one within this source, so they can
// use the class too.
class SalesPickers : public SalesScreens {};

TEST_F(SalesPickers, APartnerTabStartsWithAllPartnersAndItsListPicksOneOrAllAgain) {
  supplier("S2", "西方纺织");
  customer("K2", "李四");
  goods({"G3", "外套", "01", "S2"});
  ledger({"xs", "XS2105060001", "2021-05-06", "G3", 1, 80, 30, "K2"});
  TF_Spxstj screen;
  screen.activate();
  // The screen has not been shown yet, so isVisible would be false for every box. isVisibleTo asks
  // whether the box would appear once the screen does.
  EXPECT_FALSE(screen.partnerBox()->isVisibleTo(&screen)) << "tab 1 has no partner box";

  // A key and an earlier start date are set on the first tab so that their reset on entering the
  // partner tab can be seen.
  screen.keyBox()->setText("衬");
  screen.setDates(QDate(2021, 4, 1), QDate(2021, 5, 20));
  screen.setCurrentView(TF_Spxstj::Suppliers);
  EXPECT_EQ(screen.partnerBox()->text(), "全部供货商");
  EXPECT_FALSE(screen.warehouseBox()->isVisibleTo(&screen)) << "the partner tabs take no warehouse";
  EXPECT_FALSE(screen.keyBox()->isVisibleTo(&screen));
  EXPECT_EQ(screen.fromBox()->date(), QDate(2021, 5, 1)) << "entering the tab starts it afresh";
  EXPECT_EQ(screen.keyBox()->text(), "");
  // Kept to compare with the list after the filter has been set and lifted again.
  const QStringList every = column(screen, TF_Spxstj::Suppliers, "ghs_name");
  EXPECT_TRUE(every.contains("东方制衣") && every.contains("西方纺织")) << "every supplier";

  // Typing filters the list; its pick is the filter.
  PartnerPanel* list = screen.partnerPanel(stats::Partners::Suppliers);
  screen.partnerBox()->setText("西方");
  // setText does not emit textEdited, which Qt sends only for typing, so the signal that opens and
  // filters the list is raised by hand.
  emit screen.partnerBox()->textEdited("西方");
  ASSERT_TRUE(list->shown());
  EXPECT_EQ(list->grid()->recordCount(), 1);
  // While the list is open, the confirm key takes its current row, closes it and runs the query
  // with that partner.
  screen.confirmKey();
  EXPECT_FALSE(list->shown());
  EXPECT_EQ(screen.partnerBox()->text(), "西方纺织");
  EXPECT_EQ(column(screen, TF_Spxstj::Suppliers, "ghs_name"), (QStringList{"西方纺织"}));

  screen.showPartnerPanel(false);
  // The tick for all partners works at once: it restores the text in the box and the full list
  // without a further confirmation.
  list->allTick()->setChecked(true);
  EXPECT_EQ(screen.partnerBox()->text(), "全部供货商");
  EXPECT_EQ(column(screen, TF_Spxstj::Suppliers, "ghs_name"), every);

  // Esc hides the list before it closes the screen.
  screen.show();  // opens afresh on tab 1
  screen.setCurrentView(TF_Spxstj::Suppliers);
  screen.showPartnerPanel(false);
  ASSERT_TRUE(list->shown());
  // The first press must stop at the list. The screen was really shown above, since isVisible
  // could not tell a closed screen from one that was not yet open.
  screen.closeKey();
  EXPECT_FALSE(list->shown());
  EXPECT_TRUE(screen.isVisible());

  // The customer picked on the customer tab is the one stored customer:
  // tab 1 then shows only his rows.
  screen.setCurrentView(TF_Spxstj::Customers);
  EXPECT_EQ(screen.partnerBox()->text(), "全部客户");
  EXPECT_EQ(column(screen, TF_Spxstj::Customers, "khname"), (QStringList{"张三", "李四"}));
  screen.partnerBox()->setText("李");
  emit screen.partnerBox()->textEdited("李");
  // Picks through the list's own button, where the supplier above was picked with the key; both
  // ways must lead to the same filter.
  screen.partnerPanel(stats::Partners::Customers)->btnGhsOKClick();
  EXPECT_EQ(column(screen, TF_Spxstj::Customers, "khname"), (QStringList{"李四"}));
  // The choice of 李四 outlives the change of tab, so of the four May lines only his own is left.
  screen.setCurrentView(TF_Spxstj::Lines);
  EXPECT_EQ(column(screen, TF_Spxstj::Lines, "gl_djh"), (QStringList{"XS2105060001"}));
  screen.hide();
}

TEST_F(SalesPickers, TheAdvancedSearchLimitsThePartnersByAreaAndType) {
  supplier("S2", "西方纺织");
  // The supplier helper stores neither area nor type, so both are added here. S1 keeps none, which
  // is why every filter below drops it.
  db().exec("UPDATE qmx_ghsxx SET z_name=?, gt_name=? WHERE ghs_sn='S2'", {QStringLiteral("华东"), QStringLiteral("A级供货商")});
  db().exec("INSERT INTO qmx_zone (z_sn, z_name) VALUES ('Z1','华东')");
  customer("K2", "李四", "一级", "华东");
  db().exec("UPDATE qmx_khxx SET kt_sn='1001' WHERE kh_sn='K2'");
  goods({"G3", "外套", "01", "S2"});
  ledger({"xs", "XS2105060001", "2021-05-06", "G3", 1, 80, 30, "K2"});
  struct Case {
    int view;
    const char* area;
    const char* type;
    const char* column;
    QStringList rows;
  };
  // Each case sets one of the two limits and leaves the other at its entry for all, so a result
  // can be traced to a single filter. The B and 二级 cases match no partner and must give an empty
  // list, not an unfiltered one.
  const Case cases[] = {
      {TF_Spxstj::Suppliers, "华东", "所有类型", "ghs_name", {"西方纺织"}},
      {TF_Spxstj::Suppliers, "所有地区", "A级供货商", "ghs_name", {"西方纺织"}},
      {TF_Spxstj::Suppliers, "所有地区", "B级供货商", "ghs_name", {}},
      {TF_Spxstj::Customers, "华东", "所有类型", "khname", {"李四"}},
      {TF_Spxstj::Customers, "所有地区", "一级", "khname", {"李四"}},
      {TF_Spxstj::Customers, "所有地区", "二级", "khname", {}},
  };
  TF_Spxstj screen;
  screen.activate();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.area) + " " + c.type);
    screen.setCurrentView(c.view);
    QString title;
    // Stands in for the modal loop: it gets the dialog when the button is clicked, opens it with
    // activate and makes the choice. It has to be set before the click, and the cast holds because
    // this button opens that dialog.
    windowing::setModalRunner([&](QWidget& w) {
      auto& dialog = static_cast<BaseDialog&>(w);
      dialog.activate();
      title = dialog.windowTitle();
      auto* area = dialog.findChild<QComboBox*>("comDq");
      auto* type = dialog.findChild<QComboBox*>("comLx");
      // findText gives -1 for a text that is not offered, which would leave the box without a
      // choice, so the texts have to match the entries exactly.
      area->setCurrentIndex(area->findText(c.area));
      type->setCurrentIndex(type->findText(c.type));
      // Left without "确定": its choice counts however it closes.
    });
    screen.findChild<QPushButton*>("btn_Gjcx")->click();
    EXPECT_EQ(title, "高级查询");
    EXPECT_EQ(column(screen, c.view, c.column), c.rows);
    screen.setCurrentView(TF_Spxstj::Lines);  // entering the tab again clears them
    screen.setCurrentView(c.view);
    // With the limits gone both partners are back, so there are at least two rows even in the
    // cases that found none.
    EXPECT_GE(column(screen, c.view, c.column).size(), 2);
  }
}

TEST_F(SalesPickers, TheRankingsGoodsListPicksTheGoodsAndEscHidesIt) {
  // This name starts with 衬 as well, so the count of 1 below shows that g_jy = 1 keeps the goods
  // out of the list.
  goods({"G3", "衬衫领带", "01", "S1"});
  db().exec("UPDATE qmx_goods SET g_jy=1 WHERE g_sn='G3'");
  goods({"00000000", "金额商品", "01", "S1"});
  TF_Spxsph screen;
  screen.activate();
  // Shown for real, because the test asks later whether the Esc key has closed it.
  screen.show();
  GoodsListPanel* list = screen.goodsList();
  screen.keyBox()->setText("衬");
  emit screen.keyBox()->textEdited("衬");
  ASSERT_TRUE(list->shown());
  EXPECT_EQ(list->rowCount(), 1) << "goods out of use and the placeholder are not offered";
  screen.closeKey();
  EXPECT_FALSE(list->shown());
  EXPECT_TRUE(screen.isVisible()) << "Esc only hid the list";

  screen.showView(TF_Spxsph::BuyerNames);
  EXPECT_FALSE(screen.classBox()->isVisibleTo(&screen)) << "only the class ranking takes a class";
  EXPECT_FALSE(screen.warehouseBox()->isVisibleTo(&screen));
  // The list opens without new typing and must still hold the earlier filter, so the confirm key
  // takes G1.
  screen.showGoodsList(false);
  EXPECT_EQ(list->rowCount(), 1) << "as last filtered";
  screen.confirmKey();
  EXPECT_FALSE(list->shown());
  EXPECT_EQ(screen.keyBox()->text(), "衬衫");
  EXPECT_TRUE(screen.goodsInfo()->text().contains("G1"));
  // K1 bought 5 and returned 2 in May, which leaves 3.
  EXPECT_EQ(column(screen, TF_Spxsph::BuyerNames, "xssl"), (QStringList{"3"}));
  screen.hide();
}

TEST_F(SalesPickers, EnteringTheGoodsBuyersTabTakesTheGoodsListsCurrentGoods) {
  TF_Spxsph screen;
  screen.activate();
  // Set back to April so that the return to the current month on entering the tab becomes visible.
  screen.setDates(QDate(2021, 4, 1), QDate(2021, 5, 20));
  // Chosen through the tab bar, as a user would, so the reaction to a change of main tab is tested
  // too.
  screen.mainTabs()->setCurrentIndex(2);
  EXPECT_EQ(screen.currentView(), TF_Spxsph::BuyerTypes);
  EXPECT_EQ(screen.fromBox()->date(), QDate(2021, 5, 1)) << "entering the tab starts it this month";
  EXPECT_EQ(screen.keyBox()->text(), "衬衫") << "the list's first goods";
  EXPECT_TRUE(screen.goodsInfo()->text().contains("G1"));
  EXPECT_EQ(column(screen, TF_Spxsph::BuyerTypes, "xssl"), (QStringList{"3"}));

  // A goods picked in the list is the one the tab takes when entered again.
  screen.showGoodsList(true);
  // Narrowed to one goods, so the confirm key has just that row to take.
  screen.goodsList()->showFiltered("长裤");
  screen.confirmKey();
  screen.setCurrentView(TF_Spxsph::BuyerNames);
  EXPECT_EQ(screen.keyBox()->text(), "长裤") << "a sub-tab keeps the goods";
  screen.mainTabs()->setCurrentIndex(0);
  // Emptied on another tab, so the name can come back only from the current goods of the list.
  screen.keyBox()->clear();
  screen.mainTabs()->setCurrentIndex(2);
  EXPECT_EQ(screen.keyBox()->text(), "长裤");
  // G2 sold 4 in May and 9 in April; 13 here would mean that the period was not reset.
  EXPECT_EQ(column(screen, TF_Spxsph::BuyerTypes, "xssl"), (QStringList{"4"})) << "this month's sale only";
}

TEST_F(SalesPickers, TheFilterBoxesRefuseTheCharactersAndThePeriodMenuShowsItsKeys) {
  TF_Spxstj screen;
  screen.activate();
  for (QLineEdit* box : {screen.keyBox(), screen.partnerBox()}) {
    box->clear();
    // Sends key events, since setText would not pass through the handling of typed input. The
    // percent sign and the apostrophe are dropped, while the underscore is accepted.
    QTest::keyClicks(box, "a%b'c_");
    EXPECT_EQ(box->text(), "abc_");
  }
  // Separators are noted as a dash, so the grouping and the order are compared along with the
  // texts. The letter after each & is the key that picks the entry.
  QStringList items;
  for (QAction* a : screen.periodMenu()->actions()) items << (a->isSeparator() ? "-" : a->text());
  EXPECT_EQ(items, (QStringList{"今天(&T)", "昨天(&U)", "前天(&V)", "-", "最近七天(&W)", "最近一月(&X)", "-", "本月(&Y)",
                                "上月(&Z)", "所有时间(&A)"}));
}

}  // namespace

namespace {

TEST_F(SalesPickers, MainTabsHoldTheirViewsAsSubTabs) {
  // The screen comes from a function, so that one loop can test both classes and each case gets a
  // fresh screen.
  struct Case {
    std::function<stats::StatsScreen*()> make;
    QStringList groups;
    int group;           // a main tab chosen
    int firstView;       // the view it shows
    QStringList shown;   // the sub-tabs then shown, empty when the bar hides
  };
  // The second case picks a main tab with a single view; there the bar of sub-tabs has nothing to
  // choose from and must be hidden, hence the empty list.
  const Case cases[] = {
      {[] { return new TF_Spxstj; }, {"商品销售统计表", "按供货商统计", "按客户统计"}, 2, TF_Spxstj::Customers,
       {"按客户统计", "按商品分类统计"}},
      {[] { return new TF_Spxstj; }, {"商品销售统计表", "按供货商统计", "按客户统计"}, 1, TF_Spxstj::Suppliers, {}},
      {[] { return new TF_Spxsph; },
       {"商品基本排行", "商品分类排行", "商品明细排行", "商品销售客户排行", "滞销商品排行"}, 2, TF_Spxsph::BuyerTypes,
       {"该商品按客户类型排行", "该商品按客户地区排行", "该商品按客户名称排行"}},
  };
  for (const Case& c : cases) {
    // Takes over the screen that the function made with new, so it is deleted at the end of each
    // pass.
    std::unique_ptr<stats::StatsScreen> s(c.make());
    s->activate();
    QStringList groups;
    for (int i = 0; i < s->mainTabs()->count(); ++i) groups << s->mainTabs()->tabText(i);
    EXPECT_EQ(groups, c.groups);
    s->mainTabs()->setCurrentIndex(c.group);
    EXPECT_EQ(s->currentView(), c.firstView);
    QStringList shown;
    // A hidden bar leaves the list empty. In a visible one, tabs that are not shown are skipped,
    // so that only the sub-tabs of the chosen main tab are compared.
    if (s->viewTabs()->isVisibleTo(s.get()))
      for (int i = 0; i < s->viewTabs()->count(); ++i)
        if (s->viewTabs()->isTabVisible(i)) shown << s->viewTabs()->tabText(i);
    EXPECT_EQ(shown, c.shown);
    // Opened a second time while another tab is chosen, because the first opening alone could not
    // show that the tab is reset.
    s->activate();
    EXPECT_EQ(s->mainTabs()->currentIndex(), 0) << "each opening starts on the first tab";
  }
}

}  // namespace

namespace {

TEST_F(SalesPickers, TheFilterDialogsCustomerListPicksTheCustomerOfTabOne) {
  customer("K2", "李四");
  // The one sale to K2 among four in May, so the filter is proved by a single number.
  ledger({"xs", "XS2105060001", "2021-05-06", "G1", 1, 20, 8, "K2"});
  TF_Spxstj screen;
  screen.activate();
  // Plays the user inside the dialog when the filter button is clicked. A failed ASSERT in here
  // leaves just this function, and the test then goes on with the checks after the click.
  windowing::setModalRunner([&](QWidget& w) {
    auto& dialog = static_cast<TF_Spxstj_Cx&>(w);
    dialog.activate();
    dialog.tKh->setText("李");
    emit dialog.tKh->textEdited("李");
    ASSERT_TRUE(dialog.customers->shown());
    // With the list open, the key closes the list and leaves the dialog undecided, as the result
    // of 0 shows.
    dialog.closeKey();  // Esc hides the list only
    EXPECT_FALSE(dialog.customers->shown());
    EXPECT_EQ(dialog.result(), 0);
    // The list was hidden by the step before, so the signal is raised again to reopen it for the
    // pick.
    emit dialog.tKh->textEdited("李");
    dialog.confirmKey();  // F5 takes the list's row
    EXPECT_EQ(dialog.tKh->text(), "李四");
    EXPECT_FALSE(dialog.confirmed());
    // Now that the list is closed, the same key confirms the dialog, and the screen queries with
    // the customer chosen.
    dialog.confirmKey();  // and then confirms
  });
  screen.findChild<QPushButton*>("btn_Filter")->click();
  EXPECT_EQ(column(screen, TF_Spxstj::Lines, "gl_djh"), (QStringList{"XS2105060001"}));

  // Replaces the first runner. The dialog is confirmed as it opens, so the earlier customer must
  // be gone both from the box and from the query.
  windowing::setModalRunner([&](QWidget& w) {
    auto& dialog = static_cast<TF_Spxstj_Cx&>(w);
    dialog.activate();
    EXPECT_EQ(dialog.tKh->text(), "") << "each opening starts without a customer";
    dialog.confirmKey();
  });
  screen.findChild<QPushButton*>("btn_Filter")->click();
  // The three May lines of K1 and the one of K2; the April sale still lies outside the period.
  EXPECT_EQ(column(screen, TF_Spxstj::Lines, "gl_djh").size(), 4);
}

}  // namespace
