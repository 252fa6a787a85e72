// The document store on a kind whose lines carry quantities only: working
// lines, a deleted cell, the pending list and its quantity total.
#include <gtest/gtest.h>

#include "core/state/state.h"
#include "posting/store/documentstore.h"
#include "tests/posting/stockin_fixture.h"

namespace {

// One open receipt line of six G1 (red M 4, red L 2) is the ground for both tests. They write
// stock-ins against it but audit none, and every test ends with the ledger checker.
class StockInStore : public StockInTest {
 protected:
  void SetUp() override {
    StockInTest::SetUp();
    state::curOperatorName = "小王";
    openReceipt("CJ2603050001", {{"G1", 6, 5, {{"01", "M", 4}, {"01", "L", 2}}}});
    line = lineOf("CJ2603050001");
  }
  void TearDown() override {
    testsupport::expectLedgersAgree(db());
    StockInTest::TearDown();
  }
  // The line quantity is summed from the cells, so line and cells cannot disagree. The sum has to
  // come before the move, which gives the vector away.
  posting::LineInput input(std::vector<posting::CellQty> cells) {
    posting::LineInput in;
    in.goodsSn = "G1";
    for (const auto& c : cells) in.amounts.qty += c.qty;
    in.cells = std::move(cells);
    // The line points back to its receipt twice: by number in j_sn and by the receipt line's id2.
    in.extra = {{"j_sn", "CJ2603050001"}, {"id2", line}, {"t_jhrq", "2026-03-11"}};
    return in;
  }
  posting::DocumentStore store() { return posting::DocumentStore::forPrefix(db(), "RK"); }
  qint64 line = 0;
};

TEST_F(StockInStore, WorkingLinesCarryQuantitiesAndTheirCellsOnly) {
  auto s = store();
  const auto w = s.addLine("RK26031100001", "2026-03-11", input({{"01", "M", 3}, {"01", "L", 1}}));
  EXPECT_EQ(number("SELECT rk_sl FROM qmx_rksp WHERE id=?", {w.lineId}), 4);
  // The count helper reads one integer here, not a number of rows: a new line's tid is its own id.
  EXPECT_EQ(count("SELECT tid FROM qmx_rksp WHERE id=?", {w.lineId}), w.lineId);
  EXPECT_EQ(count("SELECT id2 FROM qmx_rksp WHERE id=?", {w.lineId}), line);

  // One line with two cells comes back as two rows, each with the eid by which its cell is
  // deleted.
  const auto rows = s.workingRows(w.docNo);
  ASSERT_EQ(rows.size(), 2);
  EXPECT_EQ(rows.text(0, "color_name") + rows.text(0, "cm_name"), text("SELECT color_name FROM qmx_color WHERE "
                                                                       "color_sn='01'") +
                                                                      text("SELECT cm_name FROM qmx_cm WHERE cm_sn='M'"));
  EXPECT_EQ(rows.value(0, "t_sl").toDouble(), 3);
  EXPECT_EQ(rows.text(1, "j_sn"), "CJ2603050001");

  // A deleted cell lowers the line; the last one takes the line with it.
  EXPECT_FALSE(s.deleteCell(rows.value(0, "eid").toLongLong(), posting::LineDecimals::current()));
  // Red M 3 goes from the line's 4, which leaves 1. The second eid comes from the rows read before
  // this deletion.
  EXPECT_EQ(number("SELECT rk_sl FROM qmx_rksp WHERE id=?", {w.lineId}), 1);
  EXPECT_TRUE(s.deleteCell(rows.value(1, "eid").toLongLong(), posting::LineDecimals::current()));
  EXPECT_EQ(count("SELECT count(*) FROM qmx_rksp"), 0);
}

TEST_F(StockInStore, APendingDocumentListsAndFollowsItsQuantity) {
  stockIn("RK26031100001", {{line, {{"01", "M", 3}}}});
  stockIn("RK26031100002", {{line, {{"01", "L", 1}}}});
  // This second line is written past the store, without cells and after the header was saved.
  db().exec("INSERT INTO qmx_rksp (gl_djh, rk_sl, g_sn, a_name, j_sn, id2) VALUES ('RK26031100001', 2, 'G1', '小王', "
            "'CJ2603050001', ?)",
            {line});
  auto s = store();
  posting::PendingFilter f;
  f.docKey = "RK26031100001";
  const auto heads = s.pendingHeaders(f);
  ASSERT_EQ(heads.size(), 1);
  EXPECT_EQ(heads.text(0, "u_name"), text("SELECT u_name FROM qmx_user WHERE u_sn='100001'"));
  const qint64 head = heads.value(0, "id").toLongLong();
  EXPECT_EQ(s.pendingLines(head).size(), 2);
  // The call names no document: the two stock-ins hold one cell each, and the line inserted by
  // hand has none.
  EXPECT_EQ(s.pendingCells().size(), 2);

  // The lowest id is the line of 3 that stockIn wrote, since the line of 2 was inserted later.
  const qint64 first = count("SELECT min(id) FROM qmx_rksp WHERE gl_djh='RK26031100001'");
  EXPECT_FALSE(s.deletePendingLine(head, first));
  // What stays is the line of 2, so the header must say 2. Taking 3 off the total saved before
  // that line existed would not give this.
  EXPECT_EQ(number("SELECT rk_zsl FROM qmx_rkd WHERE id=?", {head}), 2);
  EXPECT_EQ(count("SELECT count(*) FROM qmx_rkspmx WHERE gl_djh='RK26031100001'"), 0);

  s.deletePending(head);
  EXPECT_EQ(count("SELECT count(*) FROM qmx_rkd WHERE gl_djh='RK26031100001'"), 0);
  EXPECT_EQ(count("SELECT count(*) FROM qmx_rksp WHERE gl_djh='RK26031100001'"), 0);
  EXPECT_EQ(count("SELECT count(*) FROM qmx_rksp WHERE gl_djh='RK26031100002'"), 1);
}

}  // namespace
