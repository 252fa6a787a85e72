/*
 * Checks the colour by size quantity grid from its bare data up to the database. The first tests
 * work on the in-memory matrix: totals, lookup by name, stock limits and the filter for typed
 * text. The model test then edits the same kind of matrix through a table model, whose heading row
 * and column shift each cell by one. The database tests fill a matrix from group, stock and line
 * tables, and rely on the order in which the fixture inserts its rows.
 */
#include <gtest/gtest.h>

#include "core/matrix/colorsizematrix.h"
#include "core/matrix/matrixdb.h"
#include "coreui/matrixmodel.h"
#include "tests/support/fixture.h"

using matrix::Axis;
using matrix::ColorSizeMatrix;

namespace {

// Colours are rows and sizes are columns; no cell has a quantity or a limit yet.
ColorSizeMatrix twoByThree() {
  ColorSizeMatrix m;
  m.setLayout({{"300001", "红色"}, {"300002", "蓝色"}}, {{"200001", "S"}, {"200002", "M"}, {"200003", "L"}});
  return m;
}

TEST(ColorSizeMatrix, TotalsCountNumbersAndSkipEmptyCells) {
  ColorSizeMatrix m = twoByThree();
  m.setQuantity(0, 0, 2.5);
  m.setQuantity(0, 2, 1);
  m.setQuantity(1, 2, 0);
  EXPECT_DOUBLE_EQ(m.rowTotal(0), 3.5);
  EXPECT_DOUBLE_EQ(m.rowTotal(1), 0);
  EXPECT_DOUBLE_EQ(m.columnTotal(2), 1);
  EXPECT_DOUBLE_EQ(m.total(), 3.5);
  EXPECT_TRUE(m.placeByName("蓝色", "M", 4));
  EXPECT_TRUE(m.placeByName("蓝色", "M", 6));  // a later row for one cell replaces the earlier
  EXPECT_FALSE(m.placeByName("黑色", "M", 1));  // not in the layout: skipped
  // 3.5 from before plus 6; had the second placement added to the first, this would be 13.5.
  EXPECT_DOUBLE_EQ(m.total(), 9.5);
  // Filled cells in save order; a 0 is not filled.
  const auto cells = m.filledCells();
  // Left are (0,0), (0,2) and (1,1), read row by row; the 0 entered at (1,2) drops out.
  ASSERT_EQ(cells.size(), 3u);
  EXPECT_EQ(cells[0].sizeSn, "200001");
  EXPECT_EQ(cells[1].sizeSn, "200003");
  EXPECT_EQ(cells[2].colorSn, "300002");
  EXPECT_DOUBLE_EQ(cells[2].qty, 6);
  // A new layout keeps nothing of the line shown before.
  m.setLayout({{"300009", "白色"}}, {{"200001", "S"}});
  EXPECT_EQ(m.total(), 0);
  EXPECT_FALSE(m.quantity(0, 0).has_value());
  // The new layout has a single row, so row 1, valid a moment ago, is now out of range.
  EXPECT_THROW(m.quantity(1, 0), std::out_of_range);
}

TEST(ColorSizeMatrix, FirstBreachOfTheCellLimits) {
  ColorSizeMatrix m = twoByThree();
  m.setLimit(0, 0, 5);
  m.setLimit(1, 1, 2);
  m.setQuantity(0, 0, 5);  // equal to the stock passes
  EXPECT_FALSE(m.firstBreach());
  m.setQuantity(1, 1, 3);
  // This cell breaches too, but (1,1) comes before it in the row and is the one reported.
  m.setQuantity(1, 2, 1);  // no stock at all
  auto b = m.firstBreach();
  ASSERT_TRUE(b);
  EXPECT_EQ(b->cell.row, 1);
  EXPECT_EQ(b->cell.col, 1);
  EXPECT_EQ(b->kind, matrix::LimitBreach::Kind::OverLimit);
  m.setQuantity(0, 1, 1);  // earlier in reading order, and its stock is 0
  b = m.firstBreach();
  ASSERT_TRUE(b);
  EXPECT_EQ(b->cell.col, 1);
  EXPECT_EQ(b->cell.row, 0);
  EXPECT_EQ(b->kind, matrix::LimitBreach::Kind::NoStock);
}

TEST(ColorSizeMatrix, QuantityInputRule) {
  struct Case {
    const char* typed;
    const char* kept;
  };
  // A second point is dropped while the digits after it stay, text is cut after seven digits, and
  // full-width digits do not count as digits.
  const Case cases[] = {{"12", "12"},         {"1a2", "12"},         {"-3", "3"},  {"1.5.2", "1.52"},
                        {"123456789", "1234567"}, {"１２", ""},       {"", ""},     {"0.25", "0.25"}};
  for (const Case& c : cases) EXPECT_EQ(matrix::acceptQuantityText(c.typed), c.kept) << c.typed;
  // Empty text gives no value instead of 0, so an emptied cell can be told from a zero.
  EXPECT_FALSE(matrix::quantityOfText("").has_value());
  EXPECT_DOUBLE_EQ(*matrix::quantityOfText("0.25"), 0.25);
}

TEST(MatrixModel, InputGridEditsDataCellsOnlyAndKeepsTotals) {
  ColorSizeMatrix m = twoByThree();
  MatrixModel model(m, MatrixModel::Look::Input);
  double seenTotal = -1;
  QObject::connect(&model, &MatrixModel::totalChanged, [&](double t) { seenTotal = t; });
  // Two colours plus heading and totals rows make 4; three sizes plus heading and totals columns
  // make 5.
  ASSERT_EQ(model.rowCount(), 4);
  ASSERT_EQ(model.columnCount(), 5);
  EXPECT_EQ(model.cellText(0, 0), "颜色/尺码");
  EXPECT_EQ(model.cellText(0, 4), "合计");
  EXPECT_EQ(model.cellText(3, 0), "合计");
  // Model cell (1,1) is matrix cell (0,0). The typed text passes the input rule first, so "2x.5"
  // is kept as 2.5.
  EXPECT_TRUE(model.setData(model.index(1, 1), "2x.5", Qt::EditRole));
  EXPECT_TRUE(model.setData(model.index(2, 3), "12345678", Qt::EditRole));
  EXPECT_FALSE(model.setData(model.index(3, 1), "9", Qt::EditRole));  // the totals row
  EXPECT_FALSE(model.setData(model.index(0, 1), "9", Qt::EditRole));  // a heading
  EXPECT_EQ(model.cellText(1, 1), "2.5");
  EXPECT_EQ(model.cellText(2, 3), "1234567");
  EXPECT_EQ(model.cellText(1, 4), "2.5");
  EXPECT_EQ(model.cellText(3, 3), "1234567");
  // 2.5 + 1234567; the text must show all eight digits, which a six-digit default format would
  // round away.
  EXPECT_EQ(model.cellText(3, 4), "1234569.5");
  EXPECT_DOUBLE_EQ(seenTotal, 1234569.5);
  EXPECT_TRUE(model.setData(model.index(1, 1), "", Qt::EditRole));  // emptied again
  EXPECT_EQ(model.cellText(1, 1), "");
  // An empty data cell shows blank, but a total over empty cells shows 0.
  EXPECT_EQ(model.cellText(3, 1), "0");
  EXPECT_FALSE(model.flags(model.index(1, 4)) & Qt::ItemIsEditable);

  ColorSizeMatrix stock = twoByThree();
  MatrixModel readOnly(stock, MatrixModel::Look::Stock);
  EXPECT_FALSE(readOnly.setData(readOnly.index(1, 1), "1", Qt::EditRole));
}

class MatrixDbTest : public testsupport::ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    // Emptying both tables first leaves only the rows below, so the positions the tests expect are
    // fixed.
    db().exec("delete from qmx_cm");
    db().exec("delete from qmx_color");
    // Ids decide the order, not the codes.
    for (auto [sn, name] : {std::pair{"200004", "S"}, {"200001", "M"}, {"200002", "L"}})
      db().exec("insert into qmx_cm (cm_sn, cm_name) values (?, ?)", {sn, name});
    // The higher code goes in first, so 红色 takes row 0 and 蓝色 row 1.
    for (auto [sn, name] : {std::pair{"300003", "红色"}, {"300001", "蓝色"}})
      db().exec("insert into qmx_color (color_sn, color_name) values (?, ?)", {sn, name});
    // Members go in by code, unlike the size table, so a layout that followed the group's own
    // order would put 200001 first and fail.
    for (const char* sn : {"200001", "200002", "200004"})
      db().exec("insert into qmx_cmz2 (cmz_sn, cm_sn) values ('G1', ?)", {sn});
    for (const char* sn : {"300001", "300003"})
      db().exec("insert into qmx_colorz2 (colorz_sn, color_sn) values ('C1', ?)", {sn});
  }
};

TEST_F(MatrixDbTest, GroupsLayOutInTableOrderAndStockFillsQuantitiesAndLimits) {
  ColorSizeMatrix m;
  matrix::layoutFromGroups(db(), "C1", "G1", m);
  ASSERT_EQ(m.colorCount(), 2);
  ASSERT_EQ(m.sizeCount(), 3);
  EXPECT_EQ(m.color(0).name, "红色");
  EXPECT_EQ(m.size(0).name, "S");
  EXPECT_EQ(m.size(2).sn, "200002");
  // The 7 lies in another store, 100002, and must stay out: 4 + 1.5 = 5.5. Colour 300001 with size
  // 200001 is cell (1,1), hence its limit of 4, while (0,0) has no stock row and so no limit.
  db().exec("insert into qmx_tkc (g_sn, ck_sn, color_sn, cm_sn, t_sl) values "
            "('G', '100001', '300001', '200001', 4), ('G', '100002', '300001', '200001', 7), "
            "('G', '100001', '300003', '200002', 1.5)");
  matrix::fillFromStock(db(), "G", "100001", m, true);
  EXPECT_DOUBLE_EQ(m.total(), 5.5);
  EXPECT_DOUBLE_EQ(*m.limit(1, 1), 4);
  EXPECT_FALSE(m.limit(0, 0).has_value());
}

TEST_F(MatrixDbTest, OnlyTheLineTablesReachTheStatements) {
  ColorSizeMatrix m;
  // The second name begins with an accepted table, so comparing only the start of the name would
  // not be enough.
  for (const char* table : {"qmx_goods", "qmx_jhspmx where 1=1; drop table qmx_cm", "", "qmx_tempspxfmx"}) {
    EXPECT_THROW(matrix::layoutFromLine(db(), table, 1, m), std::invalid_argument) << table;
    EXPECT_THROW(matrix::fillFromLine(db(), table, 1, m), std::invalid_argument) << table;
  }
  for (const char* table : {"qmx_jhspmx", "qmx_thspmx", "qmx_lsxsspmx", "qmx_xsthspmx", "qmx_rkspmx", "qmx_ckspmx",
                            "qmx_dbspmx", "qmx_bsspmx", "qmx_byspmx", "qmx_cfspmx", "qmx_kbspmx", "qmx_kcpdspmx",
                            "qmx_khjhspmx"}) {
    EXPECT_NO_THROW(matrix::layoutFromLine(db(), table, 1, m)) << table;
    EXPECT_NO_THROW(matrix::fillFromLine(db(), table, 1, m)) << table;
  }
}

}  // namespace
