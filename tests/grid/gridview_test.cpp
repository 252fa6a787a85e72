/*
 * Exercises the grid widget from its rows to the screen and to exported files: footers, sorting
 * and searching, saved layouts, column choice, tick columns and repainting. Most tests load the
 * same three rows into a fixture grid, change one setting and read the result back through the
 * grid, its model or a written workbook. Column settings are held by name and outlive the table
 * they were made for, so several tests load a new table midway. Where painting matters, the grid
 * is shown and the event loop runs before anything is compared.
 */
#include <QCoreApplication>
#include <QHeaderView>
#include <QMap>
#include <QPaintEvent>
#include <QProcess>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

#include "platform/grid/exportgrid.h"
#include "platform/grid/gridview.h"
#include "platform/grid/layoutstore.h"
#include "platform/sheet/sheet.h"

namespace {

// The rows carry the edge cases: a null amount, a quantity of 0 and one of -1. The amounts add up
// to 1234.5 + 99 = 1333.5, which the footer and export tests rely on. Calling it again sets the
// table anew.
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
    // Size and captions come before the rows, so the fixture also relies on captions waiting for
    // columns that do not exist yet.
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

  // g_je moves from column 2 to column 1, so its format, summary and caption can only be found
  // again by name.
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
  // An invalid colour means that none is set, so the red went away together with the text.
  EXPECT_FALSE(grid.footerColor("g_je").isValid());
}

// Rows kept outside the model and edited in place, as a list's store is;
// reads of the amounts are counted.
class CountingModel : public grid::ResultModel {
 public:
  // Only the column names go in; the rows come from the overrides below. The amounts are already
  // initialised when this body runs.
  CountingModel() { setTable({"g_sn", "g_je"}, {}); }
  std::vector<double> amounts{10, 20, 30};
  mutable int reads = 0;
  QVariant value(int row, int column) const override {
    // Counted only for the amount column, so reads of the row labels cannot blur the result.
    if (column == 1) ++reads;
    return column == 1 ? QVariant(amounts[size_t(row)]) : QVariant(QString::number(row));
  }
  int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(amounts.size()); }
  void edit(int row, double v) {
    amounts[size_t(row)] = v;
    // This signal is the only word the grid gets of a changed amount; without it a footer that is
    // worked out once would keep the old sum.
    emit dataChanged(index(row, 1), index(row, 1));
  }
  void append(double v) {
    // Both row numbers are the current size, as the new row goes in at the end, and the
    // announcement has to come before the vector grows.
    beginInsertRows({}, int(amounts.size()), int(amounts.size()));
    amounts.push_back(v);
    endInsertRows();
  }
};

TEST_F(GridViewTest, FooterIsWorkedOutOnceAndFollowsEditsInPlace) {
  CountingModel m;
  grid.setModel(&m);
  grid.setFooterVisible(true);
  grid.setSummary("g_je", grid::Summary::Sum);
  // Hidden, its cells are never painted: what is read is read for the footer.
  grid.setColumnVisible("g_je", false);
  grid.show();
  EXPECT_DOUBLE_EQ(grid.summaryValue("g_je").toDouble(), 60);
  // The first summaryValue has already done the summing, so any read from here on is a repeated
  // one.
  m.reads = 0;
  for (int i = 0; i < 3; ++i) {
    grid.grab();  // a repaint of the whole grid, the footer strip included
    EXPECT_DOUBLE_EQ(grid.summaryValue("g_je").toDouble(), 60);
  }
  EXPECT_EQ(m.reads, 0) << "the repaints summed the rows again";
  m.edit(1, 25);
  // 10 + 25 + 30 after the edit; the 5 appended next makes it 70.
  EXPECT_DOUBLE_EQ(grid.summaryValue("g_je").toDouble(), 65);
  m.append(5);
  EXPECT_DOUBLE_EQ(grid.summaryValue("g_je").toDouble(), 70);
  // The model is local and is destroyed before the fixture's grid, so it is detached first.
  grid.setModel(nullptr);
}

TEST_F(GridViewTest, SummariesSkipNullAndEmptyCells) {
  // A null that still has the type double. Read as a number it gives 0, so if it were counted the
  // minimum of g_je would be 0 instead of 10.
  const QVariant nullNumber(QMetaType::fromType<double>());
  std::vector<QVariantList> rows;
  rows.push_back({"纯棉T恤", 10.0, QVariant()});
  rows.push_back({QVariant(), QVariant(), QVariant()});
  rows.push_back({QString(""), QString(""), nullNumber});
  rows.push_back({"牛仔裤", 20.0, QString(" ")});
  rows.push_back({QString(" "), nullNumber, QVariant()});
  grid.model()->setTable({"g_name", "g_je", "g_none"}, std::move(rows));
  struct Case {
    // The names count 2 of 5 because a single blank is treated as empty too. The average is 30 / 2
    // = 15, not 30 / 5. With nothing to work on, Count and Sum give 0 while Average and Min give
    // null.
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
  // The last kind set on g_none was Min, whose null leaves the footer blank instead of showing a
  // 0.
  EXPECT_EQ(grid.footerText("g_none"), "");
}

TEST_F(GridViewTest, SortsByStoredValueAndLocatesWrapping) {
  // By quantity: -1, 0, 3. Compared as stored numbers, the rows come out as 2, 1, 0, and the
  // searches below walk in this order.
  grid.view()->sortByColumn(3, Qt::AscendingOrder);
  EXPECT_EQ(grid.rowsInViewOrder(), (QList<int>{2, 1, 0}));

  EXPECT_TRUE(grid.locate("牛仔"));
  // currentRow is the model's row number, not the position on screen.
  EXPECT_EQ(grid.currentRow(), 1);
  // The current row's own code contains 1000 as well, but the search starts behind it, so repeated
  // calls move on instead of sticking.
  EXPECT_TRUE(grid.locate("1000"));  // next match after the current row
  EXPECT_EQ(grid.currentRow(), 0);
  EXPECT_TRUE(grid.locate("1000"));  // wraps to the top
  EXPECT_EQ(grid.currentRow(), 2);
  EXPECT_FALSE(grid.locate("连衣裙"));
  // A failed search leaves the selection where it was.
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
  // Switched on so that the restore has something to undo: the saved widths hold only if automatic
  // widths are off afterwards, while a missing file must leave the setting alone.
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
  // The other order this time, rows first and the layout after them; both have to work.
  fill(third);
  grid::restoreLayout(third, path);
  // g_sl was hidden when the layout was first saved and still kept its place at the end.
  EXPECT_EQ(third.visibleColumns(), (QStringList{"g_je", "g_sn", "g_name", "g_sl"}));
}

TEST_F(GridViewTest, OnlyTheListedColumnsShowWhateverArrivesLater) {
  grid::GridView g;
  g.showColumns({"g_name", "g_sn"});  // before any rows, as screens set up their grids
  fill(g);
  EXPECT_EQ(g.visibleColumns(), (QStringList{"g_name", "g_sn"}));
  EXPECT_FALSE(g.isColumnVisible("g_je"));
  // id and g_note were not there when the list was given, and they still stay hidden.
  g.model()->setTable({"id", "g_sn", "g_name", "g_note"}, {{1, "100001", "纯棉T恤", "x"}});
  EXPECT_EQ(g.visibleColumns(), (QStringList{"g_name", "g_sn"}));
  g.setColumnVisible("g_note", true);  // asked for by name, it shows
  EXPECT_EQ(g.visibleColumns(), (QStringList{"g_name", "g_sn", "g_note"}));
}

TEST_F(GridViewTest, ChoosingARowKeepsTheGridAtItsLeftEdge) {
  // The model's first column stands far right on screen, as "id" of a
  // "select *" does behind the named columns.
  QStringList names{"id"};
  QVariantList line{1};
  for (int c = 0; c < 12; ++c) {
    names << QString("c%1").arg(c);
    line << QString("值%1").arg(c);
  }
  grid::GridView g;
  g.resize(400, 300);
  // Thirteen columns of 120 pixels in a grid 400 wide, with id as the last. Making the model's
  // column 0 current would scroll all the way to the right, so the row's current cell has to be in
  // the first column on screen.
  QStringList shown = names.mid(1);
  shown << "id";
  g.showColumns(shown);
  g.model()->setTable(names, {line, line, line});
  for (const QString& n : names) g.setColumnWidth(n, 120);
  g.show();
  g.setCurrentRow(2);
  EXPECT_EQ(g.currentRow(), 2);
  EXPECT_EQ(g.view()->horizontalScrollBar()->value(), 0);
  EXPECT_EQ(g.model()->columnName(g.view()->currentIndex().column()), "c0");
}

TEST_F(GridViewTest, FlagColumnsShowTicks) {
  grid.setColumnFormat("g_sl", grid::kTickFormat);
  struct Case {
    QVariant flag;
    QString shown;
  };
  // Any number other than 0 gives a tick, -1.0 included, and texts are judged by their meaning:
  // "0" stays blank although it is not empty.
  const Case cases[] = {{1, "✓"},      {0, ""},    {-1.0, "✓"},         {QVariant(), ""},
                        {QString("1"), "✓"}, {QString("0"), ""}, {QString("true"), "✓"}, {QString(""), ""}};
  std::vector<QVariantList> rows;
  for (const Case& c : cases) rows.push_back({c.flag});
  grid.model()->setTable({"g_sl"}, rows);
  const grid::ResultModel& m = *grid.model();
  for (int r = 0; r < int(std::size(cases)); ++r) {
    EXPECT_EQ(m.data(m.index(r, 0), Qt::DisplayRole).toString(), cases[r].shown) << r;
    EXPECT_EQ(m.data(m.index(r, 0), grid::RawRole), cases[r].flag) << r;  // the stored value stays
  }
  EXPECT_EQ(m.data(m.index(0, 0), Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
}

// The number format code of each written cell, read from the workbook's own parts.
QMap<QString, QString> cellFormats(const QString& path) {
  // A cell's s attribute points into cellXfs, whose numFmtId leads to the format code. Built-in
  // ids have no entry in the styles part, so the few needed are listed by hand, and an unknown one
  // prints a question mark.
  const char* script = R"(
import sys, zipfile, xml.etree.ElementTree as ET
m = '{http://schemas.openxmlformats.org/spreadsheetml/2006/main}'
z = zipfile.ZipFile(sys.argv[1])
styles = ET.fromstring(z.read('xl/styles.xml'))
codes = {0: 'General', 2: '0.00', 3: '#,##0', 4: '#,##0.00'}
for f in styles.iter(m + 'numFmt'): codes[int(f.get('numFmtId'))] = f.get('formatCode')
xfs = [int(x.get('numFmtId', 0)) for x in styles.find(m + 'cellXfs')]
for c in ET.fromstring(z.read('xl/worksheets/sheet1.xml')).iter(m + 'c'):
    print(c.get('r') + '\t' + codes.get(xfs[int(c.get('s', 0))], '?'))
)";
  QProcess p;
  // After -c the path arrives as sys.argv[1]. If python3 cannot be started, the map stays empty
  // and the caller's comparisons fail.
  p.start("python3", {"-c", script, path});
  p.waitForFinished();
  QMap<QString, QString> out;
  for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts))
    out.insert(line.section('\t', 0, 0), line.section('\t', 1));
  return out;
}

TEST_F(GridViewTest, ExportCarriesTheDisplayFormatsAsNumberFormats) {
  QTemporaryDir dir;
  const QString path = dir.filePath("商品.xlsx");
  grid.setColumnFormat("g_je", "#,0.00;-#,0.00");
  grid.setColumnFormat("g_sl", grid::kTickFormat);
  grid.setFooterVisible(true);
  grid.setSummary("g_je", grid::Summary::Sum, "¥,0.00;-¥,0.00");
  grid::exportGrid(grid, path);
  const QMap<QString, QString> f = cellFormats(path);
  EXPECT_EQ(f.value("A2"), "General");  // texts and unformatted columns
  EXPECT_EQ(f.value("C2"), "#,##0.00;\"-\"#,##0.00");  // 1,234.50 in the workbook too
  // Three sections, for positive, negative and zero. The empty last one keeps a 0 blank, as on
  // screen, while -1 shows the tick.
  EXPECT_EQ(f.value("D2"), "\"✓\";\"✓\";");
  // Row 5 is the footer: one row of captions and three of data come before it.
  EXPECT_EQ(f.value("C5"), "\"¥\"#,##0.00;\"-¥\"#,##0.00");  // the footer's own format
  EXPECT_DOUBLE_EQ(sheet::readSheet(path).rows[0][2].toDouble(), 1234.5);  // the value stays a number
}

TEST_F(GridViewTest, ExportReadsBackWithCaptionsValuesAndFooter) {
  QTemporaryDir dir;
  const QString path = dir.filePath("商品.xls");
  grid.setColumnVisible("g_sn", false);
  // Together with the hidden code column this gives an order that differs from the model's, so the
  // file must follow the screen.
  grid.header()->moveSection(grid.header()->visualIndex(3), 0);
  grid.setFooterVisible(true);
  grid.setSummary("g_je", grid::Summary::Sum);
  // The 2 is the model's column number and still means g_je after the move. Descending puts the
  // null amount last, in row 2 of the file.
  grid.view()->sortByColumn(2, Qt::DescendingOrder);
  grid::exportGrid(grid, path);

  sheet::Table t = sheet::readSheet(path);
  EXPECT_EQ(t.columns, (QStringList{"数量", "商品名称", "金额"}));
  ASSERT_EQ(t.rows.size(), 4u);
  EXPECT_EQ(t.rows[0][1].toString(), "纯棉T恤");
  EXPECT_DOUBLE_EQ(t.rows[0][2].toDouble(), 1234.5);
  EXPECT_DOUBLE_EQ(t.rows[1][0].toDouble(), 0.0);
  // A missing amount has to come back empty and not as 0, unlike the real 0 in the row above.
  EXPECT_TRUE(t.rows[2][2].isNull());
  EXPECT_DOUBLE_EQ(t.rows[3][2].toDouble(), 1333.5);  // the footer row
}

}  // namespace

namespace {

// What the grid's rows area paints next.
class PaintedRegion : public QObject {
 public:
  // The filter goes on the widget that receives the paint events; for an item view that is the
  // viewport, not the view itself.
  explicit PaintedRegion(QWidget* w) { w->installEventFilter(this); }
  QRegion region;

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    // Regions are added up, since one change may be painted in several events. Returning false
    // lets the widget paint as usual.
    if (e->type() == QEvent::Paint) region += static_cast<QPaintEvent*>(e)->region();
    return false;
  }
};

// A row added at the end repaints only from itself down; any other change
// of the rows (one removed, the table set anew, a row hidden) repaints the
// whole rows area, as before.
TEST_F(GridViewTest, AnAddedRowRepaintsFromItselfDownAndOtherRowChangesRepaintAll) {
  struct Case {
    const char* what;
    std::function<void(grid::GridView&)> change;
    bool whole;
  };
  const Case cases[] = {
      {"a row added", [](grid::GridView& g) { g.model()->appendRows({{"100004", "衬衫", 10.0, 1.0}}); }, false},
      {"the table set anew", [](grid::GridView& g) { fill(g); }, true},
      {"a row added and the first hidden",
       [](grid::GridView& g) {
         // Both changes happen before the next paint, so the narrow repaint meant for the added
         // row must not hide the full one that the hidden row calls for.
         g.model()->appendRows({{"100004", "衬衫", 10.0, 1.0}});
         g.view()->setRowHidden(0, true);
       },
       true},
      {"a row dropped by an update",
       [](grid::GridView& g) {
         g.model()->updateRows({"g_sn", "g_name", "g_je", "g_sl"},
                               {{"100001", "纯棉T恤", 1234.5, 3.0}, {"100002", "牛仔裤", 99.0, 0.0}}, "g_sn");
       },
       true},
  };
  grid.show();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fill(grid);
    // Undoes the hidden row of an earlier case, which would otherwise carry over into the next
    // one.
    grid.view()->setRowHidden(0, false);
    QTest::qWait(30);  // the grid laid out and painted
    QWidget* rows = grid.view()->viewport();
    // Measured before the change, because a row that gets hidden has no rectangle afterwards.
    const QRect first = grid.view()->visualRect(grid.view()->model()->index(0, 0));
    // Installed only after the wait, so paints left over from the reset are not counted as the
    // change's own.
    PaintedRegion painted(rows);
    c.change(grid);
    QTest::qWait(30);
    // The first row serves as the probe: it lies above anything an added row needs, so it is
    // repainted only when the whole area is.
    EXPECT_EQ(painted.region.intersects(first), c.whole);
    if (!c.whole) {
      // Index 3 is the fourth row, the one just added; without this check a change that painted
      // nothing would pass.
      const QRect added = grid.view()->visualRect(grid.view()->model()->index(3, 0));
      EXPECT_TRUE(painted.region.intersects(added));
    }
  }
}

}  // namespace
