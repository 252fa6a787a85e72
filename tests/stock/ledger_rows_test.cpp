// Every goods-ledger row a transfer, a stocktake, a loss and an overflow
// write, column by column, as recorded.
#include <gtest/gtest.h>

#include "tests/stock/stocktake_fixture.h"
#include "tests/support/ledger_rows.h"

namespace {

// The rows were recorded from receipts written as rows, without a line note.
class LedgerRowsOfStock : public StockControlTest {
 protected:
  LedgerRowsOfStock() { receiptRowsOnly = true; }
};

TEST_F(LedgerRowsOfStock, TransferStocktakeLossAndOverflowWriteTheirRowsAsRecorded) {
  stocked("S", 10, 2.5, {{kRed, kM, 5}, {kRed, kL, 5}});
  stocked("Q", 4, 1, {{kRed, kM, 4}});
  transfer("DB2603050001", {{"P", 3, 10, {{kRed, kM, 2}, {kRed, kL, 1}}}, {"Q", 1, 6, {{kRed, kM, 1}}}});
  ASSERT_TRUE(checkDj("DB2603050001"));
  // One counted down, one equal (no row), one moved between sizes.
  stocktake("PD2603060001", {{"S", {{kRed, kL, 6}}}, {"Q", {{kRed, kM, 3}}}, {"P", {{kRed, kM, 3}, {kRed, kL, 2}}}});
  auditAny("PD2603060001");
  correction("BS2603070001", {{"S", 3, 2.5, {{kRed, kM, 2}, {kRed, kL, 1}}}, {"P", 1, 10, {{kRed, kM, 1}}}}, kA,
             "2026-03-07");
  auditAny("BS2603070001");
  correction("BY2603080001", {{"Q", 2, 1.5, {{kRed, kL, 2}}}}, kB, "2026-03-08");
  auditAny("BY2603080001");
  testsupport::expectLedgerRowsAsRecorded(db(), "stock_documents");
  testsupport::expectLedgersAgree(db());
}

}  // namespace
