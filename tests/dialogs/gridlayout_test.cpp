/*
 * Tests the menu item that first explains how to arrange a list's columns and then saves the
 * arrangement. state::gridHintAck links the two steps: confirming the hint sets it to "1", which
 * changes the menu caption and makes the next click save to Layout/<name>.ini. Loading a layout or
 * cancelling the hint clears it.
 */
#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "coreui/gridlayout.h"
#include "coreui/gridmsg.h"
#include "core/state/state.h"
#include "platform/grid/gridview.h"
#include "platform/ui/forms.h"
#include "platform/base/paths.h"
#include "tests/support/fixture.h"

namespace {

// Presses a key in the modal dialog as soon as it is up.
void pressInModal(Qt::Key key) {
  // The hint blocks its caller in its own event loop, so the key press has to be queued before the
  // call that opens it; the timer then fires inside that loop.
  QTimer::singleShot(0, [key] {
    QWidget* w = QApplication::activeModalWidget();
    ASSERT_NE(w, nullptr);
    QTest::keyClick(w, key);
  });
}

class GridLayoutTest : public testsupport::ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    fill(list);
    list.setAutoWidth(true);
  }
  void TearDown() override {
    forms::destroyAll();
    // The flag is global and would otherwise carry a confirmation into the next test.
    state::gridHintAck.clear();
    ProgramFolderTest::TearDown();
  }
  static void fill(grid::GridView& g) {
    g.model()->setTable({"g_sn", "g_name", "g_kc"}, {{"1", "外套", 2.0}});
  }
  grid::GridView list;
};

TEST_F(GridLayoutTest, ConfirmedHintThenSaveAndRestore) {
  loadGridLayout("spxxgl", list);
  EXPECT_TRUE(list.autoWidth());  // no file yet: the designed layout stays
  EXPECT_EQ(gridLayoutMenuCaption(), "定义列表布局(&B)");

  pressInModal(Qt::Key_F5);
  gridLayoutMenuClick("spxxgl", list);
  EXPECT_EQ(state::gridHintAck, "1");
  EXPECT_FALSE(list.autoWidth());
  EXPECT_EQ(gridLayoutMenuCaption(), "保存当前列表布局(&B)");

  // The operator drags: name first, a wider code column.
  list.header()->moveSection(list.header()->visualIndex(1), 0);
  // resizeSection takes the logical index, so 0 is still g_sn although g_name now stands first.
  list.header()->resizeSection(0, 211);
  // With the folder gone, the save has to create it as well as the file.
  QDir(paths::inProgram("Layout")).removeRecursively();
  gridLayoutMenuClick("spxxgl", list);
  EXPECT_EQ(messages->last(), "布局调整成功！");
  EXPECT_EQ(messages->entries().back().title, "系统提示");
  EXPECT_TRUE(state::gridHintAck.isEmpty());
  EXPECT_TRUE(QFile::exists(paths::inProgram("Layout/spxxgl.ini")));

  grid::GridView reopened;
  reopened.setAutoWidth(true);
  state::gridHintAck = "1";
  loadGridLayout("spxxgl", reopened);
  // The columns arrive only after the layout was loaded, so order and width must be kept until
  // then.
  fill(reopened);
  EXPECT_TRUE(state::gridHintAck.isEmpty());
  EXPECT_FALSE(reopened.autoWidth());
  EXPECT_EQ(reopened.visibleColumns(), (QStringList{"g_name", "g_sn", "g_kc"}));
  EXPECT_EQ(reopened.columnWidth("g_sn"), 211);
  EXPECT_EQ(list.columnWidth("g_sn"), 211);
}

TEST_F(GridLayoutTest, CancelledHintLeavesTheFlagAndFreesTheColumns) {
  state::gridHintAck = "1";  // a stale confirmation does not count
  pressInModal(Qt::Key_Escape);
  showLayoutHint(list);
  EXPECT_TRUE(state::gridHintAck.isEmpty());
  EXPECT_FALSE(list.autoWidth());
  EXPECT_EQ(gridLayoutMenuCaption(), "定义列表布局(&B)");

  // Choosing the item again shows the hint again (and saves nothing).
  pressInModal(Qt::Key_Escape);
  gridLayoutMenuClick("spxxgl", list);
  EXPECT_TRUE(messages->entries().isEmpty());
  EXPECT_FALSE(QFile::exists(paths::inProgram("Layout/spxxgl.ini")));
  EXPECT_EQ(forms::get<TF_GridMsg>().windowTitle(), "列表信息界面布局调整操作提示");
}

}  // namespace
