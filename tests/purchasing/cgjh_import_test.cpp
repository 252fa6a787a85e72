// Purchase lines imported from workbooks into the receipt being entered:
// check rows with their statuses, the lines and cells written, the receipt
// reloaded.
#include <QAction>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <gtest/gtest.h>

#include "core/state/settings.h"
#include "core/state/state.h"
#include "platform/sheet/sheet.h"
#include "platform/ui/codecombo.h"
#include "platform/ui/forms.h"
#include "platform/ui/windowing.h"
#include "posting/store/documentstore.h"
#include "purchasing/cgjh.h"
#include "purchasing/cgjh_import.h"
#include "tests/purchasing/import_driver.h"
#include "tests/support/fixture.h"

namespace {

using Rows = std::vector<QVariantList>;

// Fixture with an open receipt that has its warehouse and supplier chosen, ready to take an
// import. Workbooks are written into the test's folder, and importThroughReceipt() presses the
// receipt's import button and keeps the check rows the driver saw. The tests then compare three
// stages: the check rows, the stored lines with their cells, and the reloaded receipt. Some tests
// skip the receipt and call the reading and checking functions directly.
class CgjhImport : public testsupport::ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    state::curOperatorName = "张三";
    state::curRoleSn = state::kAdminRole;
    // A supplier, a warehouse, and two products of one colour in M and L
    // with their barcodes; G2 has no preset purchase price.
    for (const char* sql :
         {"insert into qmx_ghsxx (ghs_sn,ghs_name) values ('200001','华南布行')",
          "insert into qmx_ckxx (ck_sn,ck_name) values ('200001','二号仓')",
          "insert into qmx_color (color_sn,color_name) values ('01','红')",
          "insert into qmx_cm (cm_sn,cm_name) values ('M','M'),('L','L')",
          "insert into qmx_colorz2 (colorz_sn,color_sn) values ('C1','01')",
          "insert into qmx_cmz2 (cmz_sn,cm_sn) values ('S1','M'),('S1','L')",
          "insert into qmx_goods (g_sn,g_name,dw_name,gg_name,g_jj,g_kc,g_cgpl,g_jy,cmz_sn,colorz_sn) values "
          "('G1','衬衫','件','修身',12.5,0,0,0,'S1','C1'),('G2','长裤','条','',null,0,0,0,'S1','C1')",
          "insert into qmx_tm (tm_tm,g_sn,color_sn,cm_sn) values ('6900001','G1','01','M'),"
          "('6900002','G1','01','L'),('6900003','G2','01','M')"})
      db().exec(QString::fromUtf8(sql));
    settings::csShdj = "0";
    // With "0" the received quantity of an imported line equals its quantity; the second-import
    // test sets "1" and gets 0 there.
    settings::csSprk = "0";
    // Created after the seeding and the settings, so that the form starts from them.
    form = std::make_unique<TF_Cgjh>();
    form->FormActivate();
    form->warehouseBox()->setCode("200001");
    form->setPartner("200001", "华南布行");
  }
  void TearDown() override {
    windowing::setModalRunner(nullptr);
    // The form goes before the globals are cleared and before the base fixture is taken down.
    form.reset();
    state::curOperatorName.clear();
    state::curRoleSn.clear();
    settings::resetDefaults();
    ProgramFolderTest::TearDown();
  }

  QString workbook(const QString& name, const Rows& rows) { return importdriver::workbook(folder->file(name), rows); }
  // The driver runs the click with the given file. Each entry of checked reads
  // "flag:goods:quantity:note", with flag 0 for a row that can be imported and 2 for a refused
  // one.
  void importThroughReceipt(const QString& path) {
    checked = importdriver::run([this] { form->btnImportClick(); }, path);
  }
  // Each line of the number with its cells: "goods:qty:price:rksl:barcode:colour size=qty …".
  QStringList lines(const QString& docNo) {
    QStringList out;
    const auto l = db().query("select id, g_sn, jh_sl, jh_dj, jh_rksl, jh_zje, t_ph, tid from qmx_jhsp where j_sn=? "
                              "order by id",
                              {docNo});
    for (int i = 0; i < l.size(); ++i) {
      QStringList cells;
      const auto c = db().query("select color_sn, cm_sn, t_sl from qmx_jhspmx where tid=? order by id", {l.value(i, "id")});
      for (int j = 0; j < c.size(); ++j) cells << c.text(j, "color_sn") + c.text(j, "cm_sn") + "=" + c.text(j, "t_sl");
      // A line's tid must be its own id, as its cells are found through it; two lines of the same
      // product would be mixed up otherwise.
      EXPECT_EQ(l.text(i, "tid"), l.text(i, "id"));
      // For example "G1:2:12.5:2:25:6900001:01M=2" is 2 pieces at 12.5, received 2, amount 25, all
      // in colour 01 size M.
      out << QStringList{l.text(i, "g_sn"), l.text(i, "jh_sl"), l.text(i, "jh_dj"), l.text(i, "jh_rksl"),
                         l.text(i, "jh_zje"), l.text(i, "t_ph"), cells.join(' ')}
                 .join(':');
    }
    return out;
  }
  int count(const char* sql, const db::Params& p = {}) { return db().scalar(QString::fromUtf8(sql), p).toInt(); }

  std::unique_ptr<TF_Cgjh> form;
  QStringList checked;
};

const QString kThreeRowsDone = "导入完毕\r\n\r\n共3条记录\r\n\r\n成功导入1条\r\n\r\n失败2条";

TEST_F(CgjhImport, EitherFormatShowsEveryRowCheckedAndImportsTheGoodOnes) {
  // One row for each outcome: a good one, a known barcode with no quantity, and a quantity with an
  // unknown barcode.
  const QString xlsx = workbook("lines.xlsx", {{2, "6900001"}, {QVariant(), "6900002"}, {1, "9999999"}});
  // Ours, a legacy file, both as a spreadsheet program saves them
  // (barcodes typed as numbers there), and as a Python script writes them.
  const QString fixtures = testsupport::sourceDir() + "/tests/fixtures/purchase/";
  for (const QString& path : {xlsx, fixtures + "lines.xls", fixtures + "lines_lo.xlsx", fixtures + "lines_lo.xls",
                              testsupport::sourceDir() + "/tests/fixtures/openpyxl/lines.xlsx"}) {
    SCOPED_TRACE(path.toStdString());
    // Every file gets a fresh receipt, and its number is read only after this call because
    // starting over may change it.
    form->initTab();
    ASSERT_TRUE(form->importAction()->isEnabled());
    const QString no = form->docNo();
    messages->clear();
    importThroughReceipt(path);
    // The row without a quantity still shows its product, since the barcode was found; the row
    // with the unknown barcode shows none but keeps its 1.
    EXPECT_EQ(checked, (QStringList{"0:G1:2:可顺利导入", "2:G1:0:数量不能为空", "2::1:商品条形码不正确"}));
    EXPECT_EQ(messages->texts(), QStringList{kThreeRowsDone});
    // At the preset purchase price, received at once with stock-in off.
    EXPECT_EQ(lines(no), QStringList{"G1:2:12.5:2:25:6900001:01M=2"});
    EXPECT_EQ(form->rowCount(), 1);
    EXPECT_EQ(form->payableBox()->text(), "25");
    EXPECT_EQ(count("select count(*) from qmx_tempspxf"), 0);
    // Removes the lines just imported, so the next file is not counted on top of them.
    form->store().discardWorking(no);
  }
}

// Bypasses the windows and checks the status rows alone. The quantity is checked before the
// barcode and a later finding replaces an earlier one, so an empty quantity with an unknown
// barcode is reported as a barcode error.
TEST_F(CgjhImport, EachRowIsRefusedForItsOwnReasonTheLastCheckWinning) {
  struct Case {
    QVariant qty;
    const char* barcode;
    const char* note;
    int flag;
    double qty_;
  };
  // Blanks around a number are accepted. A refused -2 is still kept as -2, whereas text is stored
  // as 0. "1e400" looks like a number but is beyond the range of a double, so it is refused like
  // text.
  const Case cases[] = {
      {3, "6900003", "可顺利导入", 0, 3},
      {" 4 ", "6900001", "可顺利导入", 0, 4},
      {"", "6900001", "数量不能为空", 2, 0},
      {0, "6900001", "数量不能为零或负数", 2, 0},
      {-2, "6900001", "数量不能为零或负数", 2, -2},
      {"两件", "6900001", "数量不是有效的数字", 2, 0},
      {"1e400", "6900001", "数量不是有效的数字", 2, 0},
      {QVariant(), "9999999", "商品条形码不正确", 2, 0},
      {"abc", "", "商品条形码不正确", 2, 0},
  };
  Rows rows;
  for (const Case& c : cases) rows.push_back({c.qty, c.barcode});
  const DataTable sheet = cgjhimport::readWorkbook(workbook("cases.xlsx", rows));
  const cgjhimport::Counts counts = cgjhimport::writeCheckRows(db(), sheet, "张三", false, 2);
  EXPECT_EQ(counts.read, 9);
  // Nine rows less the two good ones at the top.
  EXPECT_EQ(counts.refused, 7);
  const auto r = cgjhimport::checkRows(db(), "张三");
  ASSERT_EQ(r.size(), 9);
  // Relies on the check rows coming back in the order of the sheet, as each is compared with the
  // case at the same index.
  for (int i = 0; i < r.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(r.text(i, "ts_note"), cases[i].note);
    EXPECT_EQ(r.value(i, "flag").toInt(), cases[i].flag);
    EXPECT_DOUBLE_EQ(r.value(i, "ts_sl").toDouble(), cases[i].qty_);
  }
  // No preset price: price and amount 0.
  EXPECT_DOUBLE_EQ(r.value(0, "ts_dj").toDouble(), 0);
  EXPECT_EQ(r.text(0, "g_name"), "长裤");
}

TEST_F(CgjhImport, AmountsRoundToTheTotalDecimalsOnlyWhenTotalsKeepTheirOwn) {
  // Three pieces give 3 × 1.23456 = 3.70368, which becomes 3.7 when rounded to the two decimals
  // passed below.
  db().exec("update qmx_goods set g_jj=1.23456 where g_sn='G1'");
  const DataTable sheet = cgjhimport::readWorkbook(workbook("round.xlsx", {{3, "6900001"}}));
  for (const bool own : {false, true}) {
    cgjhimport::writeCheckRows(db(), sheet, "张三", own, 2);
    // The select names no row, so the second pass reads its own amount only because writing check
    // rows replaces the operator's earlier ones.
    EXPECT_DOUBLE_EQ(db().scalar("select ts_zje from qmx_tempspxf").toDouble(), own ? 3.7 : 3.70368);
  }
}

TEST_F(CgjhImport, ASecondImportLeavesTheLinesBeforeItAsTheyWere) {
  settings::csSprk = "1";
  const QString no = form->docNo();
  // Two rows with the same barcode stay two lines of 3 and 1 and are not added up to 4.
  importThroughReceipt(workbook("first.xlsx", {{3, "6900001"}, {1, "6900001"}}));
  ASSERT_EQ(lines(no), (QStringList{"G1:3:12.5:0:37.5:6900001:01M=3", "G1:1:12.5:0:12.5:6900001:01M=1"}));
  // The first line redistributed meanwhile in the quantity dialog.
  const qint64 first = db().scalar("select min(id) from qmx_jhsp").toLongLong();
  posting::LineInput moved;
  moved.goodsSn = "G1";
  // The stored amounts are reused unchanged, and the new cells 1 + 2 still add up to the quantity
  // 3, so only the distribution over sizes differs.
  moved.amounts = *form->store().lineAmounts(first);
  moved.cells = {{"01", "M", 1}, {"01", "L", 2}};
  form->store().updateLine(first, moved);

  importThroughReceipt(workbook("second.xlsx", {{5, "6900003"}}));
  // The first line keeps its split of 1 and 2. Cells rebuilt from its barcode would put all 3 back
  // into size M.
  EXPECT_EQ(lines(no), (QStringList{"G1:3:12.5:0:37.5:6900001:01M=1 01L=2", "G1:1:12.5:0:12.5:6900001:01M=1",
                                    "G2:5:0:0:0:6900003:01M=5"}));
  // Three lines but four cells, 2 + 1 + 1: the receipt shows a row for each cell.
  EXPECT_EQ(form->rowCount(), 4);
}

TEST_F(CgjhImport, ANumberHeldByAnotherOperatorMovesTheImportToAFreshOne) {
  const QString no = form->docNo();
  // A line of another operator under the number this form is holding, entered behind the form's
  // back.
  db().exec("insert into qmx_jhsp (j_sn,g_sn,jh_sl,a_name) values (?,'G1',1,'李四')", {no});
  importThroughReceipt(workbook("lines.xlsx", {{2, "6900001"}}));
  EXPECT_NE(form->docNo(), no);
  // The fresh number carries the imported line alone, without the other operator's.
  EXPECT_EQ(lines(form->docNo()), QStringList{"G1:2:12.5:2:25:6900001:01M=2"});
  EXPECT_EQ(form->rowCount(), 1);
}

TEST_F(CgjhImport, ADamagedOrEmptyWorkbookWritesNothing) {
  auto& dialog = forms::get<TF_Cgjh_Import>();
  dialog.setOpener(form->docNo(), form->entryDate());
  dialog.FormActivate();
  // Rows of an earlier reading go when the next file is chosen.
  cgjhimport::writeCheckRows(db(), cgjhimport::readWorkbook(workbook("old.xlsx", {{1, "6900001"}})), "张三", false, 2);
  QFile bad(folder->file("bad.xlsx"));
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  // Begins with the signature of a zip archive, as a real xlsx does, so looking at the first bytes
  // is not enough to detect the damage.
  bad.write("PK\x03\x04 not really a workbook");
  bad.close();
  // Answers the file question without opening a system dialog.
  dialog.pickFile = [&](QWidget*) { return bad.fileName(); };
  dialog.btnOpenClick();
  EXPECT_EQ(messages->last(), "您没有安装Excel或导入文件不是Excel，不能进行导入操作！");
  EXPECT_FALSE(dialog.btnNext3->isEnabled());
  EXPECT_EQ(count("select count(*) from qmx_tempspxf"), 0);
  // Pressed although the step is not reachable through the disabled button; the import itself has
  // to refuse when there are no rows.
  dialog.btnImportClick();
  EXPECT_EQ(messages->last(), "模板中没有数据，不能进行导入操作！");

  // The shipped template: the two columns read by position, no rows.
  const QString shipped = testsupport::appDir() + "/模板文件/采购进货单模板.xlsx";
  ASSERT_TRUE(QFile::exists(shipped));
  EXPECT_EQ(cgjhimport::readWorkbook(shipped).columns, (QStringList{"数量", "商品条形码"}));
  dialog.pickFile = [&](QWidget*) { return shipped; };
  dialog.btnOpenClick();
  // A readable workbook enables the next step even with no data rows; the refusal comes only at
  // the import.
  ASSERT_TRUE(dialog.btnNext3->isEnabled());
  dialog.btnImportClick();
  EXPECT_EQ(messages->last(), "模板中没有数据，不能进行导入操作！");
  EXPECT_EQ(count("select count(*) from qmx_jhsp"), 0);

  // The link opens the shipped template with the desktop.
  QString opened;
  windowing::setShellOpener([&](const QString& target) { opened = target; });
  // The link text is not a path. The dialog turns it into the template inside the program folder,
  // which is what the opener receives.
  emit dialog.urlExcel->linkActivated("template");
  // The replacement captures a local variable by reference and must not stay installed after this
  // block.
  windowing::setShellOpener(nullptr);
  EXPECT_EQ(opened, folder->file("模板文件/采购进货单模板.xlsx"));

  // Back a step: counters reset, step 1 again.
  dialog.btnNext3Click();
  dialog.btnPrevClick();
  EXPECT_EQ(dialog.stack->currentWidget(), dialog.RzPanel1);
  // Going back disables the next step again, so a file has to be chosen anew.
  EXPECT_FALSE(dialog.btnNext3->isEnabled());
}

}  // namespace
