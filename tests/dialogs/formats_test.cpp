/*
 * Checks how decimal settings turn into display formats for grid columns, footers and number
 * editors. Each formats function gets a Decimals value, or falls back to the loaded settings when
 * none is passed, and the tests read back the text that the grid or editor then shows. A setting
 * out of range must leave the existing format alone.
 */
#include <gtest/gtest.h>

#include "coreui/formats.h"
#include "core/state/settings.h"
#include "platform/grid/gridview.h"
#include "platform/grid/numberedit.h"

namespace {

using formats::Decimals;

class FormatsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Columns are je, sl and sl2, so the footers sum je to 1234.5 - 20 = 1214.5 and sl to 0 + 3 =
    // 3.
    std::vector<QVariantList> rows{{1234.5, 0.0, -0.5}, {-20.0, 3.0, 2.25}};
    grid.model()->setTable({"je", "sl", "sl2"}, std::move(rows));
    grid.setSummary("je", grid::Summary::Sum, "designed");
    grid.setSummary("sl", grid::Summary::Sum, "designed");
  }
  QString shown(int row, const char* column) {
    return grid.model()->displayText(row, grid.model()->columnIndex(column));
  }
  grid::GridView grid;
};

TEST_F(FormatsTest, AmountColumnsAndEditors) {
  formats::setAmountColumnFormat(grid, "je", Decimals{2, 2, "2", ""});
  EXPECT_EQ(shown(0, "je"), "1,234.50");
  EXPECT_EQ(shown(1, "je"), "-20.00");
  EXPECT_EQ(grid.model()->editor("je"), grid::ResultModel::Editor::Currency);

  // The first number sets the places of an amount, here one, and the symbol goes between the minus
  // sign and the digits.
  formats::setAmountBandedFormat(grid, "je", Decimals{1, 2, "2", "¥"});
  EXPECT_EQ(shown(0, "je"), "¥1,234.5");
  EXPECT_EQ(shown(1, "je"), "-¥20.0");

  grid::NumberEdit edit;
  edit.setValue(1234.5);
  formats::setAmountEditFormat(&edit, Decimals{0, 2, "2", ""});
  EXPECT_EQ(edit.decimalPlaces(), 0);
  // The allowed length grows with the places: 13 with none here, 20 with seven in the range test.
  EXPECT_EQ(edit.maxLength(), 13);
  EXPECT_EQ(edit.displayText(), "1,235");
}

TEST_F(FormatsTest, QuantitiesAndTheRangeGuard) {
  formats::setQtyColumnFormat(grid, "sl", Decimals{2, 0, "2", ""});
  EXPECT_EQ(shown(0, "sl"), "");  // a zero quantity is an empty cell
  EXPECT_EQ(shown(1, "sl"), "3");
  formats::setQtyBandedFormat(grid, "sl2", Decimals{2, 1, "2", ""});
  EXPECT_EQ(shown(0, "sl2"), "-.5");

  // Out of range: the editor still takes places and length, nothing else changes.
  grid::NumberEdit edit;
  edit.setDisplayFormat("#0.00;-#0.00");
  const Decimals seven{2, 7, "2", ""};
  formats::setQtyEditFormat(&edit, seven);
  EXPECT_EQ(edit.decimalPlaces(), 7);
  EXPECT_EQ(edit.maxLength(), 20);
  EXPECT_EQ(edit.displayFormat(), "#0.00;-#0.00");
  // A recognisable marker: if a guarded call wrote anything, this text would be gone.
  grid.setColumnFormat("sl", "designed");
  formats::setQtyColumnFormat(grid, "sl", seven);
  formats::setQtyFooterFormat(grid, "sl", seven);
  formats::setQtyBandedFooter(grid, "sl", seven);
  EXPECT_EQ(grid.model()->format("sl"), "designed");
  EXPECT_EQ(grid.summaryFormat("sl"), "designed");
}

TEST_F(FormatsTest, FootersFollowTheirOwnSettings) {
  const Decimals s{2, 3, "4", ""};
  formats::setTotalFooterFormat(grid, "je", s);
  // Four places come from the third setting, "4", while the banded amount footer below uses the
  // first and the quantity footer the second.
  EXPECT_EQ(grid.footerText("je"), "1,214.5000");
  formats::setAmountBandedFooter(grid, "je", s);
  EXPECT_EQ(grid.footerText("je"), "1,214.50");
  formats::setQtyFooterFormat(grid, "sl", s);
  EXPECT_EQ(grid.footerText("sl"), "3.000");

  grid.setSummaryFormat("je", "designed");
  formats::setTotalFooterFormat(grid, "je", Decimals{7, 3, "4", ""});  // guarded by amountDecimals
  EXPECT_EQ(grid.summaryFormat("je"), "designed");
}

TEST_F(FormatsTest, LoadedSettingsAreTheDefault) {
  settings::amountDecimals = 2;
  settings::csHbfh = "";
  formats::setAmountColumnFormat(grid, "je");
  EXPECT_EQ(shown(0, "je"), "1,234.50");
  settings::qtyDecimals = 0;
  formats::setQtyColumnFormat(grid, "sl");
  EXPECT_EQ(shown(0, "sl"), "");
}

}  // namespace
