// The stock windows' prints: the two shipped templates rendered to PDF
// with their rows, totals and warehouse, and the list reports of the
// alarm and the monthly cost with their variables.
#include <gtest/gtest.h>

#include <QFile>
#include <QSpinBox>
#include <QTemporaryDir>

#include "core/state/settings.h"
#include "core/state/state.h"
#include "platform/grid/gridview.h"
#include "platform/report/report.h"
#include "platform/ui/codecombo.h"
#include "platform/ui/forms.h"
#include "stock/kccx/kcbj.h"
#include "stock/kccx/kccb.h"
#include "stock/kccx/kccx.h"
#include "tests/kccx/kccx_fixture.h"
#include "tests/report/pdftools.h"
#include "tests/support/fixture.h"

namespace {

// Both windows are driven the same way: a test replaces the form's showReport with its own
// callback, presses the print button, and then reads back what the callback received. The windows
// and the two price rights are global, so TearDown has to undo them for the next test.
class StockPrints : public StockRepairTest {
 protected:
  void SetUp() override {
    StockRepairTest::SetUp();
    settings::canSeeCost = settings::canSeeSalePrice = true;
    for (const char* f : {"kccx.fr3", "kcspmxb.fr3"})
      ASSERT_TRUE(QFile::copy(testsupport::sourceDir() + "/assets/files/report/" + f,
                              folder->file(QString("report/") + f)));
    // One goods with 38 pieces: 8 in A (book 10, cost 5) and 30 in B (book 30, cost 7). Current
    // and book stock differ in A, so the printed value shows which of them weights the mean cost.
    goods("P", 1, 38);
    db().exec("UPDATE qmx_goods SET g_sj=10 WHERE g_sn='P'");
    stock("P", kA, 8, 10, 5);
    stock("P", kB, 30, 30, 7);
    cell("P", kA, kRed, kM, 3);
    cell("P", kB, kRed, kL, 4);
  }
  void TearDown() override {
    forms::destroyAll();
    settings::canSeeCost = settings::canSeeSalePrice = false;
    StockRepairTest::TearDown();
  }
  // The report as the operator would see it, rendered to PDF and read back.
  std::function<void(report::Report&)> toPdf(QString& text) {
    // The callback keeps a reference to the caller's string, which must therefore outlive the last
    // print through it.
    return [this, &text](report::Report& r) {
      const QString pdf = folder->file("tmp/print.pdf");
      r.exportPdf(pdf);
      // simplified() turns line breaks and runs of blanks into single blanks, so the searches do
      // not depend on how the PDF spaces its text.
      text = pdftools::text(pdf).simplified();
    };
  }
};

TEST_F(StockPrints, TheStockListAndTheCellListPrintThroughTheirTemplates) {
  TF_Kccx& form = forms::get<TF_Kccx>();
  form.activate();
  QString text;
  form.showReport = toPdf(text);
  form.btn_PrinClick();
  EXPECT_TRUE(text.contains("库存查询表")) << text.toStdString();
  EXPECT_TRUE(text.contains("仓库：所有仓库")) << text.toStdString();
  EXPECT_TRUE(text.contains("衬衫P"));
  // The 6.50 is weighted by book stock: (10 x 5 + 30 x 7) / 40. Weighting by the current 8 and 30
  // would give about 6.58.
  EXPECT_TRUE(text.contains("247.00")) << "38 at 6.50";
  EXPECT_TRUE(text.contains("380.00")) << "38 at the sale price 10";

  form.comCk4->setCode(kB);
  form.btnCx4Click();
  // Emptied first, so that the checks below cannot pass on the text of the first print.
  text.clear();
  form.btn_Prin4Click();
  EXPECT_TRUE(text.contains("库存商品明细表")) << text.toStdString();
  EXPECT_TRUE(text.contains("仓库：二号仓库")) << text.toStdString();
  EXPECT_TRUE(text.contains("衬衫P"));

  // Without both price rights nothing is printed.
  settings::canSeeSalePrice = false;
  form.activate();
  text.clear();
  form.btn_PrinClick();
  // The cost right is still on, so losing one of the two is enough. The empty text shows that the
  // callback was not reached.
  EXPECT_TRUE(text.isEmpty());
}

TEST_F(StockPrints, TheAlarmAndTheMonthlyCostPrintTheirListsWithTheirVariables) {
  // The goods' codes Z1 and C1 are tied below to the sizes M and L and to red, the cells that
  // SetUp stocked.
  db().exec("UPDATE qmx_goods SET g_zdkc=5, cmz_sn='Z1', colorz_sn='C1' WHERE g_sn='P'");
  for (const QString& size : {QString(kM), QString(kL)})
    db().exec("INSERT INTO qmx_cmz2 (cmz_sn, cm_sn) VALUES ('Z1', ?)", {size});
  db().exec("INSERT INTO qmx_colorz2 (colorz_sn, color_sn) VALUES ('C1', ?)", {kRed});
  TF_Kcbj& alarm = forms::get<TF_Kcbj>();
  alarm.activate();
  ASSERT_FALSE(alarm.list().empty());
  QString text;
  QString warehouse;
  alarm.showReport = [&](report::Report& r) {
    warehouse = r.variable("ckName");
    toPdf(text)(r);
  };
  alarm.btn_PrinClick();
  // The single quotes are part of the variable's value and so belong in the comparison.
  EXPECT_EQ(warehouse, "'所有仓库'");
  EXPECT_TRUE(text.contains("库存报警商品")) << text.toStdString();
  EXPECT_TRUE(text.contains("衬衫P"));

  db().exec("INSERT INTO qmx_kcjs (js_rq, ck_sn, js_sl, js_zje) VALUES ('2026-03', ?, 10, 100)", {kA});
  TF_Kccb& cost = forms::get<TF_Kccb>();
  cost.activate();
  // Both ends are set to March 2026, the one month that has a row, so date1 and date2 must come
  // out equal.
  cost.months().year1->setValue(2026);
  cost.months().year2->setValue(2026);
  cost.months().month1->setValue(3);
  cost.months().month2->setValue(3);
  cost.btnSearch1Click();
  ASSERT_FALSE(cost.list().empty());
  QString from, to;
  cost.showReport = [&](report::Report& r) {
    from = r.variable("date1");
    to = r.variable("date2");
  };
  cost.btnPrin1Click();
  EXPECT_EQ(from, "'2026年 03月'");
  EXPECT_EQ(to, "'2026年 03月'");
  settings::canSeeCost = false;
  cost.activate();
  from.clear();
  cost.btnPrin1Click();
  EXPECT_TRUE(from.isEmpty()) << "printing needs the cost right";
}

}  // namespace
