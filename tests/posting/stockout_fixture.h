#pragma once
#include <vector>

#include "tests/posting/sales_fixture.h"
#include "tests/support/ledger_check.h"

// Audited sales nothing of which left yet (the stock-out in use), ending
// each test with the ledger checker.
class StockOutTest : public SalesTest {
 protected:
  void TearDown() override {
    testsupport::expectLedgersAgree(db());
    SalesTest::TearDown();
  }
  void undeliveredSale(const QString& docNo, std::vector<SaleLine> lines) {
    for (SaleLine& l : lines) l.issued = 0;
    SaleHeader h;
    h.date = "2026-03-06";
    sale(docNo, lines, h);
    auditSale(docNo);
  }
  // The id2 of the sale's n-th line.
  qint64 lineOf(int n, const QString& saleNo = "XS2603060001") {
    return db().scalar("SELECT id2 FROM qmx_lsxssp WHERE gl_djh=? ORDER BY id LIMIT 1 OFFSET ?", {saleNo, n})
        .toLongLong();
  }
};
