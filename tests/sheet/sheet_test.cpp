#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/sheet/sheet.h"
#include "platform/base/usererror.h"
#include "tests/support/fixture.h"

namespace {

QString fixture(const QString& name) { return testsupport::sourceDir() + "/tests/fixtures/" + name; }

QString errorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const UserError& e) {
    return e.text();
  }
  return {};
}

TEST(SheetRead, LegacyXlsKeepsChineseTextsAndTypes) {
  sheet::Table t = sheet::readSheet(fixture("goods.xls"));
  EXPECT_EQ(t.columns, (QStringList{"商品编号", "商品名称", "颜色", "数量", "备注"}));
  ASSERT_EQ(t.rows.size(), 3u);
  EXPECT_EQ(t.rows[0][1].toString(), "纯棉T恤");
  EXPECT_EQ(t.rows[1][2].toString(), "深蓝");
  EXPECT_EQ(t.rows[0][0].toString(), "10000001");
  EXPECT_DOUBLE_EQ(t.rows[1][3].toDouble(), 3.5);
  EXPECT_EQ(t.rows[1][3].typeId(), QMetaType::Double);
  // The notes column mixes texts and a number: all text.
  EXPECT_EQ(t.rows[1][4].typeId(), QMetaType::QString);
  EXPECT_EQ(t.rows[1][4].toString(), "7");
  EXPECT_TRUE(t.rows[2][4].isNull());
}

TEST(SheetRead, NamedSheetOfLegacyXls) {
  EXPECT_EQ(sheet::sheetNames(fixture("goods.xls")), (QStringList{"商品", "尺码"}));
  sheet::Table t = sheet::readSheet(fixture("goods.xls"), "尺码$");
  EXPECT_EQ(t.columns, (QStringList{"尺码编号", "尺码名称"}));
  ASSERT_EQ(t.rows.size(), 2u);
  EXPECT_EQ(t.rows[1][1].toString(), "XL");
  EXPECT_EQ(errorOf([] { sheet::readSheet(fixture("goods.xls"), "颜色"); }), sheet::kNoSuchSheet);
}

TEST(SheetRoundTrip, WrittenWorkbookReadsBack) {
  QTemporaryDir dir;
  const QString path = dir.filePath("out.xlsx");
  sheet::SheetData data{"商品列表", {"编号", "名称", "金额"}, {}, {}};
  data.rows.push_back({"100001", "连衣裙", 1234.5});
  data.rows.push_back({"100002", QVariant(), -2.0});
  data.footer = {QVariant(), "合计", 1232.5};
  sheet::writeTable(path, data);

  EXPECT_EQ(sheet::sheetNames(path), QStringList{"商品列表"});
  sheet::Table t = sheet::readSheet(path);
  EXPECT_EQ(t.columns, (QStringList{"编号", "名称", "金额"}));
  ASSERT_EQ(t.rows.size(), 3u);
  EXPECT_EQ(t.rows[0][1].toString(), "连衣裙");
  EXPECT_DOUBLE_EQ(t.rows[0][2].toDouble(), 1234.5);
  EXPECT_TRUE(t.rows[1][1].isNull());
  EXPECT_EQ(t.rows[2][1].toString(), "合计");
}

TEST(SheetRoundTrip, XlsNameGetsOpenXmlContent) {
  QTemporaryDir dir;
  const QString path = dir.filePath("导出.xls");
  sheet::writeTable(path, {"", {"a"}, {{1.0}}, {}});
  sheet::Table t = sheet::readSheet(path);  // named .xls, read by its content
  ASSERT_EQ(t.rows.size(), 1u);
  EXPECT_DOUBLE_EQ(t.rows[0][0].toDouble(), 1.0);
}

TEST(SheetRead, BrokenFilesGiveTheMessage) {
  QTemporaryDir dir;
  // A truncated workbook of each kind, a text file, and no file at all.
  auto truncated = [&](const QString& src, const QString& name) {
    QFile in(src);
    EXPECT_TRUE(in.open(QIODevice::ReadOnly));
    QByteArray bytes = in.readAll();
    QFile out(dir.filePath(name));
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes.left(bytes.size() / 2));
    return out.fileName();
  };
  sheet::writeTable(dir.filePath("whole.xlsx"), {"", {"a"}, {{"x"}}, {}});
  QFile text(dir.filePath("notes.xlsx"));
  ASSERT_TRUE(text.open(QIODevice::WriteOnly));
  text.write("just some text\n");
  text.close();

  const QStringList paths{truncated(fixture("goods.xls"), "cut.xls"),
                          truncated(dir.filePath("whole.xlsx"), "cut.xlsx"), text.fileName(),
                          dir.filePath("missing.xls"), dir.filePath("notes.xls")};
  for (const QString& p : paths)
    EXPECT_EQ(errorOf([&] { sheet::readSheet(p); }), sheet::kUnreadable) << p.toStdString();
}

}  // namespace
