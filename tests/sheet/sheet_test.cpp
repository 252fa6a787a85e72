#include <QElapsedTimer>
#include <QFile>
#include <cstdlib>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

#include "platform/base/errorlog.h"
#include "platform/base/paths.h"
#include "platform/base/systemlibrary.h"
#include "platform/sheet/reading.h"
#include "platform/sheet/sheet.h"
#include "tests/support/fixture.h"

namespace {

TEST(SheetRead, LegacyXlsKeepsChineseTextsAndTypes) {
  sheet::Table t = sheet::readSheet(testsupport::fixtureFile("goods.xls"));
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
  EXPECT_EQ(sheet::sheetNames(testsupport::fixtureFile("goods.xls")), (QStringList{"商品", "尺码"}));
  sheet::Table t = sheet::readSheet(testsupport::fixtureFile("goods.xls"), "尺码$");
  EXPECT_EQ(t.columns, (QStringList{"尺码编号", "尺码名称"}));
  ASSERT_EQ(t.rows.size(), 2u);
  EXPECT_EQ(t.rows[1][1].toString(), "XL");
  EXPECT_EQ(testsupport::userErrorText([] { sheet::readSheet(testsupport::fixtureFile("goods.xls"), "颜色"); }), sheet::kNoSuchSheet);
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

// The open XML reader is a module opened on the first read: without it a
// workbook reads as an unreadable file (the reason in error.log), and the
// built-in legacy reader still reads. In a fresh process, since a module
// once opened stays open.
TEST(SheetReadDeathTest, WithoutTheReaderModuleAWorkbookIsUnreadable) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        QTemporaryDir empty;
        paths::setProgramFolder(empty.path());
        systemlib::setModuleFolder(empty.path());
        const QString xlsx = testsupport::fixtureFile("openpyxl/goods.xlsx");
        const bool unreadable =
            testsupport::userErrorText([&] { sheet::readSheet(xlsx); }) == sheet::kUnreadable &&
            testsupport::userErrorText([&] { sheet::sheetNames(xlsx); }) == sheet::kUnreadable;
        QFile log(errorlog::path());
        const bool logged = log.open(QIODevice::ReadOnly) && log.readAll().contains("workbook module: ");
        const bool legacyRead = sheet::readSheet(testsupport::fixtureFile("goods.xls")).rows.size() == 3;
        std::_Exit(unreadable && logged && legacyRead ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(SheetRoundTrip, XlsNameGetsOpenXmlContent) {
  QTemporaryDir dir;
  const QString path = dir.filePath("导出.xls");
  sheet::writeTable(path, {"", {"a"}, {{1.0}}, {}, {}, {}});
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
  sheet::writeTable(dir.filePath("whole.xlsx"), {"", {"a"}, {{"x"}}, {}, {}, {}});
  QFile text(dir.filePath("notes.xlsx"));
  ASSERT_TRUE(text.open(QIODevice::WriteOnly));
  text.write("just some text\n");
  text.close();

  const QStringList paths{truncated(testsupport::fixtureFile("goods.xls"), "cut.xls"),
                          truncated(dir.filePath("whole.xlsx"), "cut.xlsx"), text.fileName(),
                          dir.filePath("missing.xls"), dir.filePath("notes.xls")};
  for (const QString& p : paths)
    EXPECT_EQ(testsupport::userErrorText([&] { sheet::readSheet(p); }), sheet::kUnreadable) << p.toStdString();
}

// shop.fods as LibreOffice Calc saved it in both formats (convert.sh). Sheet
// "商品": an empty first row above the table, dates, date-times and times,
// formulas (one over other formulas), a rich text and an empty-text cell.
// Sheet "尺码": booleans (one from a formula), a hyperlink, a merged cell,
// a comment, a filter, a print range and a named range around the cells.
TEST(SheetRead, RealProgramWorkbooksReadAsTheirSource) {
  const QVariant null;
  struct Expected {
    QString sheet;
    QStringList columns;
    std::vector<QVariantList> rows;
  } sheets[] = {
      {"商品",
       {"商品编号", "商品名称", "进货日期", "入库时间", "营业时刻", "数量", "金额", "备注"},
       {
           {"10000001", "纯棉T恤", "2024-05-06", "2024-05-06 13:45:30", "08:30:00", 12.0, 30.0, "春季新款"},
           {"10000002", "牛仔裤", "1999-12-31", "2000-01-01 00:00:01", "23:59:59", 3.5, 8.75, null},
           {"10000003", "羊毛衫", "2024-02-29", null, null, 0.0, 38.75, "换季"},
       }},
      {"尺码",
       {"尺码编号", "尺码名称", "停用", "说明"},
       {
           {"01", "均码", 0.0, "尺码表"},
           {"02", "XL", 1.0, "大码"},
           {"03", "XXL", 1.0, null},
       }},
  };
  // The same cells written by a Python script (openpyxl), which names its
  // parts by absolute names and writes texts inline; and that file with its
  // parts named in the package format's other ways (make_workbooks.py).
  for (const QString name :
       {"sheet/shop.xls", "sheet/shop.xlsx", "openpyxl/shop.xlsx", "openpyxl/shop_renamed.xlsx"}) {
    const QString path = testsupport::fixtureFile(name);
    EXPECT_EQ(sheet::sheetNames(path), (QStringList{"商品", "尺码"})) << name.toStdString();
    for (const Expected& e : sheets) {
      SCOPED_TRACE((name + " " + e.sheet).toStdString());
      const sheet::Table t = sheet::readSheet(path, e.sheet);
      EXPECT_EQ(t.columns, e.columns);
      ASSERT_EQ(t.rows.size(), e.rows.size());
      for (size_t r = 0; r < e.rows.size(); ++r) {
        ASSERT_EQ(t.rows[r].size(), e.columns.size());
        for (int c = 0; c < e.columns.size(); ++c) {
          const QVariant& got = t.rows[r][c];
          const QVariant& want = e.rows[r][c];
          SCOPED_TRACE(QStringLiteral("row %1 column %2").arg(r).arg(e.columns[c]).toStdString());
          EXPECT_EQ(got.typeId(), want.typeId());
          EXPECT_EQ(got, want);
        }
      }
    }
  }
}

// mac1904.fods counts its days from 1904-01-01, as old Mac workbooks do.
TEST(SheetRead, WorkbooksCountingFrom1904GiveTheSameDates) {
  for (const QString name : {"mac1904.xls", "mac1904.xlsx"}) {
    const sheet::Table t = sheet::readSheet(testsupport::fixtureFile("sheet/" + name));
    ASSERT_EQ(t.rows.size(), 1u) << name.toStdString();
    EXPECT_EQ(t.rows[0], (QVariantList{"2024-05-06", "2024-05-06 13:45:30"})) << name.toStdString();
  }
}

// records.xls holds what Excel writes and a converter may not: formula
// results (number, text, boolean, error), RK and MULRK numbers, an inline
// text and a shared string continued in a second record. records_small.xls
// is the same stream kept in the compound file's mini stream.
TEST(SheetRead, LegacyRecordsReadAsExcelStoresThem) {
  for (const QString name : {"records.xls", "records_small.xls"}) {
    SCOPED_TRACE(name.toStdString());
    const sheet::Table t = sheet::readSheet(testsupport::fixtureFile("sheet/" + name));
    EXPECT_EQ(t.columns, (QStringList{"名称", "数量", "公式", "文字公式", "长文本", "是否"}));
    const QVariant null;
    const std::vector<QVariantList> rows{
        {"衬衫", 7.0, 14.0, "衬衫-L", QString(100, QChar(u'长')) + QString(100, 'x'), 1.0},
        {"裤子", 2.5, 5.0, null, "结束", 0.0},
    };
    ASSERT_EQ(t.rows.size(), rows.size());
    for (size_t r = 0; r < rows.size(); ++r)
      for (int c = 0; c < t.columns.size(); ++c) {
        EXPECT_EQ(t.rows[r][c].typeId(), rows[r][c].typeId()) << r << "," << c;
        EXPECT_EQ(t.rows[r][c], rows[r][c]) << r << "," << c;
      }
  }
}

TEST(SheetRead, NumberFormatsTellDatesAndTimes) {
  using sheet::reading::NumberKind;
  struct Case {
    int id;
    QString code;
    NumberKind kind;
  } cases[] = {
      {164, "yyyy\\-mm\\-dd", NumberKind::Date},
      {165, "yyyy\"年\"m\"月\"d\"日\"", NumberKind::Date},
      {166, "[$-F800]dddd, mmmm dd, yyyy", NumberKind::Date},
      {167, "yyyy/m/d h:mm AM/PM", NumberKind::DateTime},
      {168, "hh:mm:ss", NumberKind::Time},
      {169, "[h]:mm:ss", NumberKind::Time},
      {170, "mm:ss", NumberKind::Time},
      {171, "General", NumberKind::Plain},
      {172, "[Red]#,##0.00;-#,##0.00", NumberKind::Plain},
      {173, "0.00E+00", NumberKind::Plain},
      {174, "\"m\"0", NumberKind::Plain},
      {14, "", NumberKind::Date},
      {22, "", NumberKind::DateTime},
      {21, "", NumberKind::Time},
      {31, "", NumberKind::Date},
      {0, "", NumberKind::Plain},
  };
  for (const Case& c : cases)
    EXPECT_EQ(sheet::reading::kindOfFormat(c.id, c.code), c.kind) << c.id << " " << c.code.toStdString();

  struct Serial {
    double value;
    NumberKind kind;
    bool from1904;
    QVariant text;
  } serials[] = {
      {45418, NumberKind::Date, false, "2024-05-06"},
      {45418.5732638889, NumberKind::DateTime, false, "2024-05-06 13:45:30"},
      {45418.999999999, NumberKind::DateTime, false, "2024-05-07 00:00:00"},  // rounds to the second
      {0.354166666666667, NumberKind::Time, false, "08:30:00"},
      {59, NumberKind::Date, false, "1900-02-28"},
      {61, NumberKind::Date, false, "1900-03-01"},
      {0, NumberKind::Date, true, "1904-01-01"},
      {-1, NumberKind::Date, false, -1.0},
  };
  for (const Serial& s : serials)
    EXPECT_EQ(sheet::reading::serialText(s.value, s.kind, s.from1904), s.text) << s.value;
}

TEST(SheetRead, ForgedDimensionReadsOnlyTheCellsThatExist) {
  // The dimension record claims 65536 rows and 256 columns.
  const sheet::Table t = sheet::readSheet(testsupport::fixtureFile("sheet/forged_dimension.xls"));
  EXPECT_EQ(t.columns, (QStringList{"商品编号", "商品名称", "颜色", "数量", "备注"}));
  ASSERT_EQ(t.rows.size(), 3u);
  EXPECT_EQ(t.rows[2][1].toString(), "羊毛衫");
}

TEST(SheetRead, DamagedWorkbooksAreRefusedQuickly) {
  // The same table undamaged reads, so each refusal below is for its damage.
  const sheet::Table whole = sheet::readSheet(testsupport::fixtureFile("sheet/whole.xlsx"));
  EXPECT_EQ(whole.columns, (QStringList{"商品编号", "商品名称", "备注"}));
  ASSERT_EQ(whole.rows.size(), 1u);
  EXPECT_EQ(whole.rows[0], (QVariantList{10000001.0, "纯棉T恤", "新款"}));

  for (const QString name : {"stray_far.xlsx", "stray_farthest.xlsx", "cut_sheet.xlsx", "cut_strings.xlsx",
                             "bad_string.xlsx", "bad_string.xls"}) {
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(testsupport::userErrorText([&] { sheet::readSheet(testsupport::fixtureFile("sheet/" + name)); }), sheet::kUnreadable)
        << name.toStdString();
    EXPECT_LT(clock.elapsed(), 500) << name.toStdString();
  }
}

// Damage a reader has not been told about: bytes changed or cut off at
// places a fixed sequence picks. Each mutant either reads or gives the
// message, quickly; none may crash or throw anything else.
TEST(SheetRead, MutatedWorkbooksReadOrGiveTheMessage) {
  QTemporaryDir dir;
  quint32 seed = 12345;
  auto next = [&] { return seed = seed * 1103515245u + 12345u, seed >> 8; };
  for (const QString name : {"goods.xls", "sheet/shop.xls", "sheet/records.xls", "sheet/records_small.xls",
                             "sheet/shop.xlsx"}) {
    QFile in(testsupport::fixtureFile(name));
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray original = in.readAll();
    for (int i = 0; i < 200; ++i) {
      QByteArray bytes = original;
      if (i % 3 == 0) {
        bytes.truncate(qsizetype(next() % quint32(bytes.size())));
      } else {
        for (int n = 1 + int(next() % 4); n > 0; --n) bytes[qsizetype(next() % quint32(bytes.size()))] = char(next());
      }
      const QString path = dir.filePath(QStringLiteral("m%1%2").arg(i).arg(name.endsWith(".xls") ? ".xls" : ".xlsx"));
      QFile out(path);
      ASSERT_TRUE(out.open(QIODevice::WriteOnly));
      out.write(bytes);
      out.close();
      QElapsedTimer clock;
      clock.start();
      const QString error = testsupport::userErrorText([&] { sheet::readSheet(path); });
      EXPECT_TRUE(error.isEmpty() || error == sheet::kUnreadable) << name.toStdString() << " " << i;
      // A forged size inside the file must not cost its full amount.
      EXPECT_LT(clock.elapsed(), 1000) << name.toStdString() << " " << i;
    }
  }
}

TEST(SheetRead, HeaderIsTheFirstRowHoldingAValue) {
  QTemporaryDir dir;
  const QString path = dir.filePath("gap.xlsx");
  // Rows 1 and 2 empty, the names on row 3, a gap row inside the data.
  sheet::writeTable(path, {"", {"", ""}, {{QVariant(), QVariant()}, {"编号", "名称"}, {"1", "甲"}, {}, {"2", "乙"}}, {}, {}, {}});
  const sheet::Table t = sheet::readSheet(path);
  EXPECT_EQ(t.columns, (QStringList{"编号", "名称"}));
  ASSERT_EQ(t.rows.size(), 2u);
  EXPECT_EQ(t.rows[1][1].toString(), "乙");
}

TEST(SheetWrite, RefusesWhatExcelCannotHold) {
  QTemporaryDir dir;
  struct Case {
    QVariant value;
    QString error;
  } cases[] = {
      {std::nan(""), sheet::kInvalidNumber},
      {std::numeric_limits<double>::infinity(), sheet::kInvalidNumber},
      {QString(32768, QChar(u'布')), sheet::kTextTooLong},
      {QString(32767, QChar(u'布')), QString()},
  };
  int i = 0;
  for (const Case& c : cases) {
    const QString path = dir.filePath(QStringLiteral("out%1.xlsx").arg(i++));
    sheet::SheetData data{"", {"a", "b"}, {{1.0, c.value}}, {}};
    EXPECT_EQ(testsupport::userErrorText([&] { sheet::writeTable(path, data); }), c.error) << i;
    // A refusal leaves no file; what was written reads back whole.
    EXPECT_EQ(QFile::exists(path), c.error.isEmpty()) << i;
    if (c.error.isEmpty()) {
      EXPECT_EQ(sheet::readSheet(path).rows.at(0).at(1), c.value);
    }
  }
}

}  // namespace
