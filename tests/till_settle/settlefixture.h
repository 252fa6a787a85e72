#pragma once
#include <vector>

#include "core/documents/documents.h"
#include "posting/audit/dispatch.h"
#include "tests/support/crash.h"
#include "tests/till/tillfixture.h"
#include "till/rules/settlement.h"

// A till shop with stock to sell: G1 and G2 in the till's warehouse "102"
// (10 each, bought at 50 in one cell), the salesperson "100001", the
// cashier "li" with a rounding limit of 0.5, and a member "M1" (card
// "8001") with a stored-value balance.
class SettleTest : public TillTest {
 protected:
  void SetUp() override;

  struct Line {
    QString goods;
    double qty, price;
    double amount = -1;  // -1: qty x price
  };
  // The working lines of a sale of `op` (and their cells).
  void workingSale(const QString& number, const std::vector<Line>& lines, const QString& op = "li");
  void member(const QString& sn, const QString& cardNo, double balance, const QString& mobile = {});
  // A payment of the number by "li" in the till's warehouse.
  till::Payment payment(const QString& number, const QString& total, const QString& memberNo = {},
                        const QString& balance = "0");
  posting::PostingContext ctx() const;
  till::Paid pay(const till::Payment& p);
  // One piece of the sale's goods taken back through the till's own return
  // by "li", refunded in cash at `at`; the return's number.
  QString returnOnePiece(const QString& sale, const QString& goods, const QDateTime& at);

  // Every row of the sale's number in the tables a payment writes.
  qint64 rowsOf(const QString& number);
  double stockOf(const QString& goods);

  const QString kWarehouse = "102";
};

namespace settle_test {
// A till write whole or absent in every table, the ids a failed run on the
// server uses up (and the links made of them) and the log left out; the
// ledgers agree after every run.
crash::Invariant unlinkedWholeOrAbsent(db::Database& db, const crash::Operation& op);
}  // namespace settle_test
