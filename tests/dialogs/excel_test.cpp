/*
 * Drives a workbook from its path to the rows a grid would show. openExcel takes the path,
 * excel::openSheet then loads a sheet into the shared Q_Excel dataset, and a DatasetModel built
 * once over a dataset has to follow each reopen and the close. The tests also cover a damaged
 * workbook, which must leave no connection and no active dataset.
 */
#include <QFile>
#include <gtest/gtest.h>

#include "coreui/datasetmodel.h"
#include "core/excel/excel.h"
#include "platform/sheet/sheet.h"
#include "platform/base/usererror.h"
#include "tests/support/fixture.h"

namespace {

using ExcelTest = testsupport::ProgramFolderTest;

TEST_F(ExcelTest, SheetOpensIntoQExcelAndTheGridFollows) {
  db::Dataset& q = dm().dataset("Q_Excel");
  DatasetModel model(q);
  dm().openExcel(testsupport::sourceDir() + "/tests/fixtures/goods.xls");
  EXPECT_EQ(excel::sheetNames(), (QStringList{"商品", "尺码"}));
  excel::openSheet();
  EXPECT_TRUE(dm().excelConnected());
  ASSERT_EQ(q.recordCount(), 3);
  EXPECT_EQ(q.text(0, "商品名称"), "纯棉T恤");
  EXPECT_EQ(model.rowCount(), 3);
  EXPECT_EQ(model.displayText(1, model.columnIndex("颜色")), "深蓝");

  excel::openSheet("尺码$");
  EXPECT_EQ(model.columnNames(), (QStringList{"尺码编号", "尺码名称"}));
  EXPECT_EQ(model.rowCount(), 2);

  dm().closeExcel();
  EXPECT_FALSE(dm().excelConnected());
  EXPECT_FALSE(q.isActive());
  EXPECT_EQ(model.rowCount(), 0);
}

TEST_F(ExcelTest, BrokenWorkbookLeavesNothingOpen) {
  const QString path = folder->file("tmp/cut.xlsx");
  sheet::writeTable(folder->file("tmp/whole.xlsx"), {"", {"a"}, {{"x"}}, {}, {}, {}});
  QFile in(folder->file("tmp/whole.xlsx"));
  ASSERT_TRUE(in.open(QIODevice::ReadOnly));
  QFile out(path);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  // An xlsx is a zip archive with its directory at the end, so the first 300 bytes give a file
  // that exists and can be read but not unpacked.
  out.write(in.readAll().left(300));
  out.close();

  dm().openExcel(path);
  try {
    excel::openSheet();
    FAIL() << "no error";
  } catch (const UserError& e) {
    EXPECT_EQ(e.text(), sheet::kUnreadable);
  }
  EXPECT_FALSE(dm().excelConnected());
  EXPECT_FALSE(dm().dataset("Q_Excel").isActive());
}

TEST_F(ExcelTest, DatasetModelFollowsReopens) {
  TF_DataModule::registerDefault("Q_Test", {});
  db::Dataset& q = dm().dataset("Q_Test");
  DatasetModel model(q);
  dm().openQuery(q, "select 1 as a, 'x' as b union all select 2, 'y'");
  EXPECT_EQ(model.rowCount(), 2);
  model.setCaption("b", "名称");
  dm().openQuery(q, "select 3 as a, 'z' as b");
  EXPECT_EQ(model.rowCount(), 1);
  // The caption was set by column name before the reopen and is read here by position, so it has
  // to outlive the change of rows.
  EXPECT_EQ(model.caption(1), "名称");
  EXPECT_EQ(model.value(0, "b").toString(), "z");
}

}  // namespace
