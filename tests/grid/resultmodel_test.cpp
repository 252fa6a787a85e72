/*
 * Drives the grid's result model through a GridView and watches which Qt model signals come out.
 * One test loads a base table, updates it and compares the counts of resets, changes and
 * insertions with a table of cases, then checks the rows held and the footer sum. The other edits
 * and appends single rows and checks that the current row, captions and number formats survive.
 */
#include <QSignalSpy>
#include <gtest/gtest.h>

#include "platform/grid/gridview.h"

namespace {

const QStringList kLineColumns{"id", "g_name", "ls_sl"};

// Each pair becomes one row in the order of kLineColumns, with the name derived from the id, so
// rows with equal pairs are equal in every cell.
std::vector<QVariantList> lineRows(std::initializer_list<std::pair<int, double>> idAndQty) {
  std::vector<QVariantList> out;
  for (const auto& [id, qty] : idAndQty) out.push_back({id, QStringLiteral("商品%1").arg(id), qty});
  return out;
}

// New rows over kept ones: only what changed is told, and anything that is
// not "the same rows, changed or with more at the end" starts over, so the
// view never shows a row under another row's key.
TEST(ResultModelRows, UpdateTellsOnlyChangedAndAddedRows) {
  // Every case starts from ids 1 to 3 with quantity 1. A changedRow of -1 means no change is
  // expected; "changed and added" raises id 1 to 2, so it expects row 0 changed and one insertion.
  const struct {
    const char* what;
    QStringList columns;
    std::vector<QVariantList> rows;
    int resets, changed, changedRow, inserted;
  } cases[] = {
      {"one row changed", kLineColumns, lineRows({{1, 1}, {2, 5}, {3, 1}}), 0, 1, 1, 0},
      {"a row added at the end", kLineColumns, lineRows({{1, 1}, {2, 1}, {3, 1}, {4, 1}}), 0, 0, -1, 1},
      {"changed and added", kLineColumns, lineRows({{1, 2}, {2, 1}, {3, 1}, {4, 1}}), 0, 1, 0, 1},
      {"nothing changed", kLineColumns, lineRows({{1, 1}, {2, 1}, {3, 1}}), 0, 0, -1, 0},
      {"a row deleted", kLineColumns, lineRows({{1, 1}, {3, 1}}), 1, 0, -1, 0},
      {"a row put in between", kLineColumns, lineRows({{1, 1}, {9, 1}, {2, 1}, {3, 1}}), 1, 0, -1, 0},
      {"other columns", {"id", "g_name", "ls_zje"}, lineRows({{1, 1}, {2, 1}, {3, 1}}), 1, 0, -1, 0},
  };
  for (const auto& c : cases) {
    grid::GridView g;
    g.setSummary("ls_sl", grid::Summary::Sum);
    grid::ResultModel* m = g.model();
    m->setTable(kLineColumns, lineRows({{1, 1}, {2, 1}, {3, 1}}));
    // The spies are attached after setTable, so the first load is not counted.
    QSignalSpy resets(m, &QAbstractItemModel::modelReset);
    QSignalSpy changed(m, &QAbstractItemModel::dataChanged);
    QSignalSpy inserted(m, &QAbstractItemModel::rowsInserted);
    // The key is given as "ID" while the column is "id": the match must ignore case.
    m->updateRows(c.columns, c.rows, "ID");
    EXPECT_EQ(resets.count(), c.resets) << c.what;
    // A failed count must stop here, because front() below needs a recorded signal.
    ASSERT_EQ(changed.count(), c.changed) << c.what;
    if (c.changed) {
      const auto from = changed.front().at(0).value<QModelIndex>(), to = changed.front().at(1).value<QModelIndex>();
      EXPECT_EQ(from.row(), c.changedRow) << c.what;
      EXPECT_EQ(to.row(), c.changedRow) << c.what;
      EXPECT_EQ(from.column(), 0) << c.what;
      EXPECT_EQ(to.column(), 2) << c.what;
    }
    EXPECT_EQ(inserted.count(), c.inserted) << c.what;
    // Whatever was told, the model holds the new rows and the footer follows.
    ASSERT_EQ(m->rowCount(), int(c.rows.size())) << c.what;
    double qty = 0;
    for (int r = 0; r < m->rowCount(); ++r) {
      EXPECT_EQ(m->value(r, 0), c.rows[size_t(r)][0]) << c.what;
      qty += c.rows[size_t(r)][2].toDouble();
    }
    // The case with other columns has no ls_sl to sum, so its footer is not compared.
    if (c.columns == kLineColumns) {
      EXPECT_DOUBLE_EQ(g.summaryValue("ls_sl").toDouble(), qty) << c.what;
    }
  }
}

TEST(ResultModelRows, SetAndAppendRowsKeepTheCurrentRowAndStyles) {
  grid::GridView g;
  grid::ResultModel* m = g.model();
  m->setCaption("ls_sl", "数量");
  m->setFormat("ls_sl", "0.00");
  m->setTable(kLineColumns, lineRows({{1, 1}, {2, 1}}));
  g.setCurrentRow(1);
  QSignalSpy changed(m, &QAbstractItemModel::dataChanged);
  m->setRow(1, {2, QStringLiteral("商品2"), 3.0});
  m->setRow(1, {2, QStringLiteral("商品2"), 3.0});  // the same again: not told
  m->setRow(5, {5, QStringLiteral("商品5"), 1.0});  // outside: ignored
  m->appendRows({});
  m->appendRows(lineRows({{3, 1}, {4, 2}}));
  // Of the calls above only the first setRow may signal a change; appended rows are insertions.
  EXPECT_EQ(changed.count(), 1);
  EXPECT_EQ(m->rowCount(), 4);
  EXPECT_EQ(g.currentRow(), 1);
  EXPECT_EQ(m->displayText(1, 2), "3.00");
  EXPECT_EQ(m->displayText(3, 2), "2.00");
  EXPECT_EQ(m->headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), "数量");
  // A style set after the rows reaches the cells already there.
  m->setFormat("LS_SL", "0.0");
  EXPECT_EQ(m->displayText(1, 2), "3.0");
  EXPECT_EQ(m->data(m->index(1, 2), Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));
}

}  // namespace
