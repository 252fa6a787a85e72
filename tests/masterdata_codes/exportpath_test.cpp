/*
 * Checks the naming rules for exported files and that a grid's export ends up under the resulting
 * name. One rule adds an extension only where none was typed; the other also turns xls into xlsx.
 * Both leave an empty name empty, which keeps a cancelled dialog cancelled. The last test writes a
 * real workbook into a temporary folder and reads it back.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include "coreui/exportpath.h"
#include "platform/base/messages.h"
#include "platform/grid/gridview.h"
#include "platform/sheet/sheet.h"

// The export screens all rely on this rule for a name typed without an extension.
TEST(ExportPath, DefaultExtensionOnlyWhenTheNameHasNone) {
  const struct {
    QString typed, suffix, expected;
  } cases[] = {
      {QStringLiteral("标签"), QStringLiteral("xls"), QStringLiteral("标签.xls")},
      {QStringLiteral("out/标签.xlsx"), QStringLiteral("xls"), QStringLiteral("out/标签.xlsx")},
      {QStringLiteral("v1.2/goods"), QStringLiteral("xls"), QStringLiteral("v1.2/goods.xls")},  // a dot in a folder
      {QStringLiteral("goods"), QStringLiteral("xlsx"), QStringLiteral("goods.xlsx")},
      {QString(), QStringLiteral("xls"), QString()},  // cancelled stays cancelled
  };
  for (const auto& c : cases) EXPECT_EQ(coreui::withDefaultSuffix(c.typed, c.suffix), c.expected) << c.typed.toStdString();
}

// Every export holds open XML, so its name says so.
TEST(ExportPath, ExportsAreNamedXlsx) {
  // An old extension is replaced, whatever its case, rather than followed by a second one.
  const struct {
    QString typed, expected;
  } cases[] = {
      {QStringLiteral("价格历史"), QStringLiteral("价格历史.xlsx")},
      {QStringLiteral("out/价格历史.xls"), QStringLiteral("out/价格历史.xlsx")},
      {QStringLiteral("out/价格历史.XLS"), QStringLiteral("out/价格历史.xlsx")},
      {QStringLiteral("out/价格历史.xlsx"), QStringLiteral("out/价格历史.xlsx")},
      {QString(), QString()},
  };
  for (const auto& c : cases) EXPECT_EQ(coreui::exportFileName(c.typed), c.expected) << c.typed.toStdString();
}

TEST(ExportPath, ExportWritesTheWorkbookUnderItsNameAndSaysWhere) {
  // Created before the export so that its message is recorded here and can be compared.
  msg::ScriptedMessages messages;
  QTemporaryDir dir;
  grid::GridView g;
  g.model()->setTable({"tj_nr"}, {{"售价 79 -> 89"}});
  // The name passed in ends in xls but the file is written as xlsx, so callers must go on with the
  // returned path.
  const QString written = coreui::exportGridTo(g, dir.filePath("价格历史.xls"));
  EXPECT_EQ(written, dir.filePath("价格历史.xlsx"));
  EXPECT_FALSE(QFileInfo::exists(dir.filePath("价格历史.xls")));
  EXPECT_EQ(sheet::readSheet(written).rows.at(0).at(0).toString(), "售价 79 -> 89");
  EXPECT_EQ(messages.texts(), QStringList{"导出成功！文件保存在：" + QDir::toNativeSeparators(written)});
}
