// Splits and bundles from their save to their audit and cancel: ledger
// rows, cost difference, stock rows, cells and totals, and the refusals
// that keep the ledger and the colour-and-size stock together.
#include <gtest/gtest.h>

#include "platform/base/usererror.h"
#include "posting/audit/auditframe.h"
#include "tests/cfkb/cfkb_fixture.h"

namespace {

// Takes splits and bundles through save, audit and cancel and compares what each step leaves in
// the goods ledger, the expense journal, the stock rows and the colour-and-size cells. A save
// leaves the document pending unless auditAtOnce is set; the audit posts it and a cancel returns
// it to pending. The refusal tests also check that a rejected step has left no rows behind. S with
// 5 pieces in red and size M is the source of the splits.
class SplitPosting : public CfkbTest {
 protected:
  void SetUp() override {
    CfkbTest::SetUp();
    stocked("S", 5, 10, {{kRed, kM, 5}});
    shirt("X");
    shirt("Y");
  }
  // Joins each ledger row into one string in the order of insertion, so a single comparison covers
  // the values, the number of rows and their order.
  QStringList ledgerRows(const QString& no) {
    QStringList out;
    const auto r = db().query("SELECT g_sn, ck_sn, gl_sl, gl_zje, ghs_name FROM qmx_goodslist WHERE gl_djh=? "
                              "ORDER BY id",
                              {no});
    for (int i = 0; i < r.size(); ++i)
      out << QStringList{r.text(i, "g_sn"), r.text(i, "ck_sn"), r.text(i, "gl_sl"), r.text(i, "gl_zje"),
                         r.text(i, "ghs_name")}
                 .join('|');
    return out;
  }
};

TEST_F(SplitPosting, ASplitSavedForAuditPostsItsRowsCellsAndCostDifference) {
  struct Case {
    const char* name;
    double yPrice;
    int journalRows;
  };
  // The source gives up 3 x 10 = 30. With Y at 2 the lines are worth 24 + 8 = 32 and the 2 over is
  // journalled; with Y at 1.5 they are worth 24 + 6 = 30 and no journal row may appear.
  for (const Case& c : {Case{"produced above the source's cost", 2, 1}, Case{"produced at its cost", 1.5, 0}}) {
    SCOPED_TRACE(c.name);
    // Both runs use the same document number, so log lines of the first would be counted in the
    // second.
    db().exec("DELETE FROM qmx_log");
    const QString no = QStringLiteral("CF26030510001");
    lines("CF", no, {{"X", 2, 12, kA}, {"Y", 4, c.yPrice, kB}});
    auto in = header("CF", no, "S", 3, 10);
    in.auditAtOnce = true;
    const auto saved = stock::saveCfkb(db(), in, ctx);
    ASSERT_TRUE(saved.audited) << saved.refusal.toStdString();
    EXPECT_EQ(ledgerRows(saved.docNo),
              (QStringList{"S|100001|-3|-30|被拆分出库", "X|100001|2|24|拆分入库",
                           "Y|100002|4|" + QString::number(4 * c.yPrice) + "|拆分入库"}));
    const auto fy = db().query("SELECT fy_je, fy_note, fy_lx, fy_kmmc, u_sn FROM qmx_yyfy WHERE gl_djh=?", {saved.docNo});
    ASSERT_EQ(fy.size(), c.journalRows);
    if (c.journalRows) {
      EXPECT_DOUBLE_EQ(fy.number(0, "fy_je"), 2);
      EXPECT_EQ(fy.text(0, "fy_note"), "拆分单" + saved.docNo + "成本差额");
      EXPECT_EQ(fy.text(0, "fy_lx"), "费用");
      EXPECT_EQ(fy.text(0, "u_sn"), "200001");
    }
    EXPECT_DOUBLE_EQ(cell("S", kA, kM), 2);
    EXPECT_DOUBLE_EQ(cell("X", kA, kM), 2);
    EXPECT_DOUBLE_EQ(cell("Y", kB, kM), 4);
    // The second run must show 1.5 here, not the 2 that the first run posted.
    EXPECT_DOUBLE_EQ(kcCbj("Y", kB), c.yPrice);  // a new stock row at the line's price
    // The total kept on the goods must equal the sum of its cells, for the source as well as the
    // products.
    for (const char* g : {"S", "X", "Y"}) EXPECT_DOUBLE_EQ(gKc(g), cellsOf(g)) << g;
    EXPECT_EQ(count("SELECT count(*) FROM qmx_cfd WHERE gl_djh=? AND cf_status=1", {saved.docNo}), 1);
    // Audited at once: only the audit's log line.
    EXPECT_EQ(count("SELECT count(*) FROM qmx_log WHERE log_note LIKE '增加未审核%'"), 0);
    // The three goods are the source S and the two lines.
    EXPECT_EQ(count("SELECT count(*) FROM qmx_log WHERE log_note=?", {"增加已审核商品拆分单" + saved.docNo + "，共3种商品"}), 1);
    testsupport::expectLedgersAgree(db());
    // The cancel has to undo the ledger, the journal and the cells together: S is back at 5 and Y
    // at 0.
    posting::cancelDocument(db(), kind("CF"), saved.docNo, ctx);
    // The cancel takes it back to pending without its rows.
    EXPECT_EQ(count("SELECT count(*) FROM qmx_goodslist WHERE gl_djh=?", {saved.docNo}), 0);
    EXPECT_EQ(count("SELECT count(*) FROM qmx_yyfy WHERE gl_djh=?", {saved.docNo}), 0);
    EXPECT_EQ(stock::cfkbHeaders(db(), "CF", false, {}).size(), 1);
    EXPECT_DOUBLE_EQ(cell("S", kA, kM), 5);
    EXPECT_DOUBLE_EQ(cell("Y", kB, kM), 0);
    testsupport::expectLedgersAgree(db());
    // Removes the document so that the next case can enter its lines under the same number.
    stock::deletePendingCfkb(db(), saved.docNo, "小王");
  }
}

TEST_F(SplitPosting, ABundleTakesItsCostFromItsComponentsAndBooksAWarehouseCostAsDifference) {
  stocked("C1", 6, 10, {{kRed, kM, 6}});
  stocked("C2", 3, 5, {{kRed, kM, 3}});
  shirt("K");
  const QString no = QStringLiteral("KB26030510001");
  lines("KB", no, {{"C1", 2, 10, kA}, {"C2", 1, 5, kA}});
  struct Cost {
    double qty, total, unit;
  };
  // The components cost 2 x 10 + 1 x 5 = 25 whatever the quantity. Asking for 5 again after 4 must
  // give 5 again, and a quantity of 0 gives the total as unit cost instead of a division by zero.
  for (const Cost& c : {Cost{5, 25, 5}, Cost{4, 25, 6.25}, Cost{5, 25, 5}, Cost{0, 25, 25}}) {
    const auto got = stock::bundleCost(db(), no, c.qty);
    EXPECT_DOUBLE_EQ(got.total, c.total);
    EXPECT_DOUBLE_EQ(got.unitCost, c.unit) << c.qty;
  }
  auto in = header("KB", no, "K", 5, 5, kB);
  const auto saved = stock::saveCfkb(db(), in, ctx);
  EXPECT_FALSE(saved.audited);
  // The log of this pending bundle counts its two components and not K.
  EXPECT_EQ(count("SELECT count(*) FROM qmx_log WHERE log_note=?", {"增加未审核捆绑单" + saved.docNo + "，共2种商品"}), 1);
  ASSERT_TRUE(stock::checkCfkb(db(), saved.docNo, ctx));
  // The bundle's receipt comes first and then its components, which leave their own warehouse
  // while K arrives in another.
  EXPECT_EQ(ledgerRows(saved.docNo), (QStringList{"K|100002|5|25|捆绑入库", "C1|100001|-2|-20|被捆绑出库",
                                                  "C2|100001|-1|-5|被捆绑出库"}));
  // Five bundles at 5 equal the 25 of the components, so there is no difference to book.
  EXPECT_EQ(count("SELECT count(*) FROM qmx_yyfy WHERE gl_djh=?", {saved.docNo}), 0);
  EXPECT_DOUBLE_EQ(cell("K", kB, kM), 5);
  EXPECT_DOUBLE_EQ(cell("C1", kA, kM), 4);
  EXPECT_DOUBLE_EQ(cell("C2", kA, kM), 2);
  for (const char* g : {"K", "C1", "C2"}) EXPECT_DOUBLE_EQ(gKc(g), cellsOf(g)) << g;
  // The colour-and-size ledger follows the stock's direction.
  EXPECT_DOUBLE_EQ(number("SELECT sum(gl_sl) FROM qmx_goodslistmx WHERE gl_djh=? AND g_sn='K'", {saved.docNo}), 5);
  // Auditing again returns false instead of throwing, and the three rows are not doubled.
  EXPECT_FALSE(stock::checkCfkb(db(), saved.docNo, ctx));  // a second audit posts nothing
  EXPECT_EQ(count("SELECT count(*) FROM qmx_goodslist WHERE gl_djh=?", {saved.docNo}), 3);
  testsupport::expectLedgersAgree(db());

  // 成本价 taken from the bundle goods' warehouse after the last line change.
  const QString no2 = QStringLiteral("KB26030510002");
  lines("KB", no2, {{"C1", 2, 10, kA}, {"C2", 1, 5, kA}});
  // The header now says 6, so five bundles are worth 30 against components of 25, and the
  // difference of 5 goes to the journal. The first bundle left 4 of C1 and 2 of C2, enough for
  // this one.
  auto in2 = header("KB", no2, "K", 5, 6, kB);
  in2.auditAtOnce = true;
  const auto saved2 = stock::saveCfkb(db(), in2, ctx);
  ASSERT_TRUE(saved2.audited) << saved2.refusal.toStdString();
  EXPECT_DOUBLE_EQ(number("SELECT fy_je FROM qmx_yyfy WHERE gl_djh=?", {saved2.docNo}), 5);
  EXPECT_EQ(text("SELECT fy_note FROM qmx_yyfy WHERE gl_djh=?", {saved2.docNo}), "捆绑单" + saved2.docNo + "成本差额");
  testsupport::expectLedgersAgree(db());
}

TEST_F(SplitPosting, TheSaveRefusesWhatWouldPartTheLedgerFromTheCells) {
  struct Case {
    const char* name;
    std::function<void(stock::CfkbSave&)> change;
    const char* message;
  };
  const QString no = QStringLiteral("CF26030510001");
  // Each case spoils one field of a header that would otherwise pass, so the exact message shows
  // which check stopped it. In the last case no lines were entered under the proposed number.
  const std::vector<Case> cases = {
      {"no right to enter", [](stock::CfkbSave& s) { s.mayEnter = false; }, "您没有权限进行商品拆分捆绑！"},
      {"no handler", [](stock::CfkbSave& s) { s.handlerSn.clear(); }, "请选择经办人！"},
      {"no warehouse", [](stock::CfkbSave& s) { s.warehouseSn.clear(); }, "请选择仓库！"},
      {"more than the stock shown", [](stock::CfkbSave& s) { s.currentStock = 2; }, "被拆分商品数量不能大于库存数量！"},
      {"header without its size", [](stock::CfkbSave& s) { s.sizeSn.clear(); }, "请选择被拆分商品的颜色和尺码！"},
      {"no lines", [](stock::CfkbSave& s) { s.proposedNo = "CF26030510009"; }, "单据中没有业务发生，不能保存！"},
  };
  // Entered once for all cases: a refused save must leave the working lines as they were.
  lines("CF", no, {{"X", 2, 12, kA}});
  for (const Case& c : cases) {
    auto in = header("CF", no, "S", 3, 10);
    c.change(in);
    try {
      stock::saveCfkb(db(), in, ctx);
      ADD_FAILURE() << c.name;
    } catch (const UserError& e) {
      EXPECT_EQ(e.text(), QString::fromUtf8(c.message)) << c.name;
    }
  }
  // A line whose cells do not hold its quantity.
  db().exec("UPDATE qmx_cfsp SET cf_sl=3 WHERE gl_djh=?", {no});
  // The line now says 3 while its cells still hold 2; posting it would put 3 into the ledger and 2
  // into the cells.
  try {
    stock::saveCfkb(db(), header("CF", no, "S", 3, 10), ctx);
    ADD_FAILURE() << "a line without its cells";
  } catch (const UserError& e) {
    EXPECT_EQ(e.text(), "商品“衬衫X”的颜色尺码数量与拆分数量不符，请修改后再保存！");
  }
  // No refused save may leave a header or a header cell behind; the header's cells are the ones
  // with tid 0.
  EXPECT_EQ(count("SELECT count(*) FROM qmx_cfd"), 0);
  EXPECT_EQ(count("SELECT count(*) FROM qmx_cfspmx WHERE tid=0"), 0);
}

TEST_F(SplitPosting, AStalePendingDocumentIsRefusedAtAuditAndStaysPending) {
  stocked("C1", 2, 10, {{kRed, kM, 2}});
  shirt("K");
  // Only with negative stock forbidden does the second audit have to fail; the context must get
  // the changed settings as well.
  settings.negativeStockAllowed = false;
  ctx.settings = settings;
  struct Case {
    const char* prefix;
    QString first, second, goods;
    PLine line;
    double qty;
  };
  // Two splits of 3 need 6 of the 5 pieces of S, and two bundles need 4 of the 2 pieces of C1.
  const Case cases[] = {{"CF", "CF26030510001", "CF26030510002", "S", {"X", 3, 10, kA}, 3},
                        {"KB", "KB26030510001", "KB26030510002", "K", {"C1", 2, 10, kA}, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prefix);
    // Two pending documents that each fit the stock, not both.
    for (const QString& no : {c.first, c.second}) {
      lines(c.prefix, no, {c.line});
      stock::saveCfkb(db(), header(c.prefix, no, c.goods, c.qty, 10), ctx);
    }
    // A pending document takes no stock, so both saves pass. Auditing the later one first uses up
    // what the earlier one was saved against.
    ASSERT_TRUE(stock::checkCfkb(db(), c.second, ctx));
    const int rows = count("SELECT count(*) FROM qmx_goodslist");
    try {
      stock::checkCfkb(db(), c.first, ctx);
      ADD_FAILURE() << "audited beyond the stock";
    } catch (const UserError& e) {
      EXPECT_TRUE(e.text().endsWith(QString("库存出现负数，不能") + (c.prefix == QString("CF") ? "拆分" : "捆绑")))
          << e.text().toStdString();
    }
    // The failed audit must leave no partial posting, and the earlier document stays the only
    // pending one.
    EXPECT_EQ(count("SELECT count(*) FROM qmx_goodslist"), rows);
    EXPECT_EQ(stock::cfkbHeaders(db(), c.prefix, false, {}).size(), 1);
    testsupport::expectLedgersAgree(db());
  }
}

TEST_F(SplitPosting, TheAuditRefusesAMissingGoodsOrWarehouse) {
  struct Case {
    const char* name;
    const char* breakIt;
    const char* repair;
    const char* message;
  };
  // Each case is broken after a save that passed, so only a check made at the audit itself can
  // find it. The lost header cell needs no real repair, since the next save writes the document
  // anew.
  const Case cases[] = {
      {"line goods deleted", "DELETE FROM qmx_goods WHERE g_sn='X'",
       "INSERT INTO qmx_goods (g_sn, g_name, g_pjjj, g_kc, g_jj, g_gdcbj, g_cgpl, g_scjj) VALUES ('X', '衬衫X', 0, 0, 0, 0, 0, 0)",
       "中的商品X不存在，不能审核！"},
      {"line warehouse deleted", "DELETE FROM qmx_ckxx WHERE ck_sn='100002'",
       "INSERT INTO qmx_ckxx (ck_sn, ck_name, ck_jm, ck_asn) VALUES ('100002', '二号仓库', 'EHCK', '')",
       "中商品Y的仓库不存在，不能审核！"},
      {"header cell row lost", "DELETE FROM qmx_cfspmx WHERE tid=0", "SELECT 1",
       "中商品S的颜色尺码数量与拆分数量不符，不能审核！"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString no = QStringLiteral("CF26030510001");
    lines("CF", no, {{"X", 2, 12, kA}, {"Y", 1, 6, kB}});
    const auto saved = stock::saveCfkb(db(), header("CF", no, "S", 3, 10), ctx);
    db().exec(c.breakIt);
    try {
      stock::checkCfkb(db(), saved.docNo, ctx);
      ADD_FAILURE();
    } catch (const UserError& e) {
      EXPECT_EQ(e.text(), "单据" + saved.docNo + QString::fromUtf8(c.message));
    }
    // The refusal leaves the document pending and posts no split rows.
    EXPECT_EQ(count("SELECT count(*) FROM qmx_cfd WHERE cf_status=0"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM qmx_goodslist WHERE gl_flag='cf'"), 0);
    db().exec(c.repair);
    // Frees the number, which the next case uses again.
    stock::deletePendingCfkb(db(), saved.docNo, "小王");
  }
}

}  // namespace
