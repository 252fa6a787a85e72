// Whatever the sign of a document's quantities, its audit moves the stock
// and the colour x size cells by the same amounts, for every kind that
// posts cells at its audit.
#include <gtest/gtest.h>

#include <functional>

#include "tests/posting/cancel_fixture.h"
#include "tests/posting/posting_crash.h"

namespace {

class StockCellsTest : public CancelTest {
 protected:
  // Stock against cells of every goods and warehouse, one text each.
  QStringList stockAgainstCells() {
    // Each goods is measured three ways: the total kept on its own row, the sum of its colour x
    // size cells and the sum of its stock rows, the last two over all warehouses. The coalesce
    // turns a goods without cells or stock rows into 0, so it still gets a line.
    QStringList out;
    const auto r = db().query(
        "SELECT g.g_sn, coalesce(g.g_kc,0), coalesce((SELECT sum(t.t_sl) FROM qmx_tkc t WHERE t.g_sn=g.g_sn),0), "
        "coalesce((SELECT sum(s.kc_sl) FROM qmx_kcsp s WHERE s.g_sn=g.g_sn),0) FROM qmx_goods g ORDER BY g.g_sn");
    // The test below splits this text at spaces and reads words 2, 4 and 6 as the three
    // quantities, so a changed label or a goods number with a space in it would shift them.
    for (const auto& row : r.rows)
      out << row[0].toString() + " g_kc " + QString::number(row[1].toDouble()) + " cells " +
                 QString::number(row[2].toDouble()) + " kc_sl " + QString::number(row[3].toDouble());
    return out;
  }
};

TEST_F(StockCellsTest, EachKindMovesStockAndCellsTogetherWhateverTheSign) {
  struct Case {
    const char* name;
    const char* docNo;
    // Kept as a function so that the document is written inside its own case's transaction and not
    // while the table is built.
    std::function<void()> write;
    double g1Change;  // of G1's stock and cells alike
  };
  // Receipts and customer returns add their signed quantity, sales and purchase returns subtract
  // it. The sale of +3 and -1 sells 2 pieces net and so moves stock by -2, while the sale of -2
  // brings 2 back.
  const Case cases[] = {
      {"a receipt of a line of -3", "CJ2603060001",
       [this] { receipt("CJ2603060001", {{"G1", -3, 5, {{"01", "M", -3}}}}); }, -3},
      {"a receipt of cells -5 and +3", "CJ2603060002",
       [this] { receipt("CJ2603060002", {{"G1", -2, 5, {{"01", "M", -5}, {"01", "L", 3}}}}); }, -2},
      {"a receipt of a positive line", "CJ2603060003",
       [this] { receipt("CJ2603060003", {{"G1", 2, 5, {{"01", "L", 2}}}}); }, 2},
      {"a sale of a line of -2", "XS2603070001",
       [this] { sale("XS2603070001", {{"G1", -2, 9, 5, {{"01", "M", -2}}}}); }, 2},
      {"a sale of cells +3 and -1", "XS2603070002",
       [this] { sale("XS2603070002", {{"G1", 2, 9, 5, {{"01", "M", 3}, {"01", "L", -1}}}}); }, -2},
      {"a purchase return of a line of -2", "CT2603070001",
       [this] { purchaseReturn("CT2603070001", {{"G1", -2, 5, {{"01", "M", -2}}}}); }, 2},
      {"a purchase return of a positive line", "CT2603070002",
       [this] { purchaseReturn("CT2603070002", {{"G1", 3, 5, {{"01", "M", 3}}}}); }, -3},
      {"a customer return of a line of -1", "XT2603070001",
       [this] { customerReturn("XT2603070001", {{"G1", -1, 9, 5, {{"01", "L", -1}}}}, -9); }, -1},
      {"a customer return of a positive line", "XT2603070002",
       [this] { customerReturn("XT2603070002", {{"G1", 2, 9, 5, {{"01", "L", 2}}}}, 18); }, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Lives for one pass of the loop and is not committed here, so each case starts from the same
    // stock.
    db::ScopedTransaction isolate(db());
    c.write();
    // Read after the document is written but before its audit, so the difference holds what the
    // audit moved and nothing else.
    const double before = number("SELECT sum(t_sl) FROM qmx_tkc WHERE g_sn='G1'");
    auditAny(c.docNo);
    EXPECT_DOUBLE_EQ(number("SELECT sum(t_sl) FROM qmx_tkc WHERE g_sn='G1'") - before, c.g1Change);
    for (const QString& line : stockAgainstCells()) {
      const QStringList v = line.split(' ');
      EXPECT_EQ(v[2], v[4]) << line.toStdString();
      EXPECT_EQ(v[4], v[6]) << line.toStdString();
    }
    testsupport::expectLedgersAgree(db());
    // Its cancel puts both back alike.
    cancelAny(c.docNo);
    EXPECT_DOUBLE_EQ(number("SELECT sum(t_sl) FROM qmx_tkc WHERE g_sn='G1'"), before);
    testsupport::expectLedgersAgree(db());
  }
}

TEST_F(StockCellsTest, ANegativeReceiptIsWholeOrAbsentWhicheverStatementFails) {
  // Mixed signs within one line: -5 and +3 make the line's -2.
  receipt("CJ2603060001", {{"G1", -2, 5, {{"01", "M", -5}, {"01", "L", 3}}}});
  const crash::Operation op = [this](db::Database& d) {
    posting::auditDocument(d, kind("CJ"), "CJ2603060001", ctx);
  };
  EXPECT_GT(crash::failEachStatement(db(), op, postingWholeOrAbsent(db(), op)), 10);
}

}  // namespace
