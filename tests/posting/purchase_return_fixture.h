#pragma once
#include <vector>

#include "tests/posting/receipt_fixture.h"

// Purchase returns audited and cancelled on a fresh shop.
class ReturnTest : public ReceiptTest {
 protected:
  void auditReturn(const QString& docNo) { posting::auditDocument(db(), kind("CT"), docNo, ctx); }
  void cancelReturn(const QString& docNo) { posting::cancelDocument(db(), kind("CT"), docNo, ctx); }

  // 10 pieces of G1 at 5 received and paid: red M 6, red L 4.
  void firstReceipt() {
    receipt("CJ2603050001", {{"G1", 10, 5, {{"01", "M", 6}, {"01", "L", 4}}}});
    audit("CJ2603050001");
  }
};
