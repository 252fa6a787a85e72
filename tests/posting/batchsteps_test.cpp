// The steps a posting takes for all its lines at once must leave every row
// exactly as the same steps taken line by line: the same ledger, stock and
// goods rows, bit for bit, whatever history, stock row or cost each goods
// starts from, for a receipt, a sale and a customer return.
#include <gtest/gtest.h>

#include <vector>

#include "posting/ledgers/avgcost.h"
#include "core/db/statement.h"
#include "core/documents/documents.h"
#include "posting/ledgers/ledgerwriter.h"
#include "posting/kinds/sales_posting.h"
#include "tests/posting/ledger_fixture.h"
#include "tests/support/ledger_check.h"

namespace {

class BatchSteps : public LedgerTest {
 protected:
  // Goods that meet every case of a replay's start.
  void shop() {
    settings.amountDecimals = 4;
    goods("A", 5, 10);  // earlier rows and later ones: a back-dated line
    stockRow("A", "100001", 10, 5);
    const qint64 a = ledger("cj", "A", "100001", "2026-01-05", 10, 50, 5, "H1");
    ledger("xs", "A", "100001", "2026-03-01", 3, 45, 15, "H2");
    ledger("cj", "A", "100001", "2026-04-01", 7, 48.3, 6.9, "H3");
    goods("B", 3.333, 0);  // no stock row, no history: the goods' cost opens
    goods("C", 2, 4);      // stock in two warehouses, history after the date only
    stockRow("C", "100001", 1, 2.5);
    stockRow("C", "100002", 3, 1.75);
    ledger("xs", "C", "100001", "2026-05-01", 2, 10, 5, "H4");
    goods("D", 0, 0);  // stock row, history before the date only
    stockRow("D", "100001", 0, 0);
    const qint64 d = ledger("cj", "D", "100001", "2026-01-01", 3, 10, 3.3333, "H5");
    ledger("xs", "D", "100001", "2026-01-02", 3, 30, 10, "H6");
    ledger("cj", "D", "100001", "2026-01-03", 1, 4, 4, "H7");
    for (const qint64 first : {a, d}) posting::recalcAverageCost(db(), first, "0", settings);
  }

  // The receipt's ledger rows dated 2026-02-01 and the steps that post them.
  std::vector<posting::StockStep> receipt() {
    struct Line {
      const char* goods;
      double qty, price;
    };
    std::vector<posting::StockStep> steps;
    for (const Line& l : {Line{"A", 4, 5.55}, Line{"B", 3, 7.1}, Line{"C", 6, 1.2}, Line{"D", 0.5, 9.99}}) {
      const QString g = QString::fromLatin1(l.goods);
      const qint64 id = ledger("cj", g, "100001", "2026-02-01", l.qty, l.qty * l.price, l.price, "CJ1");
      steps.push_back({id, g, "100001", l.qty, l.qty, l.price});
    }
    return steps;
  }

  // The audited header of a sale (XS) or customer return (XT) dated
  // 2026-02-01 in warehouse 100001, read as its posting reads it.
  posting::SalesHeader salesHeader(const QString& prefix) {
    const documents::TDocKind& k = *documents::kindByPrefix(prefix);
    db::insertRow(db(), k.header.table,
                  {{k.header.number, prefix + "1"}, {k.header.date, "2026-02-01"}, {k.header.partner, "100001"},
                   {k.header.warehouse, "100001"}, {k.header.handler, "100001"}, {k.header.status, 1}});
    return posting::readSalesHeader(db(), k, prefix + "1", {"审核员", "2026-02-01", settings});
  }

  // The document's ledger rows and what each sold: a part issued, goods
  // never stocked, book stock only, a fraction. A return's rows are
  // negative and everything comes back.
  std::vector<posting::SoldRow> soldRows(const posting::SalesHeader& h) {
    struct Line {
      const char* goods;
      double qty, issued, cost;
    };
    const double sign = h.kind.prefix == QLatin1String("XT") ? -1 : 1;
    std::vector<posting::SoldRow> rows;
    for (const Line& l : {Line{"A", 4, 3, 5.55}, Line{"B", 3, 3, 7.1}, Line{"C", 6, 0, 1.2}, Line{"D", 0.5, 0.5, 9.99}}) {
      const QString g = QString::fromLatin1(l.goods);
      const double qty = sign * l.qty, issued = sign < 0 ? qty : l.issued;
      const qint64 id = ledger(h.kind.ledgerKind, g, "100001", "2026-02-01", qty, qty * 12, 12, h.docNo);
      rows.push_back({id, g, qty, issued, l.cost});
    }
    return rows;
  }

  std::vector<db::ResultSet> snapshot() {
    std::vector<db::ResultSet> out;
    for (const char* t : {"qmx_goodslist", "qmx_kcsp", "qmx_goods"})
      out.push_back(db().query(QStringLiteral("SELECT * FROM %1 ORDER BY id").arg(t)));
    return out;
  }

  static void expectSameRows(const std::vector<db::ResultSet>& byLine, const std::vector<db::ResultSet>& atOnce) {
    ASSERT_EQ(byLine.size(), atOnce.size());
    for (size_t t = 0; t < byLine.size(); ++t) {
      ASSERT_EQ(byLine[t].rows.size(), atOnce[t].rows.size());
      for (size_t r = 0; r < byLine[t].rows.size(); ++r)
        for (int c = 0; c < byLine[t].rows[r].size(); ++c)
          // The server's counters do not roll back with the pass before.
          if (byLine[t].columns[c] != QLatin1String("id")) {
            EXPECT_EQ(byLine[t].rows[r][c], atOnce[t].rows[r][c])
                << byLine[t].columns[c].toStdString() << " of row " << r << " of table " << t;
          }
    }
    EXPECT_FALSE(byLine[0].rows.empty());
  }
};

TEST_F(BatchSteps, AllLinesAtOnceWriteWhatLineByLineWrites) {
  for (const bool fixedCost : {false, true}) {
    SCOPED_TRACE(fixedCost ? "fixed cost price" : "moving cost");
    settings.fixedCostPrice = fixedCost;
    std::vector<db::ResultSet> byLine, atOnce;
    for (const bool batch : {false, true}) {
      db::ScopedTransaction t(db());
      shop();
      const auto steps = receipt();
      if (batch) {
        posting::moveStocks(db(), steps, settings);
        std::vector<posting::GoodsPrice> prices;
        for (const auto& s : steps) prices.push_back({s.goods, s.price});
        posting::setGoodsAverages(db(), prices, settings);
      } else {
        for (const auto& s : steps) {
          posting::moveStock(db(), s, settings);
          posting::setGoodsAverage(db(), s.goods, s.price, settings);
        }
      }
      (batch ? atOnce : byLine) = snapshot();
      // Left without commit: the next pass starts from the same empty tables.
    }
    expectSameRows(byLine, atOnce);
  }
  testsupport::expectLedgersAgree(db());
}

TEST_F(BatchSteps, SoldAndReturnedStockAtOnceIsWhatLineByLineWrites) {
  for (const char* prefix : {"XS", "XT"}) {
    for (const bool fixedCost : {false, true}) {
      SCOPED_TRACE(std::string(prefix) + (fixedCost ? " fixed cost price" : " moving cost"));
      settings.fixedCostPrice = fixedCost;
      std::vector<db::ResultSet> byLine, atOnce;
      for (const bool batch : {false, true}) {
        db::ScopedTransaction t(db());
        shop();
        const posting::SalesHeader h = salesHeader(QString::fromLatin1(prefix));
        const auto rows = soldRows(h);
        if (batch) {
          posting::moveSoldStocks(db(), h, rows);
        } else {
          for (const auto& r : rows) posting::moveSoldStock(db(), h, r.ledgerId, r.goods, r.qty, r.issued, r.cost);
        }
        (batch ? atOnce : byLine) = snapshot();
      }
      expectSameRows(byLine, atOnce);
    }
  }
  testsupport::expectLedgersAgree(db());
}

}  // namespace
