// The loss picker's OK prices every picked line at the warehouse's cost
// and moves the lines with their cells into the document: whole or not at
// all, whichever statement fails and wherever it is killed.
#include <gtest/gtest.h>

#include "core/state/state.h"
#include "posting/store/documentstore.h"
#include "stock/bsby/bsby_queries.h"
#include "tests/stock/stocktake_fixture.h"
#include "tests/support/crash.h"

namespace {

class BsbyPickCrash : public StockControlTest {
 protected:
  void SetUp() override {
    StockControlTest::SetUp();
    stocked("S", 10, 12.5, {{kRed, kM, 10}});
    auto store = posting::DocumentStore::forPrefix(db(), "BS");
    for (const auto& [goods, qty] : {std::pair{"S", 3.0}, std::pair{"P", 2.0}}) {
      posting::LineInput in;
      in.goodsSn = goods;
      in.amounts.qty = qty;
      in.note = "受潮";
      in.cells = {{kRed, kM, qty}};
      store.addScratch(in);
    }
  }
  const crash::Operation pick = [](db::Database& d) {
    stock::confirmLossPicks(d, {"BS", kA, "BS2603060001", "2026-03-06", 0});
  };
};

// Lines and cells by what they hold (a server keeps the ids a failed run took).
crash::Snapshot picked(db::Database& d) {
  crash::Snapshot s = crash::snapshot(d, {"qmx_tempspxf", "qmx_tempspxfmx"});
  const auto lines = d.query("SELECT gl_djh, g_sn, bs_sl, bs_dj, bs_zje, bs_note, "
                             "CASE WHEN tid=id THEN 'tid=id' ELSE 'tid<>id' END AS link FROM qmx_bssp ORDER BY g_sn");
  for (int i = 0; i < lines.size(); ++i) s["qmx_bssp"] << lines.rows[i][0].toString() + "|" + lines.text(i, "g_sn") + "|" +
                                                           lines.text(i, "bs_sl") + "|" + lines.text(i, "bs_dj") + "|" +
                                                           lines.text(i, "bs_zje") + "|" + lines.text(i, "link");
  const auto cells = d.query("SELECT m.gl_djh, m.g_sn, m.t_sl, p.g_sn AS line FROM qmx_bsspmx m "
                             "LEFT JOIN qmx_bssp p ON p.id=m.tid ORDER BY m.g_sn");
  for (int i = 0; i < cells.size(); ++i)
    s["qmx_bsspmx"] << cells.text(i, "gl_djh") + "|" + cells.text(i, "g_sn") + "|" + cells.text(i, "t_sl") + "|" +
                           cells.text(i, "line");
  return s;
}

TEST_F(BsbyPickCrash, TheOkIsWholeOrAbsentWhicheverStatementFailsAndWhereverKilled) {
  const crash::Snapshot before = picked(db());
  crash::Snapshot after;
  {
    db::ScopedTransaction tx(db());
    pick(db());
    after = picked(db());
  }
  ASSERT_NE(before, after);
  ASSERT_EQ(after.at("qmx_bssp"), (QStringList{"BS2603060001|P|2|10|20|tid=id", "BS2603060001|S|3|12.5|37.5|tid=id"}));
  const auto check = [&](db::Database& d, const crash::Run& r) { crash::expectWholeOrAbsent(picked(d), before, after, r); };
  EXPECT_GT(crash::failEachStatement(db(), pick, check), 3);
  crash::killAtRandom(db(), pick, check, 15);
}

}  // namespace
