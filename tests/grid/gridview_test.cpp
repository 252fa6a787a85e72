#include <QHeaderView>
#include <QTableView>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/grid/exportgrid.h"
#include "platform/grid/gridview.h"
#include "platform/grid/layoutstore.h"
#include "platform/sheet/sheet.h"

namespace {

void fill(grid::GridView& g) {
  std::vector<QVariantList> rows;
  rows.push_back({"100001", "纯棉T恤", 1234.5, 3.0});
  rows.push_back({"100002", "牛仔裤", 99.0, 0.0});
  rows.push_back({"100003", "羊毛衫", QVariant(), -1.0});
  g.model()->setTable({"g_sn", "g_name", "g_je", "g_sl"}, std::move(rows));
}

class GridViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    grid.resize(600, 300);
    grid.setCaption("g_sn", "商品编号");
    grid.setCaption("g_name", "商品名称");
    grid.setCaption("g_je", "金额");
    grid.setCaption("g_sl", "数量");
    fill(grid);
  }
  grid::GridView grid;
};

TEST_F(GridViewTest, FooterAndCountFollowTheRows) {
  grid.setFooterVisible(true);
  grid.setColumnFormat("g_je", "#,0.00;-#,0.00");
  grid.setSummary("g_je", grid::Summary::Sum, "#,0.00;-#,0.00");
  grid.setSummary("g_name", grid::Summary::Count);
  EXPECT_EQ(grid.footerText("g_je"), "1,333.50");
  EXPECT_EQ(grid.footerText("g_name"), "3");
  EXPECT_EQ(grid.footerText("g_sl"), "");
  EXPECT_EQ(grid.recordCountText(), "记录数：3");
  EXPECT_EQ(grid.model()->displayText(0, 2), "1,234.50");

  grid.model()->setTable({"g_sn", "g_je"}, {{"1", 5.0}});
  EXPECT_EQ(grid.footerText("g_je"), "5.00");
  EXPECT_EQ(grid.recordCountText(), "记录数：1");
  EXPECT_EQ(grid.model()->caption(1), "金额");  // captions survive a reload

  // A fixed text stands in for the summary, in its colour, until cleared.
  grid.setFooterText("g_je", "合计:", Qt::red);
  EXPECT_EQ(grid.footerText("g_je"), "合计:");
  EXPECT_EQ(grid.footerColor("G_JE"), QColor(Qt::red));
  grid.setFooterText("g_je", {});
  EXPECT_EQ(grid.footerText("g_je"), "5.00");
  EXPECT_FALSE(grid.footerColor("g_je").isValid());
}

TEST_F(GridViewTest, SummariesSkipNullAndEmptyCells) {
  const QVariant nullNumber(QMetaType::fromType<double>());
  std::vector<QVariantList> rows;
  rows.push_back({"纯棉T恤", 10.0, QVariant()});
  rows.push_back({QVariant(), QVariant(), QVariant()});
  rows.push_back({QString(""), QString(""), nullNumber});
  rows.push_back({"牛仔裤", 20.0, QString(" ")});
  rows.push_back({QString(" "), nullNumber, QVariant()});
  grid.model()->setTable({"g_name", "g_je", "g_none"}, std::move(rows));
  struct Case {
    const char* column;
    grid::Summary kind;
    QVariant expected;  // null: the footer stays empty
  } cases[] = {
      {"g_name", grid::Summary::Count, 2.0}, {"g_je", grid::Summary::Count, 2.0},
      {"g_je", grid::Summary::Sum, 30.0},     {"g_je", grid::Summary::Average, 15.0},
      {"g_je", grid::Summary::Min, 10.0},     {"g_je", grid::Summary::Max, 20.0},
      {"g_none", grid::Summary::Count, 0.0},  {"g_none", grid::Summary::Sum, 0.0},
      {"g_none", grid::Summary::Average, {}}, {"g_none", grid::Summary::Min, {}},
  };
  for (const Case& c : cases) {
    grid.setSummary(c.column, c.kind);
    const QVariant v = grid.summaryValue(c.column);
    EXPECT_EQ(v.isNull(), c.expected.isNull()) << c.column << " " << int(c.kind);
    if (!c.expected.isNull()) {
      EXPECT_DOUBLE_EQ(v.toDouble(), c.expected.toDouble()) << c.column << " " << int(c.kind);
    }
  }
  grid.setSummary("g_je", grid::Summary::Average, "#,0.00;-#,0.00");
  EXPECT_EQ(grid.footerText("g_je"), "15.00");
  EXPECT_EQ(grid.footerText("g_none"), "");
}

TEST_F(GridViewTest, SortsByStoredValueAndLocatesWrapping) {
  grid.view()->sortByColumn(3, Qt::AscendingOrder);
  EXPECT_EQ(grid.rowsInViewOrder(), (QList<int>{2, 1, 0}));

  EXPECT_TRUE(grid.locate("牛仔"));
  EXPECT_EQ(grid.currentRow(), 1);
  EXPECT_TRUE(grid.locate("1000"));  // next match after the current row
  EXPECT_EQ(grid.currentRow(), 0);
  EXPECT_TRUE(grid.locate("1000"));  // wraps to the top
  EXPECT_EQ(grid.currentRow(), 2);
  EXPECT_FALSE(grid.locate("连衣裙"));
  EXPECT_EQ(grid.currentRow(), 2);

  grid.setColumnVisible("g_name", false);
  EXPECT_FALSE(grid.locate("牛仔"));  // hidden columns are not searched
}

TEST_F(GridViewTest, LayoutComesBackInANewGrid) {
  QTemporaryDir dir;
  const QString path = dir.filePath("spxxgl.ini");
  grid.header()->moveSection(grid.header()->visualIndex(2), 0);  // as a drag does
  grid.setColumnWidth("g_name", 173);
  grid.setColumnVisible("g_sl", false);
  grid::saveLayout(grid, path);

  grid::GridView reopened;
  reopened.setAutoWidth(true);
  EXPECT_FALSE(grid::restoreLayout(reopened, dir.filePath("missing.ini")));
  EXPECT_TRUE(reopened.autoWidth());
  EXPECT_TRUE(grid::restoreLayout(reopened, path));
  fill(reopened);  // rows arriving after the restore keep the arrangement
  EXPECT_FALSE(reopened.autoWidth());
  EXPECT_EQ(reopened.visibleColumns(), (QStringList{"g_je", "g_sn", "g_name"}));
  EXPECT_EQ(reopened.columnWidth("g_name"), 173);
  EXPECT_FALSE(reopened.isColumnVisible("g_sl"));

  // Saving again replaces the file whole.
  reopened.setColumnVisible("g_sl", true);
  grid::saveLayout(reopened, path);
  grid::GridView third;
  fill(third);
  grid::restoreLayout(third, path);
  EXPECT_EQ(third.visibleColumns(), (QStringList{"g_je", "g_sn", "g_name", "g_sl"}));
}

TEST_F(GridViewTest, ExportReadsBackWithCaptionsValuesAndFooter) {
  QTemporaryDir dir;
  const QString path = dir.filePath("商品.xls");
  grid.setColumnVisible("g_sn", false);
  grid.header()->moveSection(grid.header()->visualIndex(3), 0);
  grid.setFooterVisible(true);
  grid.setSummary("g_je", grid::Summary::Sum);
  grid.view()->sortByColumn(2, Qt::DescendingOrder);
  grid::exportGrid(grid, path);

  sheet::Table t = sheet::readSheet(path);
  EXPECT_EQ(t.columns, (QStringList{"数量", "商品名称", "金额"}));
  ASSERT_EQ(t.rows.size(), 4u);
  EXPECT_EQ(t.rows[0][1].toString(), "纯棉T恤");
  EXPECT_DOUBLE_EQ(t.rows[0][2].toDouble(), 1234.5);
  EXPECT_DOUBLE_EQ(t.rows[1][0].toDouble(), 0.0);
  EXPECT_TRUE(t.rows[2][2].isNull());
  EXPECT_DOUBLE_EQ(t.rows[3][2].toDouble(), 1333.5);  // the footer row
}

}  // namespace
