#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/report/designer.h"
#include "platform/base/messages.h"
#include "tests/support/fixture.h"

using namespace report;

namespace {

QString fixture(const QString& name) { return testsupport::sourceDir() + "/tests/fixtures/report/" + name; }

class DesignerTest : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  msg::ScriptedMessages messages;
  Designer designer;
};

}  // namespace

TEST_F(DesignerTest, EditedTemplateSavesAndLoadsBackEqual) {
  designer.openFile(fixture("document.fr3"));
  ASSERT_EQ(designer.model(), loadTemplate(fixture("document.fr3")));
  designer.select(3, 1);  // the goods name on the data band
  designer.setSelectedText("[frxDBDataset1.\"g_name\"]([frxDBDataset1.\"color_name\"])");
  designer.setSelectedFont("Noto Sans CJK SC", 11, true, false, true);
  designer.setSelectedAlignment(HAlign::Center, VAlign::Bottom);
  designer.setSelectedFrame(FrameTop | FrameBottom, 0.5);
  designer.setSelectedFormat(FormatKind::Date, "yyyy-MM-dd");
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
  EXPECT_FALSE(designer.isModified());
}

TEST_F(DesignerTest, BandsAndObjectsAddedAndRemoved) {
  designer.openFile(dir.filePath("missing.fr3"));
  EXPECT_EQ(designer.model(), Template::emptyA4());
  EXPECT_TRUE(designer.fileName().isEmpty());
  EXPECT_TRUE(messages.texts().isEmpty());

  designer.addBand(BandKind::ReportSummary);
  designer.addBand(BandKind::PageHeader);
  int data = designer.addBand(BandKind::MasterData);
  // Bands stay in printing order whatever order they were added in.
  ASSERT_EQ(designer.model().bands.size(), 3);
  EXPECT_EQ(designer.model().bands[0].kind, BandKind::PageHeader);
  EXPECT_EQ(designer.model().bands[1].kind, BandKind::MasterData);
  EXPECT_EQ(data, 1);
  EXPECT_EQ(designer.model().bands[1].dataSet, "frxDBDataset1");

  designer.select(1, -1);
  designer.addObject(ObjectKind::Text);
  designer.addObject(ObjectKind::Barcode);
  EXPECT_EQ(designer.model().bands[1].objects.size(), 2);
  EXPECT_EQ(designer.model().bands[1].objects[0].name, "Text1");
  EXPECT_EQ(designer.model().bands[1].objects[1].name, "Barcode1");

  // Keys: arrows move, Shift+arrows resize, Delete removes.
  designer.select(1, 0);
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
  designer.openFile(fixture("document.fr3"));
  QWidget* canvas = nullptr;
  for (QWidget* w : designer.findChildren<QWidget*>())
    if (w->focusPolicy() == Qt::StrongFocus && QString(w->metaObject()->className()) == "QWidget") canvas = w;
  ASSERT_NE(canvas, nullptr);
  const double k = 96.0 / 25.4;
  const Template& t = designer.model();
  // Press inside the data band's amount cell (x 130..190, 10 high), drag 10 mm right.
  const ReportObject& amount = t.bands[3].objects[2];
  QPoint inside(int((t.page.marginLeft + amount.x + 5) * k), int((designer.bandTop(3) + 5) * k));
  QTest::mousePress(canvas, Qt::LeftButton, {}, inside);
  EXPECT_EQ(designer.selectedBand(), 3);
  EXPECT_EQ(designer.selectedObject(), 2);
  QMouseEvent move(QEvent::MouseMove, QPointF(inside + QPoint(int(10 * k), 0)), canvas->mapToGlobal(QPointF(inside)),
                   Qt::NoButton, Qt::LeftButton, {});
  QApplication::sendEvent(canvas, &move);
  QTest::mouseRelease(canvas, Qt::LeftButton, {}, inside + QPoint(int(10 * k), 0));
  EXPECT_NEAR(designer.model().bands[3].objects[2].x, 140, 0.5);
  EXPECT_DOUBLE_EQ(designer.model().bands[3].objects[2].width, 60);

  // Closing with unsaved changes asks; Cancel keeps the designer open.
  messages.answer(msg::Answer::Cancel);
  designer.show();
  designer.reject();
  EXPECT_TRUE(designer.isVisible());
  EXPECT_EQ(messages.last(), "报表已修改，是否保存？");
}
