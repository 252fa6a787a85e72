// Sale lines imported from workbooks through the sales window: the check
// rows of the sale, lines at the sale price with their costs and one cell,
// the audit of the imported sale moving stock.
#include <QAction>
#include <QFile>
#include <QPushButton>
#include <QTableWidget>
#include <gtest/gtest.h>

#include "core/state/settings.h"
#include "core/state/state.h"
#include "platform/sheet/sheet.h"
#include "platform/ui/forms.h"
#include "platform/ui/windowing.h"
#include "posting/store/documentstore.h"
#include "sales/spxs.h"
#include "sales/xs_import.h"
#include "tests/posting/posting_crash.h"
#include "tests/sales/sales_screen_fixture.h"
#include "tests/purchasing/import_driver.h"

namespace {

using Rows = std::vector<QVariantList>;
// The workbooks hold one good row, one without a quantity and one with an unknown barcode.
const QString kThreeRowsDone = "导入完毕\r\n\r\n共3条记录\r\n\r\n成功导入1条\r\n\r\n失败2条";

// G1 received 10 at 5 (red M 6, red L 4), sold at 100, retail 120.
class XsImport : public SalesScreenTest {
 protected:
  void SetUp() override {
    SalesScreenTest::SetUp();
    // 6900001 is red M and 6900002 is red L, so each barcode settles the single cell of its
    // imported line.
    db().exec("insert into qmx_tm (tm_tm,g_sn,color_sn,cm_sn) values ('6900001','G1','01','M'),('6900002','G1','01','L')");
    settings::csSpck = "0";
    settings::canSeeSalePrice = true;
    form = std::make_unique<TF_Spxs>();
    form->FormActivate();
  }
  void TearDown() override {
    form.reset();
    SalesScreenTest::TearDown();
  }
  QString workbook(const QString& name, const Rows& rows) { return importdriver::workbook(folder->file(name), rows); }
  // The driver presses the import button with the given path and returns the check rows as text,
  // which stay in checked for the test to compare.
  void importThroughSale(const QString& path) {
    checked = importdriver::run([this] { form->btnImportClick(); }, path);
  }
  // "goods:qty:price:total:issued:cost:cost2:costTotal:retail:gift:cancelled:barcode:cells".
  QStringList lines(const QString& docNo) {
    // Each line becomes one text, so a single comparison covers all its values. The order of the
    // columns below has to match the format above.
    QStringList out;
    const auto l = db().query("select id, tid, g_sn, ls_sl, ls_dj, ls_zje, ls_cksl, ls_cbj, ls_cbj2, ls_zcb, ls_lsj, "
                              "t_zp, ls_qxsl, t_ph from qmx_lsxssp where gl_djh=? order by id",
                              {docNo});
    for (int i = 0; i < l.size(); ++i) {
      QStringList cells;
      const auto c =
          db().query("select color_sn, cm_sn, t_sl from qmx_lsxsspmx where tid=? order by id", {l.value(i, "id")});
      for (int j = 0; j < c.size(); ++j) cells << c.text(j, "color_sn") + c.text(j, "cm_sn") + "=" + c.text(j, "t_sl");
      // Every caller also gets the check that a line's tid is its own id, which the cell query
      // relies on.
      EXPECT_EQ(l.text(i, "tid"), l.text(i, "id"));
      QStringList v;
      for (const char* col : {"g_sn", "ls_sl", "ls_dj", "ls_zje", "ls_cksl", "ls_cbj", "ls_cbj2", "ls_zcb", "ls_lsj",
                              "t_zp", "ls_qxsl", "t_ph"})
        v << l.text(i, col);
      // The cells join the list as its last field before the whole is joined, with spaces between
      // several cells.
      out << (v << cells.join(' ')).join(':');
    }
    return out;
  }

  std::unique_ptr<TF_Spxs> form;
  QStringList checked;
};

// Six workbooks with the same three rows must give the same result. Quantity is the first column
// and barcode the second.
TEST_F(XsImport, EitherFormatImportsTheGoodRowsAtTheSalePriceWithTheirCosts) {
  const QString fixtures = testsupport::sourceDir() + "/tests/fixtures/purchase/";
  const QString ours = workbook("lines.xlsx", {{2, "6900001"}, {QVariant(), "6900002"}, {1, "9999999"}});
  // Then the program's template filled and saved by a calc program, and the
  // lines as a Python script (openpyxl) writes them.
  for (const QString& path : {ours, fixtures + "lines.xls", fixtures + "lines_lo.xlsx", fixtures + "lines_lo.xls",
                              testsupport::sourceDir() + "/tests/fixtures/lo_templates/sale_lines.xlsx",
                              testsupport::sourceDir() + "/tests/fixtures/openpyxl/lines.xlsx"}) {
    SCOPED_TRACE(path.toStdString());
    // Each file starts on a fresh document, so lines of the previous pass cannot be counted.
    form->initTab();
    ASSERT_TRUE(form->importAction()->isEnabled());
    const QString no = form->docNo();
    messages->clear();
    importThroughSale(path);
    // Each text is flag, product, quantity and note. Flag 0 may be imported and 2 is refused; an
    // unknown barcode leaves the product empty.
    EXPECT_EQ(checked, (QStringList{"0:G1:2:可顺利导入", "2:G1:0:数量不能为空", "2::1:商品条形码不正确"}));
    EXPECT_EQ(messages->texts(), QStringList{kThreeRowsDone});
    // Two pieces at 100 make 200 and cost 2 x 5 = 10. The gift field is empty.
    EXPECT_EQ(lines(no), QStringList{"G1:2:100:200:2:5:5:10:120::0:6900001:01M=2"});
    EXPECT_EQ(form->rowCount(), 1);
    // The check rows are temporary and must be gone once the import is done, refused ones
    // included.
    EXPECT_EQ(count("select count(*) from qmx_tempspxf"), 0);
    form->store().discardWorking(no);
  }
  EXPECT_EQ(forms::get<TF_Spxs_Import>().windowTitle(), "销售单数据导入");
}

// Tests the check step without the window. The sale target keeps the flag in ghs_sn, and a
// quantity that is text is refused.
TEST_F(XsImport, CheckRowsKeepTheirFlagAsTheSaleDoes) {
  settings::csZjews = "1";
  settings::totalDecimals = "2";
  db().exec("update qmx_goods set g_sj=3.335");
  const auto target = cgjhimport::saleTarget();
  const auto counts = cgjhimport::writeCheckRows(
      db(), cgjhimport::readWorkbook(workbook("r.xlsx", {{3, "6900001"}, {"两件", "6900002"}, {1, "6900002"}})),
      "小王", true, 2, target);
  EXPECT_EQ(counts.read, 3);
  EXPECT_EQ(counts.refused, 1);
  const auto r = db().query("select ts_zje, ts_dzl, ghs_sn, ts_note from qmx_tempspxf where a_name='小王' order by id");
  ASSERT_EQ(r.size(), 3);
  EXPECT_DOUBLE_EQ(r.number(0, "ts_zje"), 10.01);  // 10.005 half away from zero
  // The three flags in id order: good, refused, good.
  EXPECT_EQ(r.text(0, "ghs_sn") + r.text(1, "ghs_sn") + r.text(2, "ghs_sn"), "020");
  EXPECT_EQ(r.text(1, "ts_note"), "数量不是有效的数字");
  EXPECT_EQ(r.text(0, "ts_dzl"), "1");
}

// A scanned red L line comes first, then three red M are imported into the same document. The
// import has to add its line without touching the cell of the first.
TEST_F(XsImport, LinesBeforeKeepTheirCellsAndTheImportedSaleAuditsIntoStock) {
  settings::csShdj = "1";
  form->tSptmKeyDown("6900002");
  const QString no = form->docNo();
  importThroughSale(workbook("two.xlsx", {{3, "6900001"}}));
  const QStringList l = lines(no);
  ASSERT_EQ(l.size(), 2);
  EXPECT_TRUE(l[0].endsWith(":01L=1")) << l[0].toStdString();
  EXPECT_EQ(l[1], "G1:3:100:300:3:5:5:15:120::0:6900001:01M=3");
  messages->answer(msg::Answer::Yes);
  form->btnOKClick();
  EXPECT_EQ(text("select ls_status from qmx_lsxsd where gl_djh=?", {no}), "1");
  // Four pieces leave the warehouse, 10 - 4 = 6, and three of them are red M, 6 - 3 = 3.
  EXPECT_DOUBLE_EQ(number("select kc_sl from qmx_kcsp where g_sn='G1' and ck_sn='100001'"), 6);
  EXPECT_DOUBLE_EQ(number("select t_sl from qmx_tkc where g_sn='G1' and color_sn='01' and cm_sn='M'"), 3);
  EXPECT_DOUBLE_EQ(number("select sum(gl_zcb) from qmx_goodslist where gl_djh=?", {no}), 20);  // four pieces at their cost of 5
  testsupport::expectLedgersAgree(db());
}

TEST_F(XsImport, WithStockOutDocumentsNothingIsIssuedAndADamagedFileWritesNothing) {
  settings::csSpck = "1";
  const QString no = form->docNo();
  importThroughSale(workbook("one.xlsx", {{2, "6900001"}}));
  // The fifth field, the issued quantity, is 0 because the stock-out document will issue the
  // goods. Costs are filled in all the same.
  EXPECT_EQ(lines(no), QStringList{"G1:2:100:200:0:5:5:10:120::0:6900001:01M=2"});

  QFile bad(folder->file("bad.xls"));
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  // The space after the last escape matters: b is a hex digit, so without the space it would be
  // read as part of the escape.
  bad.write("\xD0\xCF\x11\xE0 broken");
  bad.close();
  // The database is compared before and after, so a stray row in a table the import should not
  // touch would show as well.
  const auto before = crash::snapshot(db());
  messages->clear();
  importThroughSale(bad.fileName());
  EXPECT_EQ(messages->texts(), QStringList{"您没有安装Excel或导入文件不是Excel，不能进行导入操作！"});
  EXPECT_EQ(crash::snapshot(db()), before);
  EXPECT_TRUE(QFile::exists(testsupport::appDir() + "/模板文件/商品销售单模板.xlsx"));
}

// The import is broken off at each statement and then at random points. Afterwards the document
// must have both lines with their cells, or none.
TEST_F(XsImport, TheImportIsWholeOrAbsent) {
  const QString no = form->docNo();
  const auto sheet = cgjhimport::readWorkbook(workbook("c.xlsx", {{2, "6900001"}, {1, "6900002"}}));
  // The check rows are a reading of their own; the import is one write.
  cgjhimport::writeCheckRows(db(), sheet, "小王", false, 2, cgjhimport::saleTarget());
  // The operation works on the database it is handed, not on the fixture's own, so the crash
  // helpers decide where it runs.
  const crash::Operation import = [&](db::Database& d) {
    auto store = posting::DocumentStore::forPrefix(d, "XS");
    auto how = TF_Spxs_Import::sale().lines("100001", "2026-03-06");
    // These two name the column that holds the flag and the value that lets a row in, so rows
    // refused by the check stay out.
    how.flagColumn = "ghs_sn";
    how.importable = "0";
    store.moveCheckedToWorking(no, "2026-03-06", how);
  };
  // Lines and cells link by id, which a failed run on the server uses up:
  // they are compared by value.
  QStringList tables = db().tables();
  tables.removeAll("qmx_lsxssp");
  tables.removeAll("qmx_lsxsspmx");
  const QStringList whole{"G1:2:100:200:2:5:5:10:120::0:6900001:01M=2", "G1:1:100:100:1:5:5:5:120::0:6900002:01L=1"};
  const auto invariant = [&](const crash::Invariant& rest) {
    // The copies are needed because this function is called after the outer one has returned, when
    // the reference to rest may no longer hold.
    return [this, rest, no, whole](db::Database& d, const crash::Run& run) {
      rest(d, run);
      const QStringList now = lines(no);
      // One line out of two, or a line without its cell, matches neither side and fails.
      EXPECT_TRUE(now.isEmpty() || now == whole) << run.number << ": " << now.join(" / ").toStdString();
    };
  };
  // The bound keeps the test from passing on an import that hardly ran any statements.
  EXPECT_GT(crash::failEachStatement(db(), import, invariant(postingWholeOrAbsent(db(), import, tables, 0))), 3);
  // The working lines are removed and the check rows written again, so the second round starts
  // from the same state as the first.
  form->store().discardWorking(no);
  cgjhimport::writeCheckRows(db(), sheet, "小王", false, 2, cgjhimport::saleTarget());
  crash::killAtRandom(db(), import, invariant(postingWholeOrAbsent(db(), import, tables, 0)), 30);
}

}  // namespace
