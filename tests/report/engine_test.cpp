/*
 * Tests the way a report goes from template, variables and data sets to pages and on to a PDF.
 * Layout cases stop at prepareReport and check positions in millimetres and the texts in the order
 * they were placed. The others export a file and read it back with outside tools, so that they
 * judge what a reader of the PDF gets: its text, page count, title and images. Much of the text
 * checking concerns the map from glyphs back to characters, which is corrected after Qt has
 * written the file and must leave the cross-reference table in order.
 */
#include <QBuffer>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QRawFont>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <zint.h>

#include "platform/report/barcode.h"
#include "platform/report/pdftextmap.h"
#include "platform/report/report.h"
#include "platform/base/messages.h"
#include "tests/report/pdftools.h"
#include "tests/support/fixture.h"

using namespace report;

namespace {

// Row i is worth 10.5 * i, which makes totals easy to work out by hand. The number is padded to
// two digits, so row 1 is 商品01号 and lines up with 商品10号.
DataSet goodsRows(int n) {
  DataSet ds;
  ds.columns = {"g_name", "zje"};
  for (int i = 1; i <= n; ++i) ds.rows.push_back({QStringLiteral("商品%1号").arg(i, 2, 10, QChar('0')), 10.5 * i});
  return ds;
}

QStringList texts(const PreparedPage& page) {
  QStringList out;
  for (const PlacedObject& o : page.objects)
    if (o.object.kind == ObjectKind::Text) out << o.object.text;
  return out;
}

// The counter goes down only when the name matches, because the second half of the condition is
// skipped otherwise; nth 0 is thus the first match. The pointer leads into the page, which must
// stay alive while it is used.
const PlacedObject* findObject(const PreparedPage& page, const QString& name, int nth = 0) {
  for (const PlacedObject& o : page.objects)
    if (o.object.name == name && nth-- == 0) return &o;
  return nullptr;
}

// Poppler rebuilds a broken cross-reference table without a word; stricter
// readers refuse the file. Every entry must point at its object.
void expectXrefPointsAtObjects(const QString& pdf) {
  // A failed ASSERT leaves this helper but not the test that called it, so the caller carries on
  // with its own checks.
  QFile f(pdf);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray b = f.readAll();
  // The last startxref is the one that counts in a PDF. The word is 9 characters long, and the
  // offset of the table follows on the next line.
  const qsizetype sx = b.lastIndexOf("startxref");
  ASSERT_GT(sx, 0);
  const qsizetype xref = b.mid(sx + 9, 24).trimmed().split('\n').value(0).trimmed().toLongLong();
  ASSERT_EQ(b.mid(xref, 4), "xref");
  const QList<QByteArray> lines = b.mid(xref, sx - xref).split('\n');
  const int count = lines.value(1).split(' ').value(1).toInt();
  ASSERT_GT(count, 5);
  for (int n = 1; n < count; ++n) {
    const QByteArray entry = lines.value(2 + n);
    // Free entries end in f instead of n and point at no object.
    if (!entry.contains(" n")) continue;
    const qint64 offset = entry.left(10).toLongLong();
    EXPECT_TRUE(b.mid(offset).startsWith(QByteArray::number(n) + " 0 obj")) << n;
  }
}

// Drops blank lines and the form feeds that the text tool puts between pages, so that texts can be
// compared without regard to spacing or page breaks.
QStringList nonEmptyLines(const QString& text) {
  QStringList out;
  for (QString l : text.split('\n')) {
    l = l.remove('\f').trimmed();
    if (!l.isEmpty()) out << l;
  }
  return out;
}

// One row per line of data set "ds", printed twice: regular and bold (a
// face of its own in the PDF).
Report twoFaceLines(const QStringList& lines, const QList<Band>& before = {}) {
  // The same object is appended twice with changes in between, and the list keeps a copy of each
  // state: regular at y 0 and bold at y 7, both 6 high in a band of 14. A reader of the PDF
  // therefore meets each line twice in a row.
  Template t;
  t.bands = before;
  Band md = newBand(BandKind::MasterData, "L", 14, "ds");
  ReportObject o;
  o.text = "[ds.\"line\"]";
  o.width = 190;
  o.height = 6;
  md.objects.append(o);
  o.y = 7;
  o.bold = true;
  md.objects.append(o);
  t.bands.append(md);
  DataSet ds;
  ds.columns = {"line"};
  for (const QString& l : lines) ds.rows.push_back({l});
  Report r;
  r.setLayout(t);
  r.setDataSet("ds", ds);
  return r;
}

class EngineTest : public ::testing::Test {
 protected:
  // KEEP_PDF=1 keeps the rendered files for a look.
  void SetUp() override { dir.setAutoRemove(qEnvironmentVariableIsEmpty("KEEP_PDF")); }
  QTemporaryDir dir;
  QString file(const QString& name) const { return dir.path() + "/" + name; }
};

}  // namespace

TEST_F(EngineTest, DocumentWithSixtyRowsReadsBackFromPdf) {
  Report r;
  ASSERT_TRUE(r.load(testsupport::reportFixture("document.fr3")));
  r.setVariable("khName", quoted("张三服饰"));
  r.setDataSet("frxDBDataset1", goodsRows(60));
  const QString pdf = file("doc.pdf");
  r.exportPdf(pdf);

  expectXrefPointsAtObjects(pdf);  // several pages, text maps rewritten
  // 22 rows on the first page, 24 on the second, 14 and the summary on the third.
  ASSERT_EQ(pdftools::pageCount(pdf), 3);
  EXPECT_TRUE(pdftools::info(pdf, "Page size").startsWith("595 x 842")) << pdftools::info(pdf, "Page size").toStdString();

  const QString all = pdftools::text(pdf);
  EXPECT_TRUE(all.contains("销售单"));
  EXPECT_TRUE(all.contains("客户：张三服饰"));
  for (int i = 1; i <= 60; ++i)
    EXPECT_TRUE(all.contains(QStringLiteral("商品%1号").arg(i, 2, 10, QChar('0')))) << i;
  // 10.5 * (1 + ... + 60) = 19215
  EXPECT_TRUE(all.contains("合计：19,215.00"));
  EXPECT_TRUE(all.contains("共60行"));
  // The amount of the last row, 10.5 * 60.
  EXPECT_TRUE(all.contains("630.00"));

  // Follows from the rows per page: 1 + 22 = 23 and 23 + 24 = 47.
  const int firstOnPage[] = {1, 23, 47};
  for (int p = 1; p <= 3; ++p) {
    const QString page = pdftools::text(pdf, p);
    EXPECT_TRUE(page.contains(QStringLiteral("页眉 第%1页 共3页").arg(p))) << p;
    EXPECT_TRUE(page.contains("品名")) << "column header on page " << p;
    EXPECT_TRUE(page.contains(QStringLiteral("商品%1号").arg(firstOnPage[p - 1], 2, 10, QChar('0')))) << p;
    // Comparing with a condition checks both ways: the title must be on page 1 and must be missing
    // from pages 2 and 3.
    EXPECT_EQ(page.contains("客户："), p == 1) << "title only on the first page";
    EXPECT_EQ(page.contains("合计："), p == 3);
  }
  EXPECT_FALSE(pdftools::text(pdf, 1).contains("商品23号"));
}

TEST_F(EngineTest, PageBreakFollowsPageHeight) {
  Template t = loadTemplate(testsupport::reportFixture("document.fr3"));
  struct Case {
    double height;
    int rows;
    int pages;
  };
  // Usable height h - 20 - 10 (footer); first page loses 38 to headers, others 18.
  for (const Case& c : {Case{297, 21, 1}, Case{297, 23, 2}, Case{148, 0, 1}, Case{148, 20, 3}}) {
    // At 297 mm, 21 rows and the 15 mm summary take 225 of the 229 mm, so they just fit, while 23
    // rows do not. At 148 mm there are 118 to use: 8 rows on the first page, 10 on the second and
    // the last 2 on a third. No rows at all still give one page.
    t.page.paperHeight = c.height;
    PreparedReport p = prepareReport(t, {}, {{"frxDBDataset1", goodsRows(c.rows)}});
    EXPECT_EQ(int(p.pages.size()), c.pages) << c.height << " " << c.rows;
  }
}

TEST_F(EngineTest, ChineseTextRendersAsChinese) {
  Template t;
  Band b = newBand(BandKind::ReportTitle, "T", 20);
  ReportObject o;
  o.text = "收银小票：欢迎惠顾";
  o.width = 150;
  o.height = 10;
  b.objects.append(o);
  t.bands.append(b);
  Report r;
  r.setLayout(t);
  r.exportPdf(file("cjk.pdf"));
  EXPECT_TRUE(pdftools::text(file("cjk.pdf")).contains("收银小票：欢迎惠顾"));
  EXPECT_TRUE(pdftools::run("pdffonts", {file("cjk.pdf")}).contains("NotoSansCJK"));
}

// Every ideograph the CJK font draws with the glyph of a radical look-alike
// (页 and ⻚), each of which Qt's text map would name as the radical.
QString ideographsSharingRadicalGlyphs(const QFont& font) {
  QRawFont raw = QRawFont::fromFont(font);
  // Glyph 0 means that the font lacks the character. Leaving it out keeps characters that are
  // missing on both sides from passing as look-alikes.
  QSet<quint32> radicalGlyphs;
  for (char16_t u = 0x2E80; u <= 0x2FDF; ++u)
    if (quint32 g = raw.glyphIndexesForString(QString(QChar(u))).value(0)) radicalGlyphs.insert(g);
  QString out;
  // Runs over the main block of unified ideographs and keeps those whose glyph was also found for
  // a radical.
  for (char16_t u = 0x4E00; u <= 0x9FFF; ++u)
    if (radicalGlyphs.contains(raw.glyphIndexesForString(QString(QChar(u))).value(0))) out += QChar(u);
  return out;
}

TEST_F(EngineTest, PdfTextReadsBackExactlyAsPrintedAndCarriesTheTitle) {
  QString printed = QStringLiteral("页户行金日色青") + ideographsSharingRadicalGlyphs(QFont("Noto Sans CJK SC")) +
                    QStringLiteral("采购进货单(无进价)销售退货单(含零售价)库存调拨单POS收银员明细客户对帐单"
                                   "费用、收入单第1页共3页合计：19,215.00欢迎惠顾ABCxyz");
  QStringList lines;
  for (qsizetype i = 0; i < printed.size(); i += 40) lines << printed.mid(i, 40);
  // The fixed text fills two lines of 40, so more than five proves that the font really supplied
  // look-alikes to test.
  ASSERT_GT(lines.size(), 5);

  Report r = twoFaceLines(lines);
  r.setTitle("销售单");
  r.exportPdf(file("text.pdf"));

  const QStringList read = nonEmptyLines(pdftools::text(file("text.pdf")));
  QStringList expected;
  // Regular and bold each print the line, hence the pair.
  for (const QString& l : lines) expected << l << l;
  // Compared as one standard string so that a failure prints readable text.
  EXPECT_EQ(read.join('\n').toStdString(), expected.join('\n').toStdString());
  EXPECT_EQ(pdftools::info(file("text.pdf"), "Title"), "销售单");
  expectXrefPointsAtObjects(file("text.pdf"));

  // Printing to a PDF file from the print dialog gives the same file.
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(file("printed.pdf"));
  r.print(printer);
  EXPECT_EQ(pdftools::text(file("printed.pdf")), pdftools::text(file("text.pdf")));
  EXPECT_EQ(pdftools::info(file("printed.pdf"), "Title"), "销售单");

  // Without a title of its own the report is called after its template.
  Report doc;
  ASSERT_TRUE(doc.load(testsupport::reportFixture("document.fr3")));
  doc.exportPdf(file("doc.pdf"));
  EXPECT_EQ(pdftools::info(file("doc.pdf"), "Title"), "document");
  // A title in the layout takes the place of the file's base name, and the second export
  // overwrites the first file.
  doc.layout().title = "销售单(含零售价)";
  doc.exportPdf(file("doc.pdf"));
  EXPECT_EQ(pdftools::info(file("doc.pdf"), "Title"), "销售单(含零售价)");
}

TEST_F(EngineTest, BarcodesAreZintSymbolsOfTheirText) {
  struct Case {
    BarcodeType type;
    int symbology;
    const char* data;
  };
  // The EAN has 12 digits, and zint adds the check digit itself: 26 + 3 * 34 = 128, so the digit
  // is 2. The QR text mixes Latin and Chinese to cover UTF-8 input.
  const Case cases[] = {{BarcodeType::Code128, BARCODE_CODE128, "P1001-16"},
                        {BarcodeType::Code39, BARCODE_CODE39, "TM10023"},
                        {BarcodeType::Ean13, BARCODE_EANX, "690123456789"},
                        {BarcodeType::Qr, BARCODE_QRCODE, "https://example.com/商品"}};
  Template t;
  Band b = newBand(BandKind::ReportTitle, "T", 200);
  double y = 0;
  for (const Case& c : cases) {
    ReportObject o;
    o.kind = ObjectKind::Barcode;
    o.barcode = c.type;
    o.text = "[code" + QString::number(int(c.type)) + "]";
    o.y = y;
    o.width = 60;
    o.height = 40;
    // Symbols are 40 high and 45 apart, so the fourth ends at 135 + 40 = 175, inside the band of
    // 200.
    y += 45;
    b.objects.append(o);
  }
  t.bands.append(b);
  Report r;
  r.setLayout(t);
  for (const Case& c : cases) r.setVariable("code" + QString::number(int(c.type)), quoted(QString::fromUtf8(c.data)));
  r.exportPdf(file("bars.pdf"));

  QTemporaryDir imgDir;
  // The images are matched with the cases by position, so they have to come out of the file in the
  // order they were placed.
  QList<QImage> images = pdftools::images(file("bars.pdf"), imgDir.path());
  ASSERT_EQ(images.size(), 4);
  for (int i = 0; i < 4; ++i) {
    zint_symbol* s = ZBarcode_Create();
    s->symbology = cases[i].symbology;
    s->input_mode = UNICODE_MODE;
    QByteArray data(cases[i].data);
    // Codes below ZINT_ERROR are warnings, with which a symbol is still produced.
    ASSERT_LT(ZBarcode_Encode_and_Buffer(s, reinterpret_cast<const unsigned char*>(data.constData()), int(data.size()), 0),
              ZINT_ERROR);
    // The first QImage merely wraps zint's buffer, with rows of three bytes a pixel and no
    // padding. The conversion makes a copy, which has to happen before ZBarcode_Delete frees that
    // buffer.
    QImage expected = QImage(s->bitmap, s->bitmap_width, s->bitmap_height, s->bitmap_width * 3, QImage::Format_RGB888)
                          .convertToFormat(QImage::Format_Grayscale8);
    ZBarcode_Delete(s);
    EXPECT_EQ(images[i].convertToFormat(QImage::Format_Grayscale8), expected) << cases[i].data;
  }
}

// Letters cannot be an EAN, so the caller gets a null image together with an error text, not an
// exception.
TEST_F(EngineTest, InvalidBarcodeDataGivesNoImage) {
  QString error;
  EXPECT_TRUE(barcodeImage(BarcodeType::Ean13, "ABC", true, &error).isNull());
  EXPECT_FALSE(error.isEmpty());
}

// Group sums start again whenever cls changes, while the summary runs over the whole set: 3, 5 and
// 10 make 18. The object is reused from band to band, and each append stores a copy, so just name
// and text need changing.
TEST_F(EngineTest, GroupsPrintHeadersFootersAndGroupSums) {
  Template t;
  Band gh = newBand(BandKind::GroupHeader, "GH", 6);
  gh.condition = "[ds.\"cls\"]";
  ReportObject o;
  o.name = "GroupName";
  o.text = "类别 [ds.\"cls\"]";
  gh.objects.append(o);
  Band md = newBand(BandKind::MasterData, "MD", 6, "ds");
  o.name = "Qty";
  o.text = "[ds.\"qty\"]";
  md.objects.append(o);
  Band gf = newBand(BandKind::GroupFooter, "GF", 6);
  o.name = "GroupSum";
  o.text = "小计 [SUM(ds.\"qty\")] [COUNT(ds)]";
  gf.objects.append(o);
  Band sum = newBand(BandKind::ReportSummary, "S", 6);
  o.name = "All";
  o.text = "总计 [SUM(ds.\"qty\")]";
  sum.objects.append(o);
  t.bands = {gh, md, gf, sum};

  DataSet ds;
  ds.columns = {"cls", "qty"};
  // The "4" is a string among numbers on purpose: group C must still add up to 4 + 6 = 10.
  ds.rows = {{"A", 1}, {"A", 2}, {"B", 5}, {"C", "4"}, {"C", 6}};
  PreparedReport p = prepareReport(t, {}, {{"ds", ds}});
  ASSERT_EQ(p.pages.size(), 1u);
  EXPECT_EQ(texts(p.pages[0]), (QStringList{"类别 A", "1", "2", "小计 3 2", "类别 B", "5", "小计 5 1", "类别 C", "4",
                                            "6", "小计 10 2", "总计 18"}));
}

TEST_F(EngineTest, LabelColumnsRollPaperAndLandscape) {
  // Four labels side by side, 47.5 mm apart, the fifth on the next line.
  Template labels;
  Band md = newBand(BandKind::MasterData, "L", 30, "frxDBDataset1");
  // Four columns of 47.5 fill the 190 mm between the margins. They start at 10, 57.5, 105 and
  // 152.5, and the fifth label wraps to x 10, one band height of 30 lower.
  md.columns = 4;
  md.columnWidth = 47.5;
  ReportObject o;
  o.name = "N";
  o.text = "[frxDBDataset1.\"g_name\"]";
  md.objects.append(o);
  labels.bands.append(md);
  PreparedReport p = prepareReport(labels, {}, {{"frxDBDataset1", goodsRows(5)}});
  const PreparedPage& page = p.pages[0];
  for (int i = 0; i < 4; ++i) {
    EXPECT_DOUBLE_EQ(findObject(page, "N", i)->object.x, 10 + 47.5 * i);
    EXPECT_DOUBLE_EQ(findObject(page, "N", i)->object.y, 10);
  }
  EXPECT_DOUBLE_EQ(findObject(page, "N", 4)->object.x, 10);
  EXPECT_DOUBLE_EQ(findObject(page, "N", 4)->object.y, 40);

  // A receipt roll grows with its rows and never breaks.
  Template roll = loadTemplate(testsupport::reportFixture("document.fr3"));
  roll.page.paperWidth = 58;
  roll.page.rollPaper = true;
  PreparedReport r = prepareReport(roll, {}, {{"frxDBDataset1", goodsRows(40)}});
  ASSERT_EQ(r.pages.size(), 1u);
  EXPECT_DOUBLE_EQ(r.pages[0].width, 58);
  // In order: top margin, 38 mm of title and headers, 40 rows of 10, the 15 mm summary, the footer
  // and the bottom margin, 483 mm in total.
  EXPECT_DOUBLE_EQ(r.pages[0].height, 10 + 20 + 10 + 8 + 40 * 10 + 15 + 10 + 10);

  Template wide = roll;
  // The page is reset first so that the roll setting copied from above does not carry over into
  // the landscape test.
  wide.page = PageSetup{};
  wide.page.landscape = true;
  Report w;
  w.setLayout(wide);
  w.exportPdf(file("wide.pdf"));
  EXPECT_TRUE(pdftools::info(file("wide.pdf"), "Page size").startsWith("842 x 595")) << pdftools::info(file("wide.pdf"), "Page size").toStdString();
}

// Sets fields across the page, a band and two kinds of object, then compares whole templates, so a
// field that the file format drops shows up as a difference.
TEST_F(EngineTest, TemplateSavesAndLoadsBackEqual) {
  Template t = loadTemplate(testsupport::reportFixture("document.fr3"));
  ReportObject bar;
  bar.kind = ObjectKind::Barcode;
  bar.barcode = BarcodeType::Ean13;
  bar.text = "[frxDBDataset1.\"g_sptm\"]";
  bar.keepAspect = false;
  bar.showText = false;
  ReportObject pic;
  pic.kind = ObjectKind::Picture;
  pic.text = "picture/[frxDBDataset1.\"g_sn\"].jpg";
  pic.frame = FrameLeft | FrameBottom;
  pic.valign = VAlign::Bottom;
  pic.italic = pic.underline = pic.wordWrap = true;
  pic.format = FormatKind::Date;
  pic.formatString = "yyyy年MM月dd日";
  t.bands[0].objects << bar << pic;
  t.bands[3].columns = 3;
  t.page.landscape = true;
  t.page.copies = 2;
  t.page.rollPaper = true;
  t.title = "销售单(尺码合并)";
  saveTemplate(t, file("saved.fr3"));
  EXPECT_EQ(loadTemplate(file("saved.fr3")), t);
}

TEST_F(EngineTest, MissingOrBrokenTemplate) {
  msg::ScriptedMessages messages;
  Report r;
  // Set before the failing load to show that load clears earlier variables even when it finds no
  // file.
  r.setVariable("x", "'1'");
  EXPECT_FALSE(r.load(file("none.fr3")));
  EXPECT_TRUE(r.templateMissing());
  EXPECT_FALSE(r.hasVariable("x"));
  EXPECT_EQ(r.layout(), Template::emptyA4());
  EXPECT_TRUE(r.prepare().pages.size() == 1 && r.prepare().pages[0].objects.empty());
  // The operator hears of the missing file here and not at load: the list of messages holds this
  // single entry.
  r.showPreview();
  EXPECT_EQ(messages.texts(), QStringList{"报表模板文件不存在！\r\n\r\n" + file("none.fr3")});

  QFile bad(file("bad.fr3"));
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  bad.write("<html><body/></html>");
  bad.close();
  // A file that exists but is no report throws, whereas a missing one just makes load return
  // false.
  EXPECT_THROW(r.load(file("bad.fr3")), std::runtime_error);
}

// Shaping draws some characters with glyphs the font's character map does
// not reach (the CJK font's digits after Latin letters, its ffi ligature);
// a document number must read back from the PDF as printed.
TEST_F(EngineTest, ShapedGlyphsReadBackAsPrinted) {
  const QStringList printed = {"XS20260301001", "No.123", "合计：1,234.50", "A4纸", "office"};
  QStringList lines;
  // 25 rows of 14 mm come to 350 mm, more than one A4 page holds, so the text maps are tested
  // across a page break.
  for (int i = 0; i < 25; ++i) lines << printed[i % printed.size()];  // two pages
  Band title = newBand(BandKind::ReportTitle, "T", 14);
  ReportObject wrapped;
  // The explicit line break makes one object print two lines, which head the expected list below.
  wrapped.text = "No.123\nXS20260301001";
  wrapped.wordWrap = true;
  wrapped.width = 60;
  wrapped.height = 12;
  title.objects.append(wrapped);
  twoFaceLines(lines, {title}).exportPdf(file("shaped.pdf"));

  ASSERT_EQ(pdftools::pageCount(file("shaped.pdf")), 2);
  QStringList expected{"No.123", "XS20260301001"};
  for (const QString& l : lines) expected << l << l;
  EXPECT_EQ(nonEmptyLines(pdftools::text(file("shaped.pdf"))).join('\n').toStdString(),
            expected.join('\n').toStdString());
  expectXrefPointsAtObjects(file("shaped.pdf"));
}

// Glyphs are told from the codes the pages draw; a recording that does not
// match them must leave gaps rather than name a glyph wrongly.
TEST_F(EngineTest, RecordingOutOfStepWithThePdfNamesNoGlyphWrongly) {
  const QFont font("Noto Sans CJK SC", 9);
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  {
    // The block ends the painter and then the writer, so the PDF is complete in the buffer before
    // it is mended.
    QPdfWriter writer(&buffer);
    QPainter p(&writer);
    p.setFont(font);
    // The two texts are drawn far apart in height so that they read back as separate lines.
    p.drawText(QPointF(100, 100), "No.1");
    p.drawText(QPointF(100, 300), "XS2");
  }
  PrintedGlyphs glyphs;  // as many glyphs, in the wrong order
  glyphs.record(font, "XS2", true);
  glyphs.record(font, "No.1", true);
  QFile out(file("swapped.pdf"));
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  // Works on the finished bytes of the PDF and returns the corrected file, which is then written
  // out for the text tool.
  out.write(glyphs.mend(buffer.data()));
  out.close();
  const QStringList read = nonEmptyLines(pdftools::text(file("swapped.pdf")));
  ASSERT_EQ(read.size(), 2);
  // A missing last digit is accepted as a gap, but the digit of the other text, as in "No.2",
  // would fail.
  EXPECT_TRUE(read[0] == "No." || read[0] == "No.1") << read[0].toStdString();
  EXPECT_TRUE(read[1] == "XS" || read[1] == "XS2") << read[1].toStdString();
}
