// The statistics screen spine through its widgets: the filters reach the
// statement as bound values, the lower grid follows the current row, cost
// columns follow the right, footer sums, period menu, print and export.
#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QThreadPool>
#include <gtest/gtest.h>

#include "core/state/settings.h"
#include "coreui/stats/statsscreen.h"
#include "platform/grid/gridview.h"
#include "platform/grid/resultmodel.h"
#include "tests/support/screentest.h"

namespace {

// Builds a screen over three documents and their lines. View 0 has a main grid with a lower grid
// that follows its current row; view 1 has a main grid alone. Tests that add a view get index 2.
class StatsScreenTest : public testsupport::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    db().exec("create table st_doc (djh text, rq text, ck text, note text, je double precision, cb double precision)");
    db().exec("create table st_line (djh text, sp text, sl double precision)");
    // The doubled apostrophe is SQL escaping: the note stored for A2 is "it's".
    db().exec(
        "insert into st_doc values ('A1','2024-03-01','01','x',10,4),('A2','2024-03-05','02','it''s',20.5,6),"
        "('A3','2024-04-01','01','x',7,1)");
    db().exec("insert into st_line values ('A1','G1',1),('A1','G2',2),('A2','G3',5)");
    screen = std::make_unique<stats::StatsScreen>("TF_Test", "测试", stats::FilterRow{.warehouse = true, .keyLabel = "备注："});
    order = screen->addChoice("排列：", {"倒序", "顺序"});
    stats::View docs{
        .caption = "单据表",
        .main = {.columns = {{"djh", "单据号"},
                             {"je", "金额", stats::Kind::Amount, true},
                             {"cb", "成本", stats::Kind::Amount, true, true}},
                 .title = "单据列表"},
        .query =
            [](const stats::Filters& f) {
              // Values go in as parameters and only fixed pieces of SQL are appended, each with
              // its parameter, so placeholders and values stay in step.
              db::Statement s{"select djh, je, cb from st_doc where rq>=? and rq<=?", {f.fromText(), f.toText()}};
              if (!f.key.isEmpty()) s.add(" and note=?", {f.key});
              if (!f.warehouse.isEmpty()) s.add(" and ck=?", {f.warehouse});
              // Choice 0 is the first entry of the order box, 倒序, which is descending.
              s.add(f.choices.value(0) == 0 ? " order by djh desc" : " order by djh");
              return s;
            },
        .lower = {.columns = {{"sp", "商品"}, {"sl", "数量", stats::Kind::Qty, true}}},
        .lowerQuery = [](const stats::Filters&, const db::ResultSet& rows,
                         int row) { return db::Statement{"select sp, sl from st_line where djh=? order by sp", {rows.value(row, "djh")}}; },
        .lowerCaption = [](const db::ResultSet& rows, int row) { return rows.text(row, "djh"); },
        .drillDown = [this](int row) { drilled << screen->mainRows(0).text(row, "djh"); }};
    screen->addView(docs);
    screen->addView({.caption = "明细表",
                     .main = {.columns = {{"sp", "商品"}}},
                     .query = [](const stats::Filters&) { return db::Statement{"select sp from st_line", {}}; }});
    screen->placeButtons();
    screen->setDates(QDate(2024, 3, 1), QDate(2024, 3, 31));
  }
  void TearDown() override {
    // The screen is destroyed before the base fixture is torn down; left to the member's
    // destructor, it would outlive that call. The settings are global, so canSeeCost must not leak
    // into the next test.
    screen.reset();
    settings::resetDefaults();
    ScreenTest::TearDown();
  }
  // Document numbers in the order the grid shows them, which makes the sort order part of what is
  // compared.
  QStringList numbers() {
    QStringList out;
    for (int r : screen->mainRowsInViewOrder(0)) out << screen->mainText(0, r, "djh");
    return out;
  }

  std::unique_ptr<stats::StatsScreen> screen;
  QComboBox* order = nullptr;
  QStringList drilled;
};

TEST_F(StatsScreenTest, FiltersAndChoicesReachTheStatementAndTheLowerGridFollowsTheRow) {
  settings::canSeeCost = true;
  screen->activate();
  EXPECT_EQ(numbers(), (QStringList{"A2", "A1"})) << "the date range leaves A3 out, descending first";
  EXPECT_EQ(screen->lowerCaptionLabel(0)->text(), "A2");
  EXPECT_EQ(screen->lowerRows(0).size(), 1);
  // 10 + 20.5; the 7 of A3 lies outside March.
  EXPECT_EQ(screen->mainGrid(0)->summaryValue("je").toDouble(), 30.5);
  EXPECT_TRUE(screen->mainGrid(0)->isColumnVisible("cb"));

  // Row 1 is A1 in descending order, and its two lines add up to 1 + 2 = 3.
  screen->mainGrid(0)->setCurrentRow(1);
  EXPECT_EQ(screen->lowerCaptionLabel(0)->text(), "A1");
  EXPECT_EQ(screen->lowerGrid(0)->summaryValue("sl").toDouble(), 3);

  order->setCurrentIndex(1);
  // setCurrentIndex does not emit activated, which Qt keeps for the user's own choice, so the test
  // emits it.
  emit order->activated(1);
  EXPECT_EQ(numbers(), (QStringList{"A1", "A2"}));

  // Typed text is a bound value; the sanitiser drops the apostrophe.
  screen->keyBox()->setText(" it's ");
  emit screen->keyBox()->returnPressed();
  EXPECT_EQ(numbers(), (QStringList{})) << "\"its\" matches no note";
  screen->keyBox()->setText("x");
  // Had "02" been applied, nothing would be listed, since the only document in that warehouse has
  // another note. Finding A1 shows the filter stayed open.
  screen->setWarehouse("02");
  screen->search();
  EXPECT_EQ(numbers(), (QStringList{"A1"})) << "an unknown warehouse code leaves the combo on all";
  EXPECT_EQ(screen->mainGrid(0)->footerText("je"), "10.00") << "the footer follows the new query";
  EXPECT_TRUE(screen->lowerRows(0).size() == 2);

  emit screen->mainGrid(0)->view()->doubleClicked(screen->mainGrid(0)->view()->model()->index(0, 0));
  EXPECT_EQ(drilled, (QStringList{"A1"}));
}

TEST_F(StatsScreenTest, CostColumnsNeedTheRightAndPeriodsAndViewsSearchAgain) {
  settings::canSeeCost = false;
  screen->activate();
  EXPECT_FALSE(screen->mainGrid(0)->isColumnVisible("cb"));
  EXPECT_TRUE(screen->mainGrid(0)->isColumnVisible("je"));

  const QList<QAction*> periods = screen->periodMenu()->actions();
  // Asserted because back() on an empty list is undefined.
  ASSERT_FALSE(periods.isEmpty());
  periods.back()->trigger();  // all time
  EXPECT_EQ(screen->fromBox()->date(), QDate(2000, 1, 1));
  // A3 is dated in April and appears only once the range is widened; no search() is called here,
  // so the menu entry must do it.
  EXPECT_EQ(numbers(), (QStringList{"A3", "A2", "A1"}));

  screen->setCurrentView(1);
  // All three lines of st_line, as this view's statement ignores the filters.
  EXPECT_EQ(screen->mainRows(1).size(), 3);
  EXPECT_EQ(screen->lowerGrid(1), nullptr);

  // The lower grid keeps its share as the form grows.
  for (auto [form, grid] : {std::pair{600, 209}, std::pair{650, 209}, std::pair{651, 159}, std::pair{900, 284}})
    EXPECT_EQ(stats::StatsScreen::lowerGridHeight(form), grid) << form;
  // At a form height of 560 the lower grid must really get the 209 pixels that the calculation
  // gives for 600 and 650.
  screen->resize(700, 560);
  screen->show();
  EXPECT_EQ(screen->lowerGrid(0)->height(), 209);
}

TEST_F(StatsScreenTest, PrintPreviewsTheShownRowsAndExportWritesAWorkbookButNotForAnEmptyGrid) {
  screen->activate();
  QStringList printed;
  // Takes the place of the preview and records the title, so no window waits for a user.
  screen->showReport = [&](report::Report& r) {
    printed << r.title();
  };
  screen->printButton()->click();
  EXPECT_EQ(printed, (QStringList{"单据列表"}));

  // The path is answered with .xls, yet the workbook is expected under .xlsx.
  const QString file = folder->file("tmp/out.xls");
  int asked = 0;
  screen->askExportPath = [&] {
    ++asked;
    return file;
  };
  screen->exportButton()->click();
  EXPECT_TRUE(QFile::exists(folder->file("tmp/out.xlsx")));

  // No document is dated in 2030, so the grid is empty after the search. Both counters must then
  // stay at the 1 reached by the first clicks.
  screen->setDates(QDate(2030, 1, 1), QDate(2030, 1, 2));
  screen->search();
  screen->exportButton()->click();
  screen->printButton()->click();
  EXPECT_EQ(asked, 1) << "an empty grid asks for no file";
  EXPECT_EQ(printed.size(), 1);
}

TEST_F(StatsScreenTest, ANewSearchReadsItsRowsAfterThePreviousOnesAreFreed) {
  // What the screen still holds while each statement is made: a large
  // result kept through the next search would be held twice at its peak.
  QList<int> heldAtMain, heldAtLower;
  bool fail = false;
  // The lambdas write the index as 2, the place after the fixture's two views, because view has no
  // value until addView returns.
  const int view = screen->addView(
      {.caption = "内存",
       .main = {.columns = {{"djh", "单据号"}}},
       .query =
           [&](const stats::Filters&) {
             // Adds the rows held by the screen and by its grids, upper and lower, so it is 0 only
             // when all four are empty.
             heldAtMain << screen->mainRows(2).size() + screen->mainGrid(2)->recordCount() +
                               screen->lowerRows(2).size() + screen->lowerGrid(2)->recordCount();
             // fail is captured by reference, so changing it later makes the next search break or
             // work again.
             return db::Statement{fail ? "select djh from no_such_table" : "select djh from st_doc order by djh", {}};
           },
       .lower = {.columns = {{"sp", "商品"}}},
       .lowerQuery =
           [&](const stats::Filters&, const db::ResultSet& rows, int row) {
             // Counts only the lower side: the main rows are in use at this moment, as the
             // statement is made from one of them.
             heldAtLower << screen->lowerRows(2).size() + screen->lowerGrid(2)->recordCount();
             return db::Statement{"select sp from st_line where djh=?", {rows.value(row, "djh")}};
           },
       .lowerCaption = [](const db::ResultSet& rows, int row) { return rows.text(row, "djh"); }});
  screen->activate();
  screen->setCurrentView(view);
  screen->search();
  EXPECT_EQ(screen->mainRows(view).size(), 3);
  EXPECT_EQ(screen->lowerRows(view).size(), 2) << "A1's lines";
  screen->mainGrid(view)->setCurrentRow(1);
  EXPECT_EQ(screen->lowerRows(view).size(), 1) << "A2's line";
  // One entry comes from switching to the view and one from search(). Rows kept through the second
  // would have counted 3 + 3 + 2 + 2 = 10.
  EXPECT_EQ(heldAtMain, (QList<int>{0, 0}));
  // The third entry comes from moving to row 1, which makes a new lower statement without a new
  // main one.
  EXPECT_EQ(heldAtLower, (QList<int>{0, 0, 0}));

  // A failed search leaves no rows of the last one behind, nor a lower grid
  // of a row no longer shown.
  fail = true;
  EXPECT_ANY_THROW(screen->search());
  EXPECT_EQ(screen->mainGrid(view)->recordCount(), 0);
  EXPECT_EQ(screen->lowerGrid(view)->recordCount(), 0);
  // The caption names the row whose lines are shown, so it has to go with them.
  EXPECT_EQ(screen->lowerCaptionLabel(view)->text(), "");
  EXPECT_EQ(screen->mainGrid(view)->model()->columnNames(), (QStringList{"djh"})) << "the grid keeps its columns";
  fail = false;
  screen->search();
  EXPECT_EQ(screen->mainRows(view).size(), 3);
}

TEST_F(StatsScreenTest, ASearchAgainShowsTheSameRowsAndACopyOfTheLastOnesOutlivesTheirRelease) {
  // Two thousand rows, each of document A1, A2 or A3, newest first.
  const int view = screen->addView(
      {.caption = "大表",
       .main = {.columns = {{"djh", "单据号"}, {"je", "金额", stats::Kind::Amount, true}}},
       .query = [](const stats::Filters&) {
         // The recursive query produces the rows without a table, with i running from 2000 down to
         // 1.
         return db::Statement{"with recursive n(i) as (select 1 union all select i+1 from n where i<2000) "
                              "select i, 'A' || (i % 3 + 1) as djh, i * 0.5 as je from n order by i desc",
                              {}};
       },
       .lower = {.columns = {{"sp", "商品"}}},
       .lowerQuery = [](const stats::Filters&, const db::ResultSet& rows,
                        int row) { return db::Statement{"select sp from st_line where djh=? order by sp", {rows.value(row, "djh")}}; },
       .lowerCaption = [](const db::ResultSet& rows, int row) { return rows.text(row, "djh"); }});
  screen->activate();
  screen->setCurrentView(view);
  grid::GridView& g = *screen->mainGrid(view);
  const auto shown = [&] {
    QStringList out;
    for (int r : screen->mainRowsInViewOrder(view)) out << screen->mainText(view, r, "djh");
    return out;
  };
  const QStringList first = shown();
  ASSERT_EQ(first.size(), 2000);
  EXPECT_EQ(first.front(), "A3") << "2000 % 3 + 1";
  // Taken before the repeated searches, so it shares the rows that the first of them releases.
  const db::ResultSet kept = screen->mainRows(view);

  for (int round = 0; round < 3; ++round) {
    screen->search();
    EXPECT_EQ(shown(), first);
    // Half of 2000 * 2001 / 2, that is 0.5 * 2001000. Multiples of 0.5 are exact in a double, so
    // plain equality holds here and in the sum over the copy.
    EXPECT_EQ(g.summaryValue("je").toDouble(), 1000500.0);
    // Each search puts the current row back to the first, which the lower caption then follows.
    EXPECT_EQ(g.currentRow(), 0);
    EXPECT_EQ(screen->lowerCaptionLabel(view)->text(), "A3");
    EXPECT_EQ(screen->lowerRows(view).size(), 0) << "A3 has no lines";
  }
  // Row 2 holds i = 1998, and 1998 % 3 + 1 gives A1.
  g.setCurrentRow(2);
  EXPECT_EQ(screen->lowerRows(view).size(), 2) << "A1's lines";

  // The released rows are freed off the GUI thread; a copy of them is
  // another holder of their cells and keeps them.
  QThreadPool::globalInstance()->waitForDone();
  ASSERT_EQ(kept.size(), 2000);
  double sum = 0;
  for (int r = 0; r < kept.size(); ++r) sum += kept.number(r, "je");
  EXPECT_EQ(sum, 1000500.0);
  // The last row holds i = 1, and 1 % 3 + 1 gives A2.
  EXPECT_EQ(kept.text(1999, "djh"), "A2");
}

}  // namespace
