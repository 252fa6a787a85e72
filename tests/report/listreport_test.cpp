/*
 * Builds list reports from a column list and a data set, then checks them as template objects, as
 * prepared pages and as exported PDFs read back through pdftools. The preview window is driven
 * over the same kind of report for paging, zoom and export. The width test sends generated
 * purchase lists of growing width through both the template and the PDF, since font size and cell
 * edges are read from the template while a cut value shows only in the printed text.
 */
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
  // The columns are listed in another order than the data set holds them, so the values must be
  // found by field name and printed in the order of this list.
  QList<ListColumn> columns = {{"客户名称", "kh_name", 2}, {"编号", "kh_sn"}, {"欠款", "qk", 1, HAlign::Right, "#,##0.00"}};
  DataSet rows;
  rows.columns = {"kh_sn", "kh_name", "qk"};
  // Fifty rows are enough to spill onto a second page; the last one is 客户49, which the final check
  // looks for there.
  for (int i = 0; i < 50; ++i) rows.rows.push_back({QString::number(100001 + i), QStringLiteral("客户%1").arg(i), 1234.5});
  Report r = makeListReport("客户列表", columns, rows, QDate(2024, 5, 6));
  QTemporaryDir dir;
  r.exportPdf(dir.filePath("list.pdf"));
  const QString pdf = dir.filePath("list.pdf");
  ASSERT_EQ(pdftools::pageCount(pdf), 2);
  EXPECT_EQ(pdftools::info(pdf, "Title"), "客户列表");
  // A4 upright in PDF points.
  EXPECT_TRUE(pdftools::info(pdf, "Page size").startsWith("595 x 842"));
  const QString first = pdftools::text(pdf, 1);
  EXPECT_TRUE(first.contains("客户列表"));
  EXPECT_TRUE(first.contains("打印日期：2024-05-06"));
  EXPECT_TRUE(first.contains("第1页 共2页"));
  EXPECT_TRUE(first.contains("1,234.50"));
  // The text is extracted with its layout kept, which pads the gap between captions with a varying
  // run of spaces, hence \s+.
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
  // One call more than there are pages to turn: from page 0 of three, the third call has to stay
  // on index 2.
  preview.nextPage();
  EXPECT_EQ(preview.currentPage(), 2);
  preview.previousPage();
  EXPECT_EQ(preview.currentPage(), 1);
  const QSize normal = preview.pageImage(0).size();
  preview.setZoom(2.0);
  // Image sizes are whole pixels, so doubling the zoom may miss twice the width by a pixel or two.
  EXPECT_NEAR(preview.pageImage(0).width(), normal.width() * 2, 2);
  QTemporaryDir dir;
  // Set up before the export, because the message to be checked is raised during exportPdf.
  msg::ScriptedMessages messages;
  // The name is given without a suffix; the file is expected as out.pdf.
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
  // With everything on one page, the y positions of the two rows can be compared directly.
  ASSERT_EQ(prepared.pages.size(), 1u);
  std::vector<ReportObject> first, second;
  // The page also holds the title and the captions, so cells are picked by their text. The address
  // has to match in full, which means wrapping leaves it as one object and does not split it into
  // several.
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
  // 6.0 is the height of a row that does not wrap; the bound of 9.0 above asks the long row for
  // more than one and a half times that.
  EXPECT_DOUBLE_EQ(second[0].height, 6.0);
  EXPECT_NEAR(second[0].y, first[0].y + first[0].height, 1e-6);
  // Objects were collected in page order, so index 1 is the address as long as a row's cells are
  // placed in column order.
  EXPECT_TRUE(first[1].wordWrap);
}

namespace {

// A purchase list as the query screen prints it, `extraAmounts` more
// amount columns at its end, `rows` documents.
struct PurchaseListShape {
  QList<ListColumn> columns;
  DataSet rows;
};

// Takes the first columnCount of the fourteen fixed columns and appends extraAmounts generated
// ones. The data set keeps all fourteen fields whatever columnCount is, so a narrow list simply
// leaves some fields unprinted.
PurchaseListShape purchaseListShape(int columnCount, int extraAmounts, int rowCount) {
  const QList<ListColumn> all = {{"单据号", "djh"},
                                 {"开单日期", "rq"},
                                 {"供货商名称", "ghs_name"},
                                 {"应付金额", "yfje", 1, HAlign::Right, "#,##0.00"},
                                 {"实付金额", "sfje", 1, HAlign::Right, "#,##0.00"},
                                 {"仓库名称", "ck_name"},
                                 {"欠款金额", "wfje", 1, HAlign::Right, "#,##0.00"},
                                 {"优惠金额", "yhje", 1, HAlign::Right, "#,##0.00"},
                                 {"单据类型", "gtype"},
                                 {"审核人", "checker"},
                                 {"审核日期", "chkrq"},
                                 {"经办人", "u_name"},
                                 {"操作员", "a_name"},
                                 {"备注", "dnote"}};
  PurchaseListShape s;
  s.columns = all.mid(0, columnCount);
  for (int i = 0; i < extraAmounts; ++i)
    s.columns << ListColumn(QString("金额%1").arg(i + 1), QString("x%1").arg(i), 1, HAlign::Right, "#,##0.00");
  s.rows.columns = {"djh", "rq", "ghs_name", "yfje", "sfje", "ck_name", "wfje", "yhje", "gtype", "checker", "chkrq",
                    "u_name", "a_name", "dnote"};
  for (int i = 0; i < extraAmounts; ++i) s.rows.columns << QString("x%1").arg(i);
  // The row number goes into the day of the month, 10 + r, so the dates stay real ones for up to
  // 22 rows.
  for (int r = 0; r < rowCount; ++r) {
    // Values stand in the order of s.rows.columns; a field added or moved there has to be added or
    // moved here too.
    QVariantList row = {QString("CJ26121%1").arg(70001 + r), QString("2026-12-%1").arg(10 + r),
                        "广州市白云区新潮服装批发有限公司", 123456.78 + r, 100000.0, "总仓库", 23456.78,
                        0.5, "进货单", "管理员", QString("2026-12-%1 10:23:45").arg(10 + r), "张三", "李四",
                        "春季新款首批到货，余款月底前结清"};
    for (int i = 0; i < extraAmounts; ++i) row << 9876543.21;
    s.rows.rows.push_back(row);
  }
  return s;
}

}  // namespace

// Each column as wide as its caption and values: document numbers, dates,
// times and amounts print whole on one line, read back from the PDF. The
// font shrinks a little before the page turns, and further only when the
// columns do not fit across the turned page either.
TEST(ListReport, ColumnsTakeTheWidthOfTheirContentAndNoNumberOrDateIsCut) {
  // The lists grow from 5 to 10, 14 and 14 + 8 = 22 columns. In the third case the font is back at
  // its full size once the page has turned, and only the fourth needs both measures.
  struct Case {
    const char* name;
    int columns, extraAmounts;
    bool landscape, smallerFont;
    bool namesWhole;  // the supplier's name on one line
  } cases[] = {
      {"a few columns keep the page and the font", 5, 0, false, false, true},
      {"ten columns keep the page at a slightly smaller font", 10, 0, false, true, true},
      {"the whole purchase list turns the page and wraps its texts", 14, 0, true, false, false},
      {"too wide even across: a smaller font", 14, 8, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PurchaseListShape s = purchaseListShape(c.columns, c.extraAmounts, 3);
    // The template is examined first, then a report made from the same title, columns and rows is
    // exported.
    const Template t = listReportTemplate("采购单据表", s.columns, s.rows);
    EXPECT_EQ(t.page.landscape, c.landscape);
    const Band* rows = t.band(BandKind::MasterData);
    ASSERT_NE(rows, nullptr);
    ASSERT_EQ(rows->objects.size(), s.columns.size());
    double right = 0;
    for (const ReportObject& o : rows->objects) {
      // Every cell is held to the same flag, so a row with mixed font sizes on both sides of 9
      // fails.
      EXPECT_EQ(o.fontSize < 9, c.smallerFont);
      right = std::max(right, o.x + o.width);
    }
    // Cell positions count from the left margin, so the rightmost edge is held against the width
    // between the margins; 1e-6 absorbs rounding in the sums.
    EXPECT_LE(right, t.page.width() - t.page.marginLeft - t.page.marginRight + 1e-6) << "within the margins";

    Report r = makeListReport("采购单据表", s.columns, s.rows, QDate(2026, 12, 17));
    QTemporaryDir dir;
    const QString pdf = dir.filePath("list.pdf");
    r.exportPdf(pdf);
    EXPECT_TRUE(pdftools::info(pdf, "Page size").startsWith(c.landscape ? "842 x 595" : "595 x 842"));
    const QString text = pdftools::text(pdf);
    QStringList whole;
    for (int row = 0; row < 3; ++row) {
      // The expected amount is built as text: 123456 + 1 gives "123457.78", and a comma put in at
      // position 3 makes it "123,457.78".
      whole << s.rows.text(row, "djh") << s.rows.text(row, "rq") << QString("%1.78").arg(123456 + row).insert(3, ',');
      // The audit time is the eleventh column, so it is printed only in lists of more than ten.
      if (c.columns > 10) whole << s.rows.text(row, "chkrq");
    }
    // The paid amount is the fifth column and so appears even in the narrowest case.
    whole << "100,000.00";
    if (c.extraAmounts) whole << "9,876,543.21";
    if (c.namesWhole) whole << "广州市白云区新潮服装批发有限公司";
    // Comparing the joined list with an empty text, rather than testing a flag, makes a failure
    // name the values that were cut.
    EXPECT_EQ(pdftools::missing(text, whole).join(" | ").toStdString(), "") << text.toStdString();
  }
}
