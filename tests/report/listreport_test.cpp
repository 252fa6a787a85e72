#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/base/messages.h"
#include "platform/report/listreport.h"
#include "platform/report/preview.h"
#include "tests/report/pdftools.h"

using namespace report;

TEST(ListReport, PrintsTitleDateColumnsInOrderAndPageNumbers) {
  QList<ListColumn> columns = {{"客户名称", "kh_name", 2}, {"编号", "kh_sn"}, {"欠款", "qk", 1, HAlign::Right, "#,##0.00"}};
  DataSet rows;
  rows.columns = {"kh_sn", "kh_name", "qk"};
  for (int i = 0; i < 50; ++i) rows.rows.push_back({QString::number(100001 + i), QStringLiteral("客户%1").arg(i), 1234.5});
  Report r = makeListReport("客户列表", columns, rows, QDate(2024, 5, 6));
  QTemporaryDir dir;
  r.exportPdf(dir.filePath("list.pdf"));
  const QString pdf = dir.filePath("list.pdf");
  ASSERT_EQ(pdftools::pageCount(pdf), 2);
  EXPECT_EQ(pdftools::info(pdf, "Title"), "客户列表");
  EXPECT_TRUE(pdftools::info(pdf, "Page size").startsWith("595 x 842"));
  const QString first = pdftools::text(pdf, 1);
  EXPECT_TRUE(first.contains("客户列表"));
  EXPECT_TRUE(first.contains("打印日期：2024-05-06"));
  EXPECT_TRUE(first.contains("第1页 共2页"));
  EXPECT_TRUE(first.contains("1,234.50"));
  QRegularExpression order("客户名称\\s+编号\\s+欠款");
  EXPECT_TRUE(order.match(first).hasMatch()) << first.left(400).toStdString();
  EXPECT_TRUE(order.match(pdftools::text(pdf, 2)).hasMatch()) << "column header repeats";
  EXPECT_TRUE(pdftools::text(pdf, 2).contains("第2页 共2页"));
  EXPECT_TRUE(pdftools::text(pdf, 2).contains("客户49"));
}

TEST(ListReport, PreviewPagesZoomsAndExports) {
  DataSet rows;
  rows.columns = {"a"};
  for (int i = 0; i < 100; ++i) rows.rows.push_back({i});
  Report r = makeListReport("预览", {{"列", "a"}}, rows);
  PreviewWindow preview(r);
  ASSERT_EQ(preview.pageCount(), 3);
  preview.nextPage();
  preview.nextPage();
  preview.nextPage();
  EXPECT_EQ(preview.currentPage(), 2);
  preview.previousPage();
  EXPECT_EQ(preview.currentPage(), 1);
  const QSize normal = preview.pageImage(0).size();
  preview.setZoom(2.0);
  EXPECT_NEAR(preview.pageImage(0).width(), normal.width() * 2, 2);
  QTemporaryDir dir;
  msg::ScriptedMessages messages;
  preview.exportPdf(dir.filePath("out"));
  EXPECT_EQ(pdftools::pageCount(dir.filePath("out.pdf")), 3);
  // The operator is told where the file went.
  EXPECT_EQ(messages.texts(), QStringList{"导出成功！文件保存在：" + QDir::toNativeSeparators(dir.filePath("out.pdf"))});
}

TEST(ListReport, ALongCellWrapsAndItsWholeRowGrows) {
  const QString address = QStringLiteral("浙江省杭州市西湖区文三路478号华星科技大厦十二层一二零三室近大学西门停车场入口");
  DataSet rows;
  rows.columns = {"name", "address"};
  rows.rows.push_back({QStringLiteral("短"), address});
  rows.rows.push_back({QStringLiteral("下一行"), QStringLiteral("近")});
  Report r = makeListReport("客户信息", {{"客户名称", "name", 3}, {"联系地址", "address", 2}}, rows);
  const PreparedReport prepared = r.prepare();
  ASSERT_EQ(prepared.pages.size(), 1u);
  std::vector<ReportObject> first, second;
  for (const PlacedObject& p : prepared.pages[0].objects) {
    if (p.object.text == QStringLiteral("短") || p.object.text == address) first.push_back(p.object);
    if (p.object.text == QStringLiteral("下一行") || p.object.text == QStringLiteral("近")) second.push_back(p.object);
  }
  ASSERT_EQ(first.size(), 2u);
  ASSERT_EQ(second.size(), 2u);
  // Both cells of the long row share its grown height; the next row keeps
  // the plain height and starts below it.
  EXPECT_GT(first[0].height, 9.0);
  EXPECT_DOUBLE_EQ(first[0].height, first[1].height);
  EXPECT_DOUBLE_EQ(second[0].height, 6.0);
  EXPECT_NEAR(second[0].y, first[0].y + first[0].height, 1e-6);
  EXPECT_TRUE(first[1].wordWrap);
}
