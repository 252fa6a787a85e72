// The count import: reading workbooks of (quantity, SKU barcode) rows into
// marked staged rows, and the import into the stocktake's lines and cells.
#include <gtest/gtest.h>

#include <QFile>

#include "masterdata/import/engine/importengine.h"
#include "platform/base/usererror.h"
#include "platform/sheet/sheet.h"
#include "stock/rules/stocktake_import.h"
#include "tests/stock/stocktake_fixture.h"

namespace {

class StocktakeImport : public StockControlTest {
 protected:
  void SetUp() override {
    StockControlTest::SetUp();
    // K in A: red M 2 and a red L stock row holding 0; at cost 4.
    stocked("K", 2, 4, {{kRed, kM, 2}});
    db().exec("INSERT INTO qmx_tkc (g_sn, ck_sn, color_sn, cm_sn, t_sl) VALUES ('K', ?, ?, ?, 0)", {kA, kRed, kL});
    db().exec("UPDATE qmx_goods SET g_sj=9 WHERE g_sn='K'");
    db().exec("INSERT INTO qmx_tm (g_sn, color_sn, cm_sn, tm_tm) VALUES ('K', ?, ?, 'K-红-M'), ('K', ?, ?, 'K-红-L'), "
              "('P', ?, ?, 'P-红-M')",
              {kRed, kM, kRed, kL, kRed, kM});
  }
  const QString no = "PD2603060001";

  // The shop's sheet: two counts of red M, a zero, an empty count, an
  // unknown barcode.
  DataTable sheetOfCounts() {
    DataTable t;
    t.columns = {"数量", "商品条形码"};
    t.rows = {{3, "K-红-M"}, {0, "K-红-L"}, {QVariant(), "K-红-L"}, {2, "NOPE"}, {1, "K-红-M"}};
    return t;
  }
  QStringList notes() {
    QStringList out;
    const auto r = stock::stagedCounts(db(), "小王");
    for (int i = 0; i < r.size(); ++i) out << r.text(i, "ghs_sn") + ":" + r.text(i, "ts_note");
    return out;
  }
};

TEST_F(StocktakeImport, MarksEachRowAndImportsTheGoodRowsAgainstTheWarehousesStock) {
  const QString xlsx = folder->file("tmp/counts.xlsx");
  sheet::writeTable(xlsx, {"盘点", {"数量", "商品条形码"}, sheetOfCounts().rows});
  // Ours, a legacy file, and the counts as a Python script (openpyxl) writes them.
  for (const QString& path : {xlsx, testsupport::sourceDir() + "/tests/fixtures/stocktake/counts.xls",
                              testsupport::sourceDir() + "/tests/fixtures/openpyxl/counts.xlsx"}) {
    SCOPED_TRACE(path.toStdString());
    db::ScopedTransaction isolate(db());
    const stock::CountRead read = stock::readCountWorkbook(db(), path, kA, "小王");
    EXPECT_EQ(read.total, 5);
    EXPECT_EQ(read.failed, 3);
    EXPECT_EQ(notes().join(" / "), "0:可顺利导入 / 2:数量不能为零或负数 / 2:数量不能为空 / 2:商品条形码不正确 / 0:可顺利导入");

    const stock::CountImport done = stock::importCounts(db(), read, no, "2026-03-06", kA, "小王");
    EXPECT_EQ(done.docNo, no);
    EXPECT_EQ(done.message, "导入完毕\r\n\r\n共5条记录\r\n\r\n成功导入2条\r\n\r\n失败3条");
    const auto lines = db().query("SELECT id, tid, g_sn, pd_sl, kc_sl, kc_zsl, pd_dj, pd_zje, a_name FROM qmx_kcpdsp "
                                  "WHERE gl_djh=?", {no});
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines.text(0, "g_sn") + "/" + lines.text(0, "a_name"), "K/小王");
    EXPECT_EQ(lines.text(0, "tid"), lines.text(0, "id"));
    EXPECT_DOUBLE_EQ(lines.number(0, "pd_sl"), 4);
    EXPECT_DOUBLE_EQ(lines.number(0, "kc_sl"), 2);
    EXPECT_DOUBLE_EQ(lines.number(0, "kc_zsl"), 2);
    EXPECT_DOUBLE_EQ(lines.number(0, "pd_dj"), 4);
    EXPECT_DOUBLE_EQ(lines.number(0, "pd_zje"), 8);
    EXPECT_EQ(count("SELECT count(*) FROM qmx_kcpdspmx WHERE gl_djh=? AND g_sn='K' AND cm_sn=? AND color_sn=? "
                    "AND t_oldsl=2 AND tid=?", {no, kM, kRed, lines.value(0, "id")}), 2);
    EXPECT_EQ(count("SELECT count(*) FROM qmx_kcpdspmx WHERE gl_djh=?", {no}), 2);
    EXPECT_EQ(count("SELECT count(*) FROM qmx_tempspxf WHERE a_name='小王'"), 0);

    // The imported count audits into the stock.
    stocktake(no, {}, kA, "2026-03-06");
    auditAny(no);
    EXPECT_DOUBLE_EQ(stock("K", kA), 4);
    EXPECT_DOUBLE_EQ(cell("K", kA, kM), 4);
    testsupport::expectLedgersAgree(db());
  }
}

TEST_F(StocktakeImport, ASecondImportReplacesTheLinesAndAnSkuWithoutStockDetailFails) {
  stocktake(no, {{"P", {{kRed, kM, 5}}}});
  db().exec("DELETE FROM qmx_kcpd WHERE gl_djh=?", {no});  // lines picked before, not saved
  DataTable t;
  t.columns = {"数量", "商品条形码"};
  // P has no stock detail in B; text that is no number is refused too.
  t.rows = {{"7", "K-红-L"}, {"x", "K-红-M"}, {"1", "P-红-M"}};
  const stock::CountRead read = stock::stageCounts(db(), t, kA, "小王");
  EXPECT_EQ(read.failed, 1);
  const stock::CountRead inB = stock::stageCounts(db(), t, kB, "小王");
  EXPECT_EQ(inB.failed, 3);
  EXPECT_EQ(notes().join(" / "), "2:仓库中没有该商品的库存明细 / 2:仓库中没有该商品的库存明细 / 2:仓库中没有该商品的库存明细");
  stock::stageCounts(db(), t, kA, "小王");
  EXPECT_EQ(notes()[1], "2:数量必须是数字");
  stock::importCounts(db(), read, no, "2026-03-06", kA, "小王");
  const auto lines = db().query("SELECT g_sn, pd_sl FROM qmx_kcpdsp WHERE gl_djh=? ORDER BY g_sn", {no});
  ASSERT_EQ(lines.size(), 2);
  EXPECT_EQ(lines.text(0, "g_sn") + lines.text(1, "g_sn"), "KP");
  EXPECT_DOUBLE_EQ(lines.number(0, "pd_sl"), 7);
  EXPECT_DOUBLE_EQ(lines.number(1, "pd_sl"), 1) << "the line picked before is replaced";

  // Another operator's lines on the number: the import moves to the next.
  db().exec("UPDATE qmx_kcpdsp SET a_name='小李' WHERE gl_djh=?", {no});
  stock::stageCounts(db(), t, kA, "小王");
  const stock::CountImport moved = stock::importCounts(db(), read, no, "2026-03-06", kA, "小王");
  EXPECT_NE(moved.docNo, no);
  EXPECT_EQ(count("SELECT count(*) FROM qmx_kcpdsp WHERE gl_djh=? AND a_name='小李'", {no}), 2);
  EXPECT_EQ(count("SELECT count(*) FROM qmx_kcpdsp WHERE gl_djh=?", {moved.docNo}), 2);
}

TEST_F(StocktakeImport, ASheetLongerThanABatchKeepsItsOrderAndABarcodeTakesItsFirstRecord) {
  // A later record of the same barcode naming another goods is not taken.
  db().exec("INSERT INTO qmx_tm (g_sn, color_sn, cm_sn, tm_tm) VALUES ('P', ?, ?, 'K-红-L')", {kRed, kM});
  DataTable t;
  t.columns = {"数量", "商品条形码"};
  const char* codes[] = {"K-红-L", "NOPE", "K-红-M"};
  for (int i = 0; i < 1000; ++i) t.rows.push_back({i + 1, codes[i % 3]});
  const stock::CountRead read = stock::stageCounts(db(), t, kA, "小王");
  EXPECT_EQ(read.total, 1000);
  EXPECT_EQ(read.failed, 333);
  const auto r = stock::stagedCounts(db(), "小王");
  ASSERT_EQ(r.size(), 1000);
  for (int i = 0; i < r.size(); ++i) {
    SCOPED_TRACE(i);
    ASSERT_DOUBLE_EQ(r.number(i, "ts_sl"), i + 1);
    ASSERT_EQ(r.text(i, "t_ph"), codes[i % 3]);
    ASSERT_EQ(r.text(i, "g_sn"), i % 3 == 1 ? "" : "K");
    ASSERT_EQ(r.text(i, "ghs_sn"), i % 3 == 1 ? "2" : "0");
  }
}

TEST_F(StocktakeImport, AwkwardBarcodesAndEmptyValuesAreStagedAsTheSheetHoldsThem) {
  // Tabs, newlines, carriage returns and backslashes inside a barcode, a
  // barcode reading as the server's NULL mark, and empty values (the
  // server takes the rows as COPY text, which escapes them).
  const QString known = "K\\1\tM\\N";
  db().exec("INSERT INTO qmx_tm (g_sn, color_sn, cm_sn, tm_tm) VALUES ('K', ?, ?, ?)", {kRed, kL, known});
  DataTable t;
  t.columns = {"数量", "商品条形码"};
  t.rows = {{2, known}, {1, "a\nb\rc"}, {1, "\\N"}, {QVariant(), "d\\\\e\t"}, {1, "\\."}};
  const stock::CountRead read = stock::stageCounts(db(), t, kA, "小王");
  EXPECT_EQ(read.failed, 4);
  const auto r = db().query("SELECT t_ph, ts_sl, ts_dj, ts_zje, g_sn, ghs_sn FROM qmx_tempspxf WHERE a_name=? "
                            "ORDER BY id", {"小王"});
  ASSERT_EQ(r.size(), 5);
  const QStringList staged = {known, "a\nb\rc", "\\N", "d\\\\e", "\\."};
  for (int i = 0; i < r.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(r.text(i, "t_ph"), staged[i]);
    EXPECT_FALSE(r.value(i, "t_ph").isNull());
    EXPECT_EQ(r.value(i, "ts_dj").isNull(), i > 0) << "no price without goods";
  }
  EXPECT_TRUE(r.value(3, "ts_sl").isNull());
  EXPECT_TRUE(r.value(3, "ts_zje").isNull());
  EXPECT_DOUBLE_EQ(r.number(0, "ts_zje"), 18);
  EXPECT_EQ(r.text(0, "g_sn") + "/" + r.text(0, "ghs_sn"), "K/0");
  EXPECT_EQ(r.text(1, "g_sn") + "/" + r.text(1, "ghs_sn"), "/2");
  // The staged barcode still finds its cell.
  stock::importCounts(db(), read, no, "2026-03-06", kA, "小王");
  EXPECT_EQ(count("SELECT count(*) FROM qmx_kcpdspmx WHERE gl_djh=? AND cm_sn=? AND t_sl=2", {no, kL}), 1);
}

TEST_F(StocktakeImport, RefusalsOfTheReadAndTheImport) {
  EXPECT_EQ(testsupport::userErrorText([&] { stock::readCountWorkbook(db(), folder->file("tmp/none.xlsx"), "", "小王"); }),
            "请选择盘点仓库！");
  const QString bogus = folder->file("tmp/bogus.xlsx");
  QFile f(bogus);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("not a workbook");
  f.close();
  EXPECT_EQ(testsupport::userErrorText([&] { stock::readCountWorkbook(db(), bogus, kA, "小王"); }),
            "您没有安装Excel或导入文件不是Excel，不能进行导入操作！");
  // The template the shop fills holds the title row alone.
  const QString empty = folder->file("tmp/empty.xlsx");
  stock::writeCountTemplate(empty);
  EXPECT_EQ(sheet::readSheet(empty).columns, (QStringList{"数量", "商品条形码"}));
  const stock::CountRead read = stock::readCountWorkbook(db(), empty, kA, "小王");
  EXPECT_EQ(read.total, 0);
  EXPECT_EQ(testsupport::userErrorText([&] { stock::importCounts(db(), read, no, "2026-03-06", kA, "小王"); }),
            "模板中没有数据，不能进行导入操作！");
}

}  // namespace
