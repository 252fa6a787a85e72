// The goods purchase statistics on a small shop: net of returns with the
// period's last day counted, classes with their sub-classes, the one-shot
// search, the price comparison, and the screen's chart, print and export.
#include <QFile>
#include <QPushButton>
#include <QRadioButton>

#include "coreui/stats/chart.h"
#include "platform/grid/gridview.h"
#include "platform/report/report.h"
#include "platform/sheet/sheet.h"
#include "platform/ui/windowing.h"
#include "reports/purchase/spcgtj.h"
#include "reports/purchase/spcgtj_cx.h"
#include "reports/rules/purchasestats.h"
#include "tests/report/pdftools.h"
#include "tests/reports_purchase/purchase_fixture.h"

namespace {

// Fills a ledger with receipts, a return, a sale and a receipt of the month before, and checks the
// purchase figures drawn from it by goods, class, line and price. Each query is run directly with
// a period and optional filters; a derived fixture then drives the screen over the same rows.
// Returns are stored negative and reduce the sums, while the sale and the April receipt must not
// count at all. Tests add further ledger rows where they need another supplier, warehouse or
// price.
class GoodsPurchases : public PurchaseReportsTest {
 protected:
  void SetUp() override {
    PurchaseReportsTest::SetUp();
    ledger({"cj", "CJ2105030001", "2021-05-03", "G1", 10, 50, 50, "S1"});
    ledger({"ct", "CT2105200001", "2021-05-20 16:30:00", "G1", -4, -20, -20, "S1"});  // the period's last day
    ledger({"cj", "CJ2105040001", "2021-05-04", "G2", 2, 0.3, 0.3, "S1"});
    ledger({"cj", "CJ2105040002", "2021-05-04", "G2", 1, 0.1, 0.1, "S1"});
    ledger({"cj", "CJ2105050001", "2021-05-05", "G3", 5, 60, 60, "S2"});
    ledger({"cj", "CJ2104300001", "2021-04-30", "G3", 7, 70, 70, "S2"});  // last month
    ledger({"xs", "XS2105060001", "2021-05-06", "G1", 1, 20, 5, "K1"});   // a sale
    // Has to follow the ledger row, since it updates the posted line and would change nothing
    // before it exists.
    handledBy("CJ2105050001", "李四");
  }
};

TEST_F(GoodsPurchases, GoodsAndClassesAreNetOfReturnsAndTheLastDayCounts) {
  const db::ResultSet goods = rows(reports::purchaseGoods(db(), may(), {}));
  EXPECT_EQ(texts(goods, "g_sn"), (QStringList{"G1", "G2", "G3"}));
  const int g1 = find(goods, "g_sn", "G1");
  // 10 received less 4 returned. An end bound at midnight of the 20th would miss the return and
  // give 10.
  EXPECT_DOUBLE_EQ(goods.number(g1, "sl"), 6) << "the return on the last day, at 16:30, counts";
  EXPECT_DOUBLE_EQ(goods.number(g1, "zje"), 30);
  EXPECT_EQ(goods.text(find(goods, "g_sn", "G2"), "zje"), "0.4") << "summed once, no binary residue";

  struct Case {
    const char* prefix;
    QStringList classes;
    QList<double> totals;
  };
  // A class row holds only the goods filed directly under it: 上衣 shows the 0.4 of G2 and not the
  // 30 of 衬衫类 below it. The prefix 01 selects by the beginning of the class code, so 0101 comes
  // along.
  for (const Case& c : {Case{"", {"上衣", "衬衫类", "裤子"}, {0.4, 30, 60}}, Case{"01", {"上衣", "衬衫类"}, {0.4, 30}}}) {
    stats::Filters f = may();
    f.classPrefix = c.prefix;
    const db::ResultSet r = rows(reports::purchaseClasses(db(), f));
    EXPECT_EQ(texts(r, "gcname"), c.classes) << c.prefix;
    // Bounded by both lengths, so a wrong number of rows is reported by the check above and does
    // not read past the end.
    for (int i = 0; i < r.size() && i < c.totals.size(); ++i) EXPECT_DOUBLE_EQ(r.number(i, "zje"), c.totals[i]);
  }

  struct Filter {
    reports::PurchaseRowFilter r;
    QString key;
    QStringList numbers;  // newest first
  };
  reports::PurchaseRowFilter returns;
  returns.kind = reports::PurchaseRowFilter::ReturnsOnly;
  reports::PurchaseRowFilter west;
  west.supplierText = "西方";
  reports::PurchaseRowFilter li;
  li.handler = "李四";
  reports::PurchaseRowFilter picked;
  picked.supplierSn = "S2";
  picked.supplierText = "东方";  // a pick outweighs the text
  // Each case sets one limit and leaves the others open. The last has a picked S2 against the
  // typed 东方, and the receipt expected is the one from S2.
  for (const Filter& c : {Filter{{}, "衬衫", {"CT2105200001", "CJ2105030001"}}, Filter{returns, "", {"CT2105200001"}},
                          Filter{west, "", {"CJ2105050001"}}, Filter{li, "", {"CJ2105050001"}},
                          Filter{picked, "", {"CJ2105050001"}}}) {
    stats::Filters f = may();
    f.key = c.key;
    EXPECT_EQ(texts(rows(reports::purchaseLines(db(), f, c.r)), "gl_djh"), c.numbers) << c.key.toStdString();
  }
}

TEST_F(GoodsPurchases, RowsOfAnotherOperatorsWarehouseOrOfAPartnerNoLongerOnFileAreLeftOut) {
  warehouse("W1", "东区仓", "100002,");
  // The list contains 100002 only as part of a longer code, so a plain substring search would
  // wrongly let W2's receipt in.
  warehouse("W2", "西区仓", "1000021,");
  ledger({"cj", "CJ2105070001", "2021-05-07", "G3", 1, 10, 10, "S2", "W1"});
  ledger({"cj", "CJ2105070002", "2021-05-07", "G3", 1, 10, 10, "S2", "W2"});
  // Posted in the operator's own warehouse W1, so the missing supplier is the only thing that can
  // keep it out.
  ledger({"cj", "CJ2105070003", "2021-05-07", "G3", 1, 10, 10, "S9", "W1"});  // supplier gone
  loginAs("小李", "100002", "100002");
  settings::csCgyh = "1";
  EXPECT_EQ(texts(rows(reports::purchaseLines(db(), may(), {})), "gl_djh"), QStringList{"CJ2105070001"})
      << "100002 is a whole item of W1's list, not of W2's";
}

TEST_F(GoodsPurchases, ThePriceComparisonListsTheLowestReceiptPricePerGoodsAndSupplier) {
  ledger({"cj", "CJ2105080001", "2021-05-08", "G1", 2, 24, 24, "S2"});  // 12 from S2
  ledger({"cj", "CJ2105080002", "2021-05-08", "G1", 1, 11, 11, "S1"});  // 11 from S1, above its 5
  ledger({"ct", "CT2105080001", "2021-05-08", "G1", -1, -1, -1, "S2"}); // a return at 1 is no price
  goods({"G4", "停用", "02", "S2"});
  // A goods item with this flag set is left out of the comparison, although its receipt lies
  // within the period.
  db().exec("UPDATE qmx_goods SET g_jy=1 WHERE g_sn='G4'");
  ledger({"cj", "CJ2105080003", "2021-05-08", "G4", 1, 1, 1, "S2"});
  const db::ResultSet r = rows(reports::purchasePrices(db(), may(), {}));
  QStringList got;
  for (int i = 0; i < r.size(); ++i) got << r.text(i, "g_sn") + "/" + r.text(i, "ghs_sn") + "/" + r.text(i, "dj");
  // The price is amount by quantity, the lowest per pair: G1 from S1 is 50/10 = 5 against 11, and
  // G2 is 0.1/1 against 0.3/2 = 0.15. G3 stays at 60/5 = 12, because the cheaper 70/7 = 10 was in
  // April.
  EXPECT_EQ(got, (QStringList{"G1/S1/5", "G1/S2/12", "G2/S1/0.1", "G3/S2/12"}));
}

// The same purchases for tests that open the screen, with the modal runner removed afterwards so
// that no later dialog is answered by a finished test.
class GoodsPurchaseScreen : public GoodsPurchases {
 protected:
  void TearDown() override {
    windowing::setModalRunner(nullptr);
    GoodsPurchases::TearDown();
  }
};

TEST_F(GoodsPurchaseScreen, TheSearchDialogCountsOnceAndTheChartPlotsTheClassRows) {
  TF_Spcgtj screen;
  screen.activate();
  // May's four receipts and one return; the sale and the April receipt are not among them.
  EXPECT_EQ(screen.mainRows(TF_Spcgtj::Lines).size(), 5);
  windowing::setModalRunner([&](QWidget& w) {
    auto* d = qobject_cast<TF_Spcgtj_Cx*>(&w);
    ASSERT_NE(d, nullptr);
    d->FormActivate();
    d->comDj->setCurrentIndex(2);  // 退货单
    d->confirmKey();
  });
  // The dialog's kind holds for this one search, leaving the single return. The plain search after
  // it starts without it and finds all five rows again.
  screen.advancedClick();
  EXPECT_EQ(screen.mainRows(TF_Spcgtj::Lines).size(), 1);
  screen.search();
  EXPECT_EQ(screen.mainRows(TF_Spcgtj::Lines).size(), 5) << "F2 again shows every kind";

  screen.setCurrentView(TF_Spcgtj::Classes);
  // Copied from the class rows before the view changes, so that the chart is compared with what
  // the grid showed.
  QList<QPair<QString, double>> expected;
  const db::ResultSet& classes = screen.mainRows(TF_Spcgtj::Classes);
  for (int r = 0; r < classes.size(); ++r) expected << qMakePair(classes.text(r, "gcname"), classes.number(r, "zje"));
  screen.setCurrentView(TF_Spcgtj::ClassChart);
  EXPECT_EQ(screen.classChart()->points(), expected);
  // Only the drawing changes from bars to a pie; the points have to stay the same.
  screen.setBars(false);
  EXPECT_EQ(screen.classChart()->style(), stats::ChartStyle::PieLabelled);
  EXPECT_EQ(screen.classChart()->points(), expected);
}

TEST_F(GoodsPurchaseScreen, ThePrintAndTheExportHoldTheGridAndCostsNeedTheirRight) {
  TF_Spcgtj screen;
  QString text;
  // Puts the printed report into a PDF and keeps its text, so the test can look for words and
  // amounts as they appear on paper.
  screen.showReport = [&](report::Report& r) {
    r.exportPdf(folder->file("tmp/cg.pdf"));
    text = pdftools::text(folder->file("tmp/cg.pdf"));
  };
  screen.activate();
  screen.setCurrentView(TF_Spcgtj::Goods);
  screen.printButton()->click();
  EXPECT_TRUE(pdftools::missing(text, {"商品采购汇总表", "衬衫", "外套", "长裤", "东方制衣", "30.00", "0.40", "60.00"}).isEmpty())
      << text.toStdString();

  screen.askExportPath = [&] { return folder->file("tmp/采购.txt"); };
  screen.exportButton()->click();
  const sheet::Table t = sheet::readSheet(folder->file("tmp/采购.xlsx"));
  ASSERT_EQ(t.size(), 4) << "three goods and the footer";
  EXPECT_EQ(t.text(0, "商品编号"), "G1");
  EXPECT_EQ(t.text(0, "数量"), "6");
  // The footer's quantity, 6 + 3 + 5 = 14.
  EXPECT_EQ(t.text(3, "数量"), "14");

  settings::canSeeCost = false;
  // The right is taken away while the screen is open; activating again applies it, disabling the
  // print and hiding the price and amount columns.
  screen.activate();
  EXPECT_FALSE(screen.printButton()->isEnabled());
  EXPECT_FALSE(screen.mainGrid(TF_Spcgtj::Lines)->visibleColumns().contains("gl_zje"));
  EXPECT_FALSE(screen.mainGrid(TF_Spcgtj::Lines)->visibleColumns().contains("gl_je"));
}

}  // namespace
