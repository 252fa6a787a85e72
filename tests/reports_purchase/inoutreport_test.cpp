// The daily and monthly in and out reports: a day's purchase and return
// (sale and return) as one net row per partner and goods, the months as
// the sums of their days, the partner box counting only a pick, and the
// screens' detail, print and export.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include "platform/grid/gridview.h"
#include "platform/report/report.h"
#include "platform/sheet/sheet.h"
#include "reports/inout/inoutreport.h"
#include "reports/rules/inoutstats.h"
#include "tests/report/pdftools.h"
#include "tests/reports_purchase/purchase_fixture.h"

namespace {

using reports::InOut;

// Writes a small ledger of purchases, sales and their returns, and checks how it is netted per day
// and per month for the incoming and the outgoing side. The queries are tested first on their own,
// then through the two screens, which show a summary with its detail rows beneath. Ledger rows
// carry quantity, amount and cost, negative for returns, so netting is plain addition. One
// purchase lies in April to show where a period or month ends.
class InOutReports : public PurchaseReportsTest {
 protected:
  void SetUp() override {
    PurchaseReportsTest::SetUp();
    settings::csCs014 = "0";
    ledger({"cj", "CJ2105030001", "2021-05-03", "G1", 10, 50, 50, "S1"});
    ledger({"ct", "CT2105030001", "2021-05-03", "G1", -4, -20, -20, "S1"});
    ledger({"xs", "XS2105030001", "2021-05-03", "G1", 10, 200, 50, "K1"});
    ledger({"xt", "XT2105030001", "2021-05-03", "G1", -3, -60, -15, "K1"});
    ledger({"cj", "CJ2105100001", "2021-05-10", "G1", 2, 10, 10, "S1"});
    ledger({"cj", "CJ2105100002", "2021-05-10", "G3", 5, 60, 60, "S2"});
    ledger({"cj", "CJ2104300001", "2021-04-30", "G1", 1, 5, 5, "S1"});
  }
  // Partner, goods, period and quantity in one string. The caller names the period column, as days
  // and months use different ones; ghs_sn holds the customer on the outgoing side too.
  static QString key(const db::ResultSet& r, int i, const char* period) {
    return r.text(i, "ghs_sn") + "/" + r.text(i, "g_sn") + "/" + r.text(i, period) + "/" + r.text(i, "sl");
  }
  static QStringList keys(const db::ResultSet& r, const char* period) {
    QStringList out;
    for (int i = 0; i < r.size(); ++i) out << key(r, i, period);
    return out;
  }
};

TEST_F(InOutReports, ADaysPurchaseAndReturnAreOneNetRowAndAMonthIsTheSumOfItsDays) {
  const QDate from(2021, 5, 1), to(2021, 5, 20);
  const db::ResultSet in = rows(reports::inOutDaily(db(), InOut::In, from, to, {}));
  // Newest day first. The 3rd nets to 10 - 4 = 6 pieces and 50 - 20 = 30 in amount; the purchase
  // of 30 April is outside the period.
  EXPECT_EQ(keys(in, "gl_kdrq"), (QStringList{"S1/G1/2021-05-10/2", "S2/G3/2021-05-10/5", "S1/G1/2021-05-03/6"}));
  EXPECT_DOUBLE_EQ(in.number(2, "zje"), 30);
  const db::ResultSet out = rows(reports::inOutDaily(db(), InOut::Out, from, to, {}));
  ASSERT_EQ(keys(out, "gl_kdrq"), QStringList{"K1/G1/2021-05-03/7"});
  // Amount 200 - 60 = 140, cost 50 - 15 = 35, and profit the difference, 105.
  EXPECT_DOUBLE_EQ(out.number(0, "zje"), 140);
  EXPECT_DOUBLE_EQ(out.number(0, "zcb"), 35);
  EXPECT_DOUBLE_EQ(out.number(0, "lr"), 105);
  EXPECT_EQ(rows(reports::inOutDailyDetail(db(), InOut::In, "2021-05-03", "S1", "G1")).size(), 2)
      << "the day's receipt and return beneath it";

  // May for S1 and G1 is 10 - 4 + 2 = 8, the two daily rows of 6 and 2 added up.
  EXPECT_EQ(keys(rows(reports::inOutMonthly(db(), InOut::In, "2021-04", "2021-05", {})), "tjrq"),
            (QStringList{"S1/G1/2021-05/8", "S2/G3/2021-05/5", "S1/G1/2021-04/1"}));
  // The detail is not netted: two purchases and one return stand behind the 8.
  EXPECT_EQ(rows(reports::inOutMonthlyDetail(db(), InOut::In, "2021-05", "S1", "G1")).size(), 3);
  EXPECT_TRUE(rows(reports::inOutMonthly(db(), InOut::In, "2021-06", "2021-05", {})).empty()) << "start after end";

  struct Case {
    reports::InOutFilter r;
    QStringList rows;
  };
  reports::InOutFilter nobody;
  // A null partner put into the filter matches nobody, while the untouched filter used above
  // matches everybody.
  nobody.partnerSn = QString();  // a name typed, nothing picked
  reports::InOutFilter west;
  west.partnerSn = "S2";
  reports::InOutFilter goods;
  goods.goods = "衬";
  for (const Case& c : {Case{nobody, {}}, Case{west, {"S2/G3/2021-05/5"}}, Case{goods, {"S1/G1/2021-05/8"}}})
    EXPECT_EQ(keys(rows(reports::inOutMonthly(db(), InOut::In, "2021-05", "2021-05", c.r)), "tjrq"), c.rows);
}

TEST_F(InOutReports, TheScreensShowTheirSideAndPrintAndExportTheSummary) {
  TF_Ckrbyb out;
  out.activate();
  ASSERT_EQ(out.mainRows(InOutReport::Daily).size(), 1);
  // The sale and its return, which the summary row above nets into one.
  EXPECT_EQ(out.lowerRows(InOutReport::Daily).size(), 2);
  EXPECT_EQ(out.lowerCaptionLabel(InOutReport::Daily)->text(), "当前客户业务明细：张三");
  EXPECT_TRUE(out.mainGrid(InOutReport::Daily)->visibleColumns().contains("lr"));

  TF_Rkrbyb in;
  QString text;
  in.showReport = [&](report::Report& r) {
    r.exportPdf(folder->file("tmp/rk.pdf"));
    text = pdftools::text(folder->file("tmp/rk.pdf"));
  };
  in.activate();
  // Set before the view is changed, because entering the monthly view runs its query with the
  // months then chosen.
  in.months().month1->setValue(4);
  in.setCurrentView(InOutReport::Monthly);
  EXPECT_EQ(in.fromMonth(), "2021-04") << "a one-digit month gets its leading zero";
  ASSERT_EQ(in.mainRows(InOutReport::Monthly).size(), 3);
  in.printButton()->click();
  EXPECT_TRUE(pdftools::missing(text, {"入库商品月报表", "2021-04", "东方制衣", "衬衫"}).isEmpty()) << text.toStdString();

  in.askExportPath = [&] { return folder->file("tmp/入库.xls"); };
  in.exportButton()->click();
  const sheet::Table t = sheet::readSheet(folder->file("tmp/入库.xlsx"));
  ASSERT_EQ(t.size(), 4) << "three months' rows and the footer";
  EXPECT_EQ(t.text(0, "月份"), "2021-05");
  // The footer adds the three rows: 8 + 5 + 1 = 14.
  EXPECT_EQ(t.text(3, "数量"), "14");

  // A name typed without a pick limits to nobody.
  in.setCurrentView(InOutReport::Daily);
  in.partnerBox()->setText("东方");
  in.search();
  EXPECT_EQ(in.mainRows(InOutReport::Daily).size(), 0);
  // Emptied first, or the text of the earlier print would hide whether this click printed
  // anything.
  text.clear();
  in.printButton()->click();
  EXPECT_TRUE(text.isEmpty()) << "nothing printed for an empty summary";
}

}  // namespace
