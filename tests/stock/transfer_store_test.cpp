// Transfer lines, saves and pending documents through the document store,
// and the rules the transfer window applies around them.
#include <gtest/gtest.h>

#include "platform/base/usererror.h"
#include "posting/store/documentstore.h"
#include "stock/rules/transfer_rules.h"
#include "tests/stock/transfer_fixture.h"

namespace {

// Runs transfers through the document store and the transfer rules against a test database, then
// checks the rows, messages and query results that follow. Lines are first added as working rows
// under a proposed number; the save turns them into a pending header in qmx_kcdbd, with the lines
// in qmx_dbsp and their cells in qmx_dbspmx, and auditing then closes the document to changes. A
// save must be given the number that adding the line handed back, since that can differ from the
// proposed one. The current operator's name is global state that decides whose lines are meant, so
// it has to be set before each step.
class TransferStore : public TransferTest {
 protected:
  posting::DocumentStore store() { return posting::DocumentStore::forPrefix(db(), "DB"); }
  // The cells are not compared with the quantity here, so a test can build a line that disagrees
  // with itself. One price serves as both plain and taxed price, and the total is their product: 3
  // at 10 gives 30.
  posting::LineInput line(const QString& goods, double qty, double price, std::vector<posting::CellQty> cells) {
    posting::LineInput in;
    in.goodsSn = goods;
    in.amounts.price = in.amounts.taxedPrice = price;
    in.amounts.qty = qty;
    in.amounts.total = qty * price;
    in.cells = std::move(cells);
    return in;
  }
  // The sending warehouse goes in as the document's own warehouse and ends up in ck_out, while the
  // receiving one travels as the extra field ck_in. Look rows up by the returned number.
  QString save(const QString& proposed, const QString& from = kA, const QString& to = kB) {
    posting::SaveInput in;
    in.proposedNo = proposed;
    in.date = "2026-03-05";
    in.handlerSn = "200001";
    in.warehouseSn = from;
    in.fields = {{"ck_in", to}, {"db_note", "调货"}};
    // The hook gets the number being saved and reads the operator's name when it runs, not when it
    // is queued. An error thrown here has to undo the whole save.
    in.after.push_back([](db::Database& d, const QString& no) {
      stock::checkLinesHoldCells(d, no, state::curOperatorName);
    });
    return store().save(in);
  }
};

TEST_F(TransferStore, ALineCarriesItsOwnIdAndTheSalePriceAndSavesUnderItsNumber) {
  // The sale price is set apart from the line's price of 10, so the 25 found in db_sj can only
  // have come from the goods record.
  db().exec("UPDATE qmx_goods SET g_sj=25 WHERE g_sn='P'");
  const auto w = store().addLine("DB2603050001", "2026-03-05", line("P", 3, 10, {{kRed, kM, 2}, {kRed, kL, 1}}));
  EXPECT_EQ(count("SELECT count(*) FROM qmx_dbsp WHERE id=? AND tid=id AND db_sj=25 AND db_zje=30", {w.lineId}), 1);
  EXPECT_EQ(count("SELECT count(*) FROM qmx_dbspmx WHERE tid=?", {w.lineId}), 2);
  // One line with two cells comes back as two working rows, one for each cell.
  EXPECT_EQ(store().workingRows(w.docNo).size(), 2);
  const QString no = save(w.docNo);
  EXPECT_EQ(count("SELECT count(*) FROM qmx_kcdbd WHERE gl_djh=? AND ck_out=? AND ck_in=? AND u_sn='200001' "
                  "AND db_status=0",
                  {no, kA, kB}),
            1);
  const auto pending = store().pendingHeaders();
  ASSERT_EQ(pending.size(), 1);
  EXPECT_EQ(pending.text(0, "ck_name"), "主仓库");
  EXPECT_EQ(pending.text(0, "ck_name2"), "二号仓库");
  EXPECT_EQ(pending.text(0, "u_name"), "张三");
  EXPECT_EQ(store().pendingCells().size(), 2);
  // Auditing comes last because the pending lists above must be read while the document still has
  // status 0.
  EXPECT_TRUE(checkDj(no));
  testsupport::expectLedgersAgree(db());
}

// A line whose cells no longer hold its quantity is refused at the save,
// which then writes nothing.
TEST_F(TransferStore, TheSaveRefusesALineWhoseCellsDoNotHoldItsQuantity) {
  // Adding accepts a quantity of 1 with no cells at all; the mismatch only counts when the
  // document is saved.
  const auto w = store().addLine("DB2603050001", "2026-03-05", line("P", 1, 10, {}));
  EXPECT_EQ(testsupport::userErrorText([&] { save(w.docNo); }), "商品“衬衫P”的颜色尺码数量与调拨数量不符，请修改后再保存！");
  EXPECT_EQ(count("SELECT count(*) FROM qmx_kcdbd"), 0);
}

TEST_F(TransferStore, TwoOperatorsOnOneProvisionalNumberEndWithTwoDocumentsOfTheirOwnLines) {
  const QString no = "DB2603050001";
  store().addLine(no, "2026-03-05", line("P", 1, 10, {{kRed, kM, 1}}));
  state::curOperatorName = "小李";
  // The second operator's line moves to a number of its own at once.
  const auto w = store().addLine(no, "2026-03-05", line("P", 2, 10, {{kRed, kL, 2}}));
  EXPECT_NE(w.docNo, no);
  const QString second = save(w.docNo);
  // The save's cell check goes by the current operator, so the first name has to be back before
  // that operator's line is saved.
  state::curOperatorName = "小王";
  const QString first = save(no);
  EXPECT_NE(first, second);
  // The quantities differ, 1 and 2, so lines that were swapped or merged under one number would
  // show up as a wrong sum.
  for (const auto& [docNo, who, qty] : {std::tuple{first, "小王", 1}, std::tuple{second, "小李", 2}}) {
    EXPECT_EQ(count("SELECT count(*) FROM qmx_kcdbd WHERE gl_djh=? AND a_name=?", {docNo, who}), 1) << who;
    EXPECT_EQ(number("SELECT sum(db_sl) FROM qmx_dbsp WHERE gl_djh=? AND a_name=?", {docNo, who}), qty) << who;
    EXPECT_EQ(number("SELECT sum(t_sl) FROM qmx_dbspmx WHERE gl_djh=? AND a_name=?", {docNo, who}), qty) << who;
  }
}

// One operator on two workstations shares the working rows of a number: the
// first save takes them, the second is refused instead of moving the saved
// document's lines to a header of its own.
TEST_F(TransferStore, TheSameOperatorSavingANumberTwiceLeavesTheFirstDocumentWhole) {
  const QString no = "DB2603050001";
  store().addLine(no, "2026-03-05", line("P", 1, 10, {{kRed, kM, 1}}));
  store().addLine(no, "2026-03-05", line("P", 2, 10, {{kRed, kL, 2}}));
  EXPECT_EQ(save(no), no);
  EXPECT_EQ(testsupport::userErrorText([&] { save(no); }), "单据" + no + "已保存，不能重复保存！");
  // The second workstation's window closed without saving leaves them too.
  store().discardWorking(no);
  EXPECT_EQ(count("SELECT count(*) FROM qmx_kcdbd"), 1);
  // Both lines, 1 and 2 pieces, went out with the first save, so the sum stays 3 in the lines and
  // in the cells after the refused save and the discard.
  EXPECT_EQ(number("SELECT sum(db_sl) FROM qmx_dbsp WHERE gl_djh=?", {no}), 3);
  EXPECT_EQ(number("SELECT sum(t_sl) FROM qmx_dbspmx WHERE gl_djh=?", {no}), 3);
}

TEST_F(TransferStore, DeletingAPendingTransferTakesItsRowsAndLeavesAnAuditedOne) {
  store().addLine("DB2603050001", "2026-03-05", line("P", 1, 10, {{kRed, kM, 1}}));
  const QString no = save("DB2603050001");
  // Pending documents are deleted and redated by the header's row id, not by their number.
  const qint64 id = db().scalar("SELECT id FROM qmx_kcdbd WHERE gl_djh=?", {no}).toLongLong();
  store().deletePending(id);
  // No other document exists at this point, so the counts need no filter and must be zero.
  EXPECT_EQ(count("SELECT count(*) FROM qmx_dbsp"), 0);
  EXPECT_EQ(count("SELECT count(*) FROM qmx_dbspmx"), 0);
  EXPECT_EQ(text("SELECT log_note FROM qmx_log ORDER BY id DESC LIMIT 1"), "删除库存调拨单：" + no);

  store().addLine("DB2603050002", "2026-03-05", line("P", 1, 10, {{kRed, kM, 1}}));
  const QString audited = save("DB2603050002");
  checkDj(audited);
  const qint64 auditedId = db().scalar("SELECT id FROM qmx_kcdbd WHERE gl_djh=?", {audited}).toLongLong();
  EXPECT_EQ(testsupport::userErrorText([&] { store().deletePending(auditedId); }), "该单据已审核，不能修改或删除！");
  EXPECT_EQ(testsupport::userErrorText([&] { store().changePendingDate(auditedId, "2026-03-04"); }), "该单据已审核，不能修改或删除！");
  EXPECT_EQ(count("SELECT count(*) FROM qmx_dbsp WHERE gl_djh=?", {audited}), 1);
}

TEST_F(TransferStore, TheSaveChecksInTheirOrder) {
  struct Case {
    stock::TransferSave in;
    const char* message;
  };
  // Each case but the last has one fault in an otherwise complete save. The last has none, and its
  // empty text means that no error was raised.
  const Case cases[] = {
      {{0, "200001", kA, kB, "主仓库", "二号仓库"}, "没有调拨商品，不能保存！"},
      {{1, "", kA, kB, "主仓库", "二号仓库"}, "请选择经办人！"},
      {{1, "200001", "", kB, "", "二号仓库"}, "请选择调出仓库！"},
      {{1, "200001", kA, "", "主仓库", ""}, "请选择调入仓库！"},
      {{1, "200001", kA, kA, "主仓库", "主仓库"}, "调出仓库与调入仓库不能相同！"},
      {{1, "200001", kA, kB, "主仓库", "二号仓库"}, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(testsupport::userErrorText([&] { stock::checkTransferSave(c.in); }), QString::fromUtf8(c.message)) << c.message;
}

TEST_F(TransferStore, AmountsFollowTheTransferPriceBasis) {
  // The product is rounded, not the price: 3 × 10.004 is 30.012, which becomes 30.01 at two
  // places, whereas rounding the price first would give 30.00.
  EXPECT_DOUBLE_EQ(stock::transferAmount(3, 10.004, 25, "0", false, 2), 30.012);
  EXPECT_DOUBLE_EQ(stock::transferAmount(3, 10.004, 25, "0", true, 2), 30.01);
  // Basis "1" takes the sale price, 3 × 25 = 75; "0" and "2" take the transfer price.
  EXPECT_DOUBLE_EQ(stock::transferAmount(3, 10, 25, "1", false, 2), 75);
  EXPECT_DOUBLE_EQ(stock::transferAmount(3, 10, 25, "2", false, 2), 30);
}

// The four views of audited transfers, and the filters each one takes.
TEST_F(TransferStore, TheQueryModesListAuditedTransfersOnly) {
  // Two audited transfers run in opposite directions, with 3 and 1 pieces at 10, so the summary
  // must show 4 pieces for 40. The third stays pending and would raise every count below if it
  // were let in.
  transfer("DB2603050001", {{"P", 3, 10, {{kRed, kM, 2}, {kRed, kL, 1}}}});
  checkDj("DB2603050001");
  transfer("DB2603060001", {{"P", 1, 10, {{kRed, kM, 1}}}}, kB, kA, "2026-03-06");
  checkDj("DB2603060001");
  transfer("DB2603070001", {{"P", 1, 10, {{kRed, kM, 1}}}}, kA, kB, "2026-03-07");  // pending
  const auto filter = [](const char* from, const char* to, const char* key = "", const char* out = "",
                          const char* in = "", const char* handler = "") {
    stock::QueryFilter q;
    q.from = from;
    q.to = to;
    q.key = key;
    q.outSn = out;
    q.inSn = in;
    q.handlerSn = handler;
    return q;
  };
  const stock::QueryFilter f = filter("2026-03-01", "2026-03-31");
  using M = stock::QueryMode;
  const auto rows = [&](M m, const stock::QueryFilter& q) { return db().query(stock::transferQuery(m, q)); };

  const auto docs = rows(M::Documents, f);
  ASSERT_EQ(docs.size(), 2);
  EXPECT_EQ(docs.text(0, "gl_djh"), "DB2603060001");  // newest number first
  EXPECT_EQ(docs.text(0, "dcck"), "二号仓库");
  EXPECT_EQ(docs.text(0, "u_name"), "张三");
  const auto summary = rows(M::Summary, f);
  ASSERT_EQ(summary.size(), 1);
  EXPECT_DOUBLE_EQ(summary.number(0, "sl"), 4);
  EXPECT_DOUBLE_EQ(summary.number(0, "zje"), 40);
  EXPECT_EQ(rows(M::Details, f).size(), 2);
  // No transfer lies in these dates, yet the three audited cells are listed: this view leaves the
  // date range out.
  EXPECT_EQ(rows(M::Cells, filter("2030-01-01", "2030-01-31")).size(), 3);  // any date
  EXPECT_EQ(db().query(stock::transfersOfGoods("P", f)).size(), 2);
  EXPECT_EQ(db().query(stock::transferLines("DB2603050001")).size(), 1);

  struct Case {
    const char* what;
    stock::QueryFilter filter;
    int documents;
  };
  // Each warehouse filter finds one of the two opposite transfers. "主仓" also finds just one,
  // although the other transfer receives into that warehouse, because the key looks at the sending
  // name and not the receiving one.
  const Case cases[] = {
      {"one day", filter("2026-03-05", "2026-03-05"), 1},
      {"sending warehouse", filter("2026-03-01", "2026-03-31", "", kB), 1},
      {"receiving warehouse", filter("2026-03-01", "2026-03-31", "", "", kB), 1},
      {"handler", filter("2026-03-01", "2026-03-31", "", "", "", "100001"), 0},
      {"key on the number", filter("2026-03-01", "2026-03-31", "0306"), 1},
      {"key on the sending name", filter("2026-03-01", "2026-03-31", "主仓"), 1},
      {"a percent sign is literal", filter("2026-03-01", "2026-03-31", "%"), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(rows(M::Documents, c.filter).size(), c.documents) << c.what;
  // No dates are set, which the cell view allows. The key matches the goods' name here.
  stock::QueryFilter goods;
  goods.goodsKey = "衬衫P";
  EXPECT_EQ(rows(M::Cells, goods).size(), 3);
  goods.goodsKey = "Q";
  EXPECT_EQ(rows(M::Cells, goods).size(), 0);
}

}  // namespace
