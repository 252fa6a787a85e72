// The cashier's goods detail and the receipt reprint over stored till
// documents (written here as the settlement leaves them): who and what
// counts, the prints read back from their PDFs, the export.
#include <QDateEdit>
#include <QLabel>

#include "platform/grid/gridview.h"
#include "platform/report/report.h"
#include "platform/sheet/sheet.h"
#include "platform/ui/forms.h"
#include "tests/report/pdftools.h"
#include "tests/till_cash/tillcashfixture.h"
#include "till/reports/posxs_dyxp.h"
#include "till/reports/posxs_syymx.h"

namespace {

class TillCashierReports : public TillCashTest {
 protected:
  void SetUp() override {
    TillCashTest::SetUp();
    // The reports are loaded from the test's own folder, so both paper widths of each layout have
    // to be there before a dialog prints. A failed copy ends the set-up.
    for (const char* t : {"possyymx.fr3", "possyymx58.fr3", "posxp.fr3", "posxp58.fr3"})
      ASSERT_TRUE(QFile::copy(testsupport::sourceDir() + "/assets/files/report/" + t,
                              folder->file(QString("report/") + t)));
    db().exec("insert into qmx_hyxx (hy_sn,hy_bh,hy_name) values ('H1','880001','王芳')");
    const QString day = "2026-12-17 ";
    // Three sales of a shirt, one returned; a held sale; another cashier's
    // sale; yesterday's sale; cents that add up on binary doubles.
    addTillDoc({"XS26121710001", day + "09:00:00", "li", "", "H1", 100, 0, 0, {100}, {{"G1", 1, 100}}});
    addTillDoc({"XS26121710002", day + "09:05:00", "li", "", "", 180, 0, 0, {180}, {{"G1", 1, 100}, {"G2", 2, 80}}});
    // 0.1 + 0.2 gives 0.30000000000000004 in doubles, while the grid must show 0.3 for G3.
    addTillDoc({"XS26121710003", day + "09:10:00", "li", "", "", 100.3, 0, 0, {100.3},
                {{"G1", 1, 100}, {"G3", 1, 0.1}, {"G3", 1, 0.2}}});
    // A return carries negative quantity and amount, so plain addition takes it off: G1 is 1 + 1 +
    // 1 - 1 = 2 pieces and 300 - 100 = 200.
    addTillDoc({"XT26121710001", day + "09:12:00", "li", "", "", -100, 0, 0, {-100}, {{"G1", -1, -100}}});
    addTillDoc({"XS26121710004", day + "09:15:00", "li", "gd", "", 500, 0, 0, {}, {{"G1", 5, 500}}});
    addTillDoc({"XS26121710005", day + "09:16:00", "wang", "", "", 100, 0, 0, {100}, {{"G1", 1, 100}}});
    // The document total is 100 but its only line is 40. The detail report must add up lines: 200
    // + 80 + 0.3 for today and 40 from here make the 320.30 that the print is checked for.
    addTillDoc({"XS26121610001", "2026-12-16 18:00:00", "li", "", "", 100, 0, 0, {100}, {{"G2", 1, 40}}});
  }
  const QDate today{2026, 12, 17};
};

// Gives each row as one string, in the order the user sees and not the order of the model. Cells
// are joined by single blanks and empty ones are kept, so a row without a customer has three
// blanks between number and cashier, and one without a state ends in a blank.
QStringList gridRows(const grid::GridView& g, const QStringList& columns) {
  QStringList out;
  for (int r : g.rowsInViewOrder()) {
    QStringList cells;
    for (const QString& c : columns) cells << DataTable::cellText(g.model()->value(r, c));
    out << cells.join(' ');
  }
  return out;
}

}  // namespace

TEST_F(TillCashierReports, DetailCountsTheCashiersPaidGoodsOfThePeriod) {
  TF_Posxs_Syymx& d = forms::get<TF_Posxs_Syymx>();
  // Set before activate(), so that the period opens on the fixture's day and not on the real date.
  d.today = [this] { return today; };
  d.activate();
  EXPECT_EQ(d.windowTitle(), "打印当前收银员“li”明细");
  // Returned once, held five times, sold by wang: 2 shirts.
  EXPECT_EQ(gridRows(*d.cxGrid1, {"g_sn", "gname", "sl", "zje"}),
            (QStringList{"G3 外套 2 0.3", "G2 长裤 2 80", "G1 衬衫 2 200"}));
  EXPECT_EQ(d.cxGrid1->recordCountText(), "品种：3");
  // The new start date counts only once the search runs. It brings in yesterday's sale, which
  // lifts G2 from 2 to 3 pieces and leaves the others as they were.
  d.sdate->setDate(today.addDays(-1));
  d.btnSearchClick();
  EXPECT_EQ(gridRows(*d.cxGrid1, {"g_sn", "sl"}), (QStringList{"G3 2", "G2 3", "G1 2"}));

  // Printed on 58 mm paper; the operator's name reaches the page as data.
  db().exec("update qmx_posprint set pp_kd=0");
  QString file, pdfText;
  // Takes the place of the preview window: it notes which layout was chosen by the last two parts
  // of its path, and writes the page to a PDF whose text can be searched.
  d.preview = [&](report::Report& r) {
    file = r.fileName().section('/', -2);
    const QString pdf = folder->file("tmp/syymx.pdf");
    r.exportPdf(pdf);
    pdfText = pdftools::text(pdf).simplified();
  };
  QTest::keyClick(&d, Qt::Key_F3);
  EXPECT_EQ(file, "report/possyymx58.fr3");
  EXPECT_EQ(pdftools::missing(pdfText, {"当前收银员“li”明细", "2026-12-16", "2026-12-17 23:59:59", "衬衫", "长裤",
                                        "外套", "0.30", "品种：3", "合计金额：320.30"}),
            QStringList())
      << pdfText.toStdString();
  // The dialog stays open across this change, so the next print must pick its layout from the
  // setting as it is now.
  db().exec("update qmx_posprint set pp_kd=1");
  d.btnPrintClick();
  EXPECT_EQ(file, "report/possyymx.fr3");

  // Exported as a workbook.
  const QString sheetFile = folder->file("tmp/syymx.xls");
  d.askExportPath = [&] { return sheetFile; };
  d.btnExportClick();
  // The path handed to the export ends in .xls, and the workbook is read back from the same name
  // with an x added, syymx.xlsx.
  const sheet::Table t = sheet::readSheet(sheetFile + "x");
  EXPECT_EQ(t.columns.mid(0, 4), (QStringList{"商品编号", "商品名称", "商品数量", "商品金额"}));
  // Stops here if rows are missing, as the next line reads the first one. More than three rows are
  // accepted.
  ASSERT_GE(t.rows.size(), 3u);
  EXPECT_EQ(t.rows[0].value(0).toString(), "G3");
}

TEST_F(TillCashierReports, ReprintListsEveryCashiersDocumentsAndPrintsOnlyPaidOnes) {
  db().exec("update qmx_posprint set pp_bzxx=0");
  TF_Posxs_Dyxp& d = forms::get<TF_Posxs_Dyxp>();
  d.today = [this] { return today; };
  int prints = 0, copies = 0;
  QString pdfText;
  // Receives the receipt in place of a printer. The counter shows whether a key press printed at
  // all, which the refusals below rely on.
  d.receiptOutput.print = [&](report::Report& r, int n) {
    ++prints;
    copies = n;
    const QString pdf = folder->file("tmp/receipt.pdf");
    r.exportPdf(pdf);
    pdfText = pdftools::text(pdf).simplified();
  };
  d.activate();
  // Newest first by time and not by number: the return of 09:12 stands between the sales of 09:15
  // and 09:10. Yesterday's sale is outside the period, which leaves six.
  EXPECT_EQ(gridRows(*d.cxGrid1, {"gl_djh", "hy_bh", "hy_name", "a_name", "zt"}),
            (QStringList{"XS26121710005   wang ", "XS26121710004   li 挂单", "XT26121710001   li ",
                         "XS26121710003   li ", "XS26121710002   li ", "XS26121710001 880001 王芳 li "}));
  EXPECT_EQ(d.cxGrid1->recordCountText(), "记录数：6");

  // The held sale has no receipt.
  d.cxGrid1->setCurrentRow(1);
  EXPECT_EQ(d.lblDetail->text(), "单据 XS26121710004 的详细信息");
  QTest::keyClick(&d, Qt::Key_F5);
  EXPECT_EQ(messages->texts(), QStringList{"该单据是挂单，不能补打小票！"});
  EXPECT_EQ(prints, 0);

  // Counted from 0 in the list above, row 4 is XS26121710002, a paid sale with two lines. Its G2
  // line shows the price of one piece, 40, beside 80 for two.
  d.cxGrid1->setCurrentRow(4);
  EXPECT_EQ(gridRows(*d.cxGrid2, {"g_sn", "g_name", "dhdj", "pos_sl", "pos_zje"}),
            (QStringList{"G1 衬衫 100 1 100", "G2 长裤 40 2 80"}));
  QTest::keyClick(&d, Qt::Key_F5);
  EXPECT_EQ(prints, 1);
  EXPECT_EQ(copies, 1);
  EXPECT_EQ(pdftools::missing(pdfText, {"XS26121710002", "衬衫", "长裤", "180.00"}), QStringList());

  // An empty period: F5 does nothing.
  d.tdate1->setDate(today.addDays(-10));
  d.tdate2->setDate(today.addDays(-9));
  d.btnSearchClick();
  EXPECT_EQ(d.cxGrid1->recordCount(), 0);
  EXPECT_EQ(d.cxGrid2->recordCount(), 0);
  QTest::keyClick(&d, Qt::Key_F5);
  // Still the one print from the paid sale above.
  EXPECT_EQ(prints, 1);
}
