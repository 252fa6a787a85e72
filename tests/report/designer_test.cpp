/*
 * Drives the report designer by its methods, by key presses and by mouse events, then compares its
 * model with what a saved file or a prepared report gives back. The selection is shared state: the
 * setSelected, moveSelected and resizeSelected calls act on whatever select or a mouse press chose
 * last. Template positions are in millimetres while the canvas works in pixels at 96 per inch, so
 * the mouse and size cases convert between them. Prompts are answered and recorded by the scripted
 * messages, which lets failures and unsaved changes be checked without a user.
 */
#include <QAbstractButton>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFontComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/report/designer.h"
#include "platform/base/messages.h"
#include "platform/report/report.h"
#include "platform/base/paths.h"
#include "tests/support/fixture.h"

using namespace report;

namespace {

// The canvas has no name to look it up by, so it is told from other children by its strong focus
// policy and by being a plain QWidget. Giving it a class with its own meta-object would make this
// return null, which the callers assert against.
QWidget* canvasOf(Designer& designer) {
  for (QWidget* w : designer.findChildren<QWidget*>())
    if (w->focusPolicy() == Qt::StrongFocus && QString(w->metaObject()->className()) == "QWidget") return w;
  return nullptr;
}

// The messages are declared before the designer, so they exist before it is built and outlive it
// when the members are destroyed in reverse order.
class DesignerTest : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  msg::ScriptedMessages messages;
  Designer designer;
};

}  // namespace

TEST_F(DesignerTest, EditedTemplateSavesAndLoadsBackEqual) {
  designer.openFile(testsupport::reportFixture("document.fr3"));
  ASSERT_EQ(designer.model(), loadTemplate(testsupport::reportFixture("document.fr3")));
  designer.select(3, 1);  // the goods name on the data band
  designer.setSelectedText("[frxDBDataset1.\"g_name\"]([frxDBDataset1.\"color_name\"])");
  designer.setSelectedFont("Noto Sans CJK SC", 11, true, false, true);
  designer.setSelectedAlignment(HAlign::Center, VAlign::Bottom);
  designer.setSelectedFrame(FrameTop | FrameBottom, 0.5);
  designer.setSelectedFormat(FormatKind::Date, "yyyy-MM-dd");
  // The cell starts at x 20, y 0 with a width of 110. Moving by 2 and 1 and narrowing by 5 gives
  // the 22, 1 and 105 read from the saved file.
  designer.moveSelected(2, 1);
  designer.resizeSelected(-5, 0);
  EXPECT_TRUE(designer.isModified());

  ASSERT_TRUE(designer.saveAs(dir.filePath("edited.fr3")));
  const Template saved = loadTemplate(dir.filePath("edited.fr3"));
  EXPECT_EQ(saved, designer.model());
  const ReportObject& o = saved.bands[3].objects[1];
  EXPECT_EQ(o.text, "[frxDBDataset1.\"g_name\"]([frxDBDataset1.\"color_name\"])");
  EXPECT_EQ(o.x, 22);
  EXPECT_EQ(o.y, 1);
  EXPECT_EQ(o.width, 105);
  EXPECT_EQ(o.frame, FrameTop | FrameBottom);
  EXPECT_TRUE(o.bold && o.underline && !o.italic);
  // Saving clears the modified flag that the edits had set.
  EXPECT_FALSE(designer.isModified());
}

TEST_F(DesignerTest, BandsAndObjectsAddedAndRemoved) {
  // A file that does not exist opens quietly as an empty A4 page: no message, and no file name
  // that a later save could fall back on.
  designer.openFile(dir.filePath("missing.fr3"));
  EXPECT_EQ(designer.model(), Template::emptyA4());
  EXPECT_TRUE(designer.fileName().isEmpty());
  EXPECT_TRUE(messages.texts().isEmpty());

  designer.addBand(BandKind::ReportSummary);
  designer.addBand(BandKind::PageHeader);
  // The return value is where the band ended up, not how many there are: the data band lands at 1,
  // between the page header and the summary added earlier.
  int data = designer.addBand(BandKind::MasterData);
  // Bands stay in printing order whatever order they were added in.
  ASSERT_EQ(designer.model().bands.size(), 3);
  EXPECT_EQ(designer.model().bands[0].kind, BandKind::PageHeader);
  EXPECT_EQ(designer.model().bands[1].kind, BandKind::MasterData);
  EXPECT_EQ(data, 1);
  EXPECT_EQ(designer.model().bands[1].dataSet, "frxDBDataset1");

  // An object index of -1 selects the band itself, and new objects then go into that band. Names
  // are numbered by kind, so the first barcode is Barcode1 although a text came before it.
  designer.select(1, -1);
  designer.addObject(ObjectKind::Text);
  designer.addObject(ObjectKind::Barcode);
  EXPECT_EQ(designer.model().bands[1].objects.size(), 2);
  EXPECT_EQ(designer.model().bands[1].objects[0].name, "Text1");
  EXPECT_EQ(designer.model().bands[1].objects[1].name, "Barcode1");

  // Keys: arrows move, Shift+arrows resize, Delete removes.
  designer.select(1, 0);
  // The numbers are copied because selected() points at the live object, which the key presses
  // change. One press is a step of 1 mm.
  const double x = designer.selected()->x, w = designer.selected()->width;
  QTest::keyClick(&designer, Qt::Key_Right);
  QTest::keyClick(&designer, Qt::Key_Right, Qt::ShiftModifier);
  EXPECT_DOUBLE_EQ(designer.selected()->x, x + 1);
  EXPECT_DOUBLE_EQ(designer.selected()->width, w + 1);
  QTest::keyClick(&designer, Qt::Key_Delete);
  EXPECT_EQ(designer.model().bands[1].objects.size(), 1);

  designer.removeBand(0);
  EXPECT_EQ(designer.model().bands.size(), 2);
  PageSetup p;
  p.paperWidth = 80;
  p.rollPaper = true;
  designer.setPage(p);
  EXPECT_EQ(designer.model().page, p);
}

TEST_F(DesignerTest, MouseSelectsMovesAndResizes) {
  designer.openFile(testsupport::reportFixture("document.fr3"));
  QWidget* canvas = canvasOf(designer);
  ASSERT_NE(canvas, nullptr);
  // Pixels per millimetre at 96 dpi, about 3.78.
  const double k = 96.0 / 25.4;
  const Template& t = designer.model();
  // Press inside the data band's amount cell (x 130..190, 10 high), drag 10 mm right.
  const ReportObject& amount = t.bands[3].objects[2];
  QPoint inside(int((t.page.marginLeft + amount.x + 5) * k), int((designer.bandTop(3) + 5) * k));
  QTest::mousePress(canvas, Qt::LeftButton, {}, inside);
  EXPECT_EQ(designer.selectedBand(), 3);
  EXPECT_EQ(designer.selectedObject(), 2);
  // The event names the left button as held, as a real drag does, and is sent directly so that it
  // has been handled before the release. Ten millimetres are cut to 37 pixels, about 9.8 mm, hence
  // the tolerance of 0.5 around 140.
  QMouseEvent move(QEvent::MouseMove, QPointF(inside + QPoint(int(10 * k), 0)), canvas->mapToGlobal(QPointF(inside)),
                   Qt::NoButton, Qt::LeftButton, {});
  QApplication::sendEvent(canvas, &move);
  QTest::mouseRelease(canvas, Qt::LeftButton, {}, inside + QPoint(int(10 * k), 0));
  EXPECT_NEAR(designer.model().bands[3].objects[2].x, 140, 0.5);
  // An unchanged width shows that the press took hold of the cell's inside and not of an edge.
  EXPECT_DOUBLE_EQ(designer.model().bands[3].objects[2].width, 60);

  // Closing with unsaved changes asks; Cancel keeps the designer open.
  messages.answer(msg::Answer::Cancel);
  designer.show();
  designer.reject();
  EXPECT_TRUE(designer.isVisible());
  EXPECT_EQ(messages.last(), "报表已修改，是否保存？");
}

TEST_F(DesignerTest, TextOrLineOnAReportWithoutBandsGetsATitleBandAndPrints) {
  designer.openFile(dir.filePath("missing.fr3"));
  ASSERT_EQ(designer.addObject(ObjectKind::Text), 0);
  ASSERT_EQ(designer.model().bands.size(), 1);
  EXPECT_EQ(designer.model().bands[0].kind, BandKind::ReportTitle);
  designer.setSelectedText("新报表");
  // With nothing selected, the line joins the existing title band instead of getting a second one.
  designer.select(-1, -1);
  designer.addObject(ObjectKind::Line);
  EXPECT_EQ(designer.model().bands.size(), 1);
  EXPECT_EQ(designer.model().bands[0].objects.size(), 2);

  PreparedReport printed = prepareReport(designer.model(), {}, {});
  ASSERT_EQ(printed.pages.size(), 1u);
  ASSERT_EQ(printed.pages[0].objects.size(), 2u);
  EXPECT_EQ(printed.pages[0].objects[0].object.text, "新报表");
}

TEST_F(DesignerTest, EmptyPageIsDrawnWholeAndARollAsLongAsItsBands) {
  designer.openFile(dir.filePath("missing.fr3"));
  QWidget* canvas = canvasOf(designer);
  ASSERT_NE(canvas, nullptr);
  const double k = 96.0 / 25.4;
  EXPECT_NEAR(canvas->height(), 297 * k, 2);
  EXPECT_NEAR(canvas->width(), 210 * k, 2);
  PageSetup roll;
  roll.paperWidth = 58;
  roll.rollPaper = true;
  designer.setPage(roll);
  designer.addBand(BandKind::MasterData);  // 6 mm under a 5 mm caption
  // With one band on the page, bandTop(1) is the place just below it, so the canvas ends 10 mm
  // under the last band. The next check makes sure the A4 height is gone.
  EXPECT_NEAR(canvas->height(), (designer.bandTop(1) + 10) * k, 2);
  EXPECT_LT(canvas->height(), 50 * k);
}

TEST_F(DesignerTest, SaveAsStartsAtTheFileOrInTheReportFolder) {
  QStringList asked;
  QString answer;
  // Stands in for the file dialog. The answer is captured by reference, so changing the variable
  // later changes the reply, and an empty one counts as cancelled.
  designer.askSaveName = [&](const QString& caption, const QString& start) {
    asked << caption + "|" + start;
    return answer;
  };
  EXPECT_FALSE(designer.saveAsAsked());  // cancelled: nothing written
  EXPECT_EQ(asked.last(), "另存为|" + paths::inProgram("report") + "/");

  designer.openFile(testsupport::reportFixture("document.fr3"));
  answer = dir.filePath("copy");  // the extension is added
  ASSERT_TRUE(designer.saveAsAsked());
  EXPECT_EQ(asked.last(), "另存为|" + testsupport::reportFixture("document.fr3"));
  EXPECT_EQ(designer.fileName(), dir.filePath("copy.fr3"));
  EXPECT_EQ(loadTemplate(dir.filePath("copy.fr3")), designer.model());
  // The window title shows the file name without its folder.
  EXPECT_EQ(designer.windowTitle(), "报表设计 - copy.fr3");
}

TEST_F(DesignerTest, BrokenFileOrUnwritableFolderIsReportedInChinese) {
  QFile bad(dir.filePath("bad.fr3"));
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  // Well-formed XML with an unknown band type, so it is the template reader that objects and not
  // the XML parser. The designer then falls back to the empty page.
  bad.write("<report><band type=\"Sidebar\" height=\"5\"/></report>");
  bad.close();
  designer.openFile(dir.filePath("bad.fr3"));
  EXPECT_TRUE(messages.last().startsWith("报表模板文件无法打开：" + dir.filePath("bad.fr3") + "\r\n无法识别的区域类型“Sidebar”"))
      << messages.last().toStdString();
  EXPECT_EQ(designer.model(), Template::emptyA4());

  // A failed save returns false and tells the operator rather than throwing.
  EXPECT_FALSE(designer.saveAs(dir.filePath("no/such/folder/x.fr3")));
  EXPECT_TRUE(messages.last().startsWith("无法保存报表模板文件：" + dir.filePath("no/such/folder/x.fr3")));
}

TEST_F(DesignerTest, FitsA768PixelScreenAndSpeaksChinese) {
  const QSize min = designer.minimumSizeHint();
  EXPECT_LE(min.width(), 1366);
  EXPECT_LE(min.height(), 768 - 60) << "room for the title bar and the task bar";

  designer.openFile(testsupport::reportFixture("document.fr3"));
  // Every caption, label and choice the operator reads, except the names of
  // fonts and of barcode symbologies.
  QStringList shown;
  for (QAbstractButton* b : designer.findChildren<QAbstractButton*>()) shown << b->text();
  for (QLabel* l : designer.findChildren<QLabel*>()) shown << l->text();
  for (QComboBox* c : designer.findChildren<QComboBox*>()) {
    // A font box is also a QComboBox and so turns up in this search, which is why it has to be
    // sorted out by a cast.
    if (qobject_cast<QFontComboBox*>(c) || c->objectName() == "symbology") continue;
    for (int i = 0; i < c->count(); ++i) shown << c->itemText(i);
  }
  for (QDoubleSpinBox* s : designer.findChildren<QDoubleSpinBox*>()) shown << s->suffix();
  shown.removeAll(QString());
  // Guards the loop below, which would pass without checking anything if the searches found no
  // texts.
  ASSERT_GT(shown.size(), 30);
  const QRegularExpression latin("[A-Za-z]");
  for (const QString& text : shown) EXPECT_FALSE(latin.match(text).hasMatch()) << text.toStdString();
  // The loop relies on ReportSummary having the highest value of the enumeration; a kind placed
  // after it would go unchecked.
  for (int k = 0; k <= int(BandKind::ReportSummary); ++k)
    EXPECT_FALSE(latin.match(bandKindCaption(BandKind(k))).hasMatch()) << k;
}
