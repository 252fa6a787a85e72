// The stock windows name their picker button and show or hide the import
// menu as their configuration says; the stocktake's query has no advanced
// search.
#include <QPushButton>
#include <QToolButton>
#include <gtest/gtest.h>

#include "stock/kcdb/kcdb.h"
#include "stock/pd/kcpd.h"
#include "stock/pd/kcpd_query.h"
#include "tests/support/fixture.h"

namespace {

class StockWindowButtonsTest : public testsupport::ProgramFolderTest {};

TEST_F(StockWindowButtonsTest, PickerCaptionAndImportMenuFollowTheWindowsConfiguration) {
  TF_Kcdb transfer;
  EXPECT_EQ(transfer.addButton()->text(), "添加商品(F2)");
  EXPECT_TRUE(transfer.importButton()->isHidden());
  TF_Kcpd stocktake;
  EXPECT_EQ(stocktake.addButton()->text(), "产品添加(F2)");
  EXPECT_FALSE(stocktake.importButton()->isHidden());
  StocktakeQueryTab query;
  EXPECT_TRUE(query.btnAdvanced->isHidden());
}

}  // namespace
