/*
 * Tests the window where the till's user picks a colour and size of an article from a stock table.
 * The fixture stores one article with its stock, and open() hands article and warehouse over
 * through the shared state, as the window reads them on activation. In the table, row 0 and column
 * 0 hold the headings and the last row and column the totals, so real cells start at (1,1). The
 * tests cover the figures, the rule for picking, the hiding of empty rows and columns, and the
 * painting.
 */
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QTableView>

#include "core/state/settings.h"
#include "core/state/state.h"
#include "coreui/matrixmodel.h"
#include "platform/ui/forms.h"
#include "tests/till/tillfixture.h"
#include "till/main/posxs_sele.h"
#include "till/rules/picker.h"

namespace {

// Colours 红, 黑, 白 by sizes M, L, XL: 红M 5, 红L 0, 红XL 0, 黑L -1 in
// the till's warehouse, 白 nowhere; 黑M 9 in the other warehouse.
class TillPickerTest : public TillTest {
 protected:
  void SetUp() override {
    TillTest::SetUp();
    const char* colors[][2] = {{"C1", "红"}, {"C2", "黑"}, {"C3", "白"}};
    for (auto& c : colors) {
      db().exec("insert into qmx_color (color_sn,color_name) values (?,?)", {c[0], QString::fromUtf8(c[1])});
      // Colours reach the article through the group CZ, and sizes through SZ in the same way. That
      // is why 白 gets a row although no stock is recorded for it.
      db().exec("insert into qmx_colorz2 (colorz_sn,color_sn) values ('CZ',?)", {c[0]});
    }
    const char* sizes[][2] = {{"S1", "M"}, {"S2", "L"}, {"S3", "XL"}};
    for (auto& s : sizes) {
      db().exec("insert into qmx_cm (cm_sn,cm_name) values (?,?)", {s[0], s[1]});
      db().exec("insert into qmx_cmz2 (cmz_sn,cm_sn) values ('SZ',?)", {s[0]});
    }
    db().exec("insert into qmx_goods (g_sn,g_name,colorz_sn,cmz_sn) values ('G7','风衣','CZ','SZ')");
    // A recorded quantity of 0 and a missing record are different cases: the table shows "0" for
    // the first and an empty cell for the second.
    const struct {
      const char *color, *size, *warehouse;
      double qty;
    } stock[] = {{"C1", "S1", "102", 5}, {"C1", "S2", "102", 0}, {"C1", "S3", "102", 0},
                 {"C2", "S2", "102", -1}, {"C2", "S1", "101", 9}};
    for (const auto& s : stock)
      db().exec("insert into qmx_tkc (g_sn,color_sn,cm_sn,ck_sn,t_sl) values ('G7',?,?,?,?)",
                {s.color, s.size, s.warehouse, s.qty});
  }

  TF_Posxs_Sele& open(const QString& warehouse) {
    // Activation empties curGoodsSn again, so it has to be set before each FormActivate.
    state::curGoodsSn = "G7";
    state::dialogParam = warehouse;
    TF_Posxs_Sele& d = forms::get<TF_Posxs_Sele>();
    d.FormActivate();
    return d;
  }

  QStringList shownRows(TF_Posxs_Sele& d) {
    QStringList out;
    // The headings count as a row of the model, so they are part of the result, as are the totals.
    for (int r = 0; r < d.model()->rowCount(); ++r)
      if (!d.grid->isRowHidden(r)) out << d.model()->cellText(r, 0);
    return out;
  }
  QStringList shownColumns(TF_Posxs_Sele& d) {
    QStringList out;
    for (int c = 0; c < d.model()->columnCount(); ++c)
      if (!d.grid->isColumnHidden(c)) out << d.model()->cellText(0, c);
    return out;
  }
};

}  // namespace

TEST_F(TillPickerTest, ShowsStockWithTotalsAndPicksByTheStockRule) {
  TF_Posxs_Sele& d = open("102");
  EXPECT_EQ(d.gsn->text(), "G7");
  EXPECT_EQ(d.gname->text(), "风衣");
  EXPECT_TRUE(state::curGoodsSn.isEmpty());
  const MatrixModel& m = *d.model();
  ASSERT_EQ(m.rowCount(), 5);
  ASSERT_EQ(m.columnCount(), 5);
  // 黑 has no M here because its 9 pieces are in warehouse 101. The grand total is 5 - 1 = 4, and a
  // row without any record still totals "0".
  const QStringList expected[] = {{"颜色/尺码", "M", "L", "XL", "合计"},
                                  {"红", "5", "0", "0", "5"},
                                  {"黑", "", "-1", "", "-1"},
                                  {"白", "", "", "", "0"},
                                  {"合计", "5", "-1", "0", "4"}};
  for (int r = 0; r < 5; ++r) {
    QStringList row;
    for (int c = 0; c < 5; ++c) row << m.cellText(r, c);
    EXPECT_EQ(row, expected[r]) << r;
  }
  d.cellChanged(2, 2);
  EXPECT_EQ(d.cm->text(), "L");
  EXPECT_EQ(d.colorname->text(), "黑");
  // Row 4 holds the totals, so no size is chosen and the label is cleared.
  d.cellChanged(4, 2);
  EXPECT_EQ(d.cm->text(), "");

  // With this value, cells with zero or no stock are refused with a message. Totals are refused
  // silently, and the negative 黑L passes, as only zero and empty count as no stock.
  settings::csKc = "False";
  struct Case {
    int row, col;
    bool picked;
    QString message;
  } cases[] = {{1, 2, false, "库存为0不允许销售，重新输入！"},
               {1, 3, false, "库存为0不允许销售，重新输入！"},
               {3, 1, false, "库存为0不允许销售，重新输入！"},
               {4, 1, false, ""},
               {1, 4, false, ""},
               {2, 2, true, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.row) + "," + std::to_string(c.col));
    messages->clear();
    EXPECT_EQ(d.pick(c.row, c.col), c.picked);
    EXPECT_EQ(messages->last(), c.message);
  }
  // These hold the cell (2,2), the one successful pick; the stock is handed over as the text shown
  // in the cell.
  EXPECT_EQ(d.pickedSize, "L");
  EXPECT_EQ(d.pickedColor, "黑");
  EXPECT_EQ(d.pickedStock, "-1");
  EXPECT_EQ(state::handOverText, "-1");
  // Sales without stock allowed: an empty cell can be picked.
  settings::csKc = "1";
  EXPECT_TRUE(open("102").pick(3, 1));
}

TEST_F(TillPickerTest, HidingZeroStockHidesExactlyTheEmptyColourAndSize) {
  TF_Posxs_Sele& d = open("102");
  const QStringList allRows{"颜色/尺码", "红", "黑", "白", "合计"}, allColumns{"颜色/尺码", "M", "L", "XL", "合计"};
  d.chkHide->setChecked(true);
  // setChecked() does not emit clicked(), so the test calls the handler itself.
  d.chkHideClick();
  // 白 has no record and XL only a zero, so both go. 黑 and L stay because -1 is not zero.
  EXPECT_EQ(shownRows(d), (QStringList{"颜色/尺码", "红", "黑", "合计"}));
  EXPECT_EQ(shownColumns(d), (QStringList{"颜色/尺码", "M", "L", "合计"}));
  d.chkHide->setChecked(false);
  d.chkHideClick();
  EXPECT_EQ(shownRows(d), allRows);
  EXPECT_EQ(shownColumns(d), allColumns);
  // Another warehouse's stock is not this one's.
  TF_Posxs_Sele& other = open("101");
  // Seen from 101, 黑M shows its 9 and 红M is empty, although 102 holds 5 of it.
  EXPECT_EQ(other.model()->cellText(2, 1), "9");
  EXPECT_EQ(other.model()->cellText(1, 1), "");
}

// The grid paints its cells in the picker's colours: the current cell, a
// cell with stock, an empty or zero cell and the totals.
TEST_F(TillPickerTest, CellsArePaintedInThePickersColours) {
  TF_Posxs_Sele& d = open("102");
  // The grab holds only the visible part of the table, so the grid must be large enough for the
  // cells sampled below.
  d.grid->resize(420, 160);
  // Must come before the grab. The current cell has a colour of its own, which here wins over that
  // for stock.
  d.grid->setCurrentIndex(d.model()->index(2, 2));
  const QImage img = d.grid->viewport()->grab().toImage();
  const auto background = [&](int r, int c) {
    const QRect cell = d.grid->visualRect(d.model()->index(r, c));
    // A point three pixels inside the lower right corner stays clear of the grid line and, at this
    // size, of the cell's text.
    return img.pixelColor(cell.right() - 3, cell.bottom() - 3);
  };
  const QColor orange(248, 182, 81), green(142, 216, 129);
  EXPECT_EQ(background(2, 2), QColor(0x5C, 0x8A, 0xD6));  // current: 黑L
  EXPECT_EQ(background(1, 1), orange);                    // 红M 5
  EXPECT_NE(background(1, 2), orange);                    // 红L 0
  EXPECT_NE(background(3, 1), orange);                    // 白M empty
  // A total in the last row, one in the last column and the grand total where they meet share one
  // colour.
  EXPECT_EQ(background(4, 1), green);
  EXPECT_EQ(background(1, 4), green);
  EXPECT_EQ(background(4, 4), green);
}
