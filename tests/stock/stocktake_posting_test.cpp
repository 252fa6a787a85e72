// The stocktake's audit, its save guards and the cancel of everything after
// the last count, on the transfer's shop.
#include <gtest/gtest.h>

#include "platform/base/usererror.h"
#include "tests/stock/stocktake_fixture.h"

namespace {

// The tests count S, which starts in A with 10 at cost 2.5, split evenly over red M and red L.
// They share one document number, so a test that writes it more than once has to undo the earlier
// writing first.
class StocktakePosting : public StockControlTest {
 protected:
  void SetUp() override {
    StockControlTest::SetUp();
    stocked("S", 10, 2.5, {{kRed, kM, 5}, {kRed, kL, 5}});
  }
  // The ledger check reads db(), so it runs before the base class tears down. It sees only the
  // state a test ends in; states in between need their own check.
  void TearDown() override {
    testsupport::expectLedgersAgree(db());
    StockControlTest::TearDown();
  }
  const QString no = "PD2603060001";
};

TEST_F(StocktakePosting, TheCountBecomesTheStockAndItsCancelPutsBackEveryCell) {
  // Red M was cleared in the count: only red L 5 is counted.
  stocktake(no, {{"S", {{kRed, kL, 5}}}});
  // Taken before the audit, so that the difference further down counts the audit's own log entry
  // and not those of the setup.
  const int logs = count("SELECT count(*) FROM qmx_log");
  auditAny(no);

  const auto rows = db().query("SELECT gl_flag, gl_sl, gl_zje, gl_je, gl_sysl, ghs_name, u_name, gl_kc, ck_sn, "
                               "id2, gl_checker FROM qmx_goodslist WHERE gl_djh=? ORDER BY id", {no});
  ASSERT_EQ(rows.size(), 1);
  EXPECT_EQ(rows.text(0, "gl_flag"), "pd");
  // The ledger row holds the difference, not the count: 5 counted - 10 in the book = -5, worth -5
  // * 2.5 = -12.5. The quantity left after it is 5.
  EXPECT_DOUBLE_EQ(rows.number(0, "gl_sl"), -5);
  EXPECT_DOUBLE_EQ(rows.number(0, "gl_zje"), -12.5);
  EXPECT_DOUBLE_EQ(rows.number(0, "gl_je"), -12.5);
  EXPECT_DOUBLE_EQ(rows.number(0, "gl_sysl"), 5);
  EXPECT_EQ(rows.text(0, "ghs_name"), "库存盘点");
  EXPECT_EQ(rows.text(0, "u_name"), "张三");
  EXPECT_DOUBLE_EQ(rows.number(0, "gl_kc"), 5);
  // id2 ties the ledger row to the stocktake line it came from.
  EXPECT_EQ(rows.text(0, "id2"), text("SELECT id FROM qmx_kcpdsp WHERE gl_djh=?", {no}));
  EXPECT_DOUBLE_EQ(stock("S", kA), 5);
  EXPECT_DOUBLE_EQ(goodsStock("S"), 5);
  // Red M has no cell in the count, yet the audit sets it to 0: a cell left out of a counted goods
  // means none was found.
  EXPECT_DOUBLE_EQ(cell("S", kA, kM), 0);
  EXPECT_DOUBLE_EQ(cell("S", kA, kL), 5);
  const auto fy = db().query("SELECT fy_rq, fy_lx, fy_sc, fy_flag, fy_je, u_sn, fy_note, de_sn, fy_kmmc, fy_chk, "
                             "a_name FROM qmx_yyfy WHERE gl_djh=?", {no});
  ASSERT_EQ(fy.size(), 1);
  EXPECT_EQ(QStringList({fy.text(0, "fy_rq"), fy.text(0, "fy_lx"), fy.text(0, "fy_sc"), fy.text(0, "fy_flag"),
                         fy.text(0, "u_sn"), fy.text(0, "fy_note"), fy.text(0, "de_sn"), fy.text(0, "fy_kmmc"),
                         fy.text(0, "fy_chk"), fy.text(0, "a_name")})
                .join("|"),
            "2026-03-06|费用|费用|1|200001|商品盘点单" + no + "成本差额|100001|现金|1|审核员");
  // A shortage is booked as an expense with flag 1 and keeps its minus sign.
  EXPECT_DOUBLE_EQ(fy.number(0, "fy_je"), -12.5);
  EXPECT_EQ(count("SELECT count(*) FROM qmx_log") - logs, 1);
  EXPECT_EQ(text("SELECT log_note FROM qmx_log ORDER BY id DESC LIMIT 1"), "库存盘点单通过" + no + "审核，共1个商品");
  // The emptied cell is kept for the cancel.
  EXPECT_EQ(count("SELECT count(*) FROM qmx_kcpdspmx WHERE gl_djh=? AND t_sl=0 AND t_oldsl=5 AND cm_sn=? AND tid<0",
                  {no, kM}), 1);
  // Checked here as well because the cancel below replaces this state before TearDown looks at it.
  testsupport::expectLedgersAgree(db());

  cancelAny(no);
  EXPECT_DOUBLE_EQ(stock("S", kA), 10);
  EXPECT_DOUBLE_EQ(goodsStock("S"), 10);
  // Red M gets its 5 back from t_oldsl of the kept row with the negative tid; the count itself
  // never listed that cell.
  EXPECT_DOUBLE_EQ(cell("S", kA, kM), 5);
  EXPECT_DOUBLE_EQ(cell("S", kA, kL), 5);
  EXPECT_EQ(count("SELECT count(*) FROM qmx_yyfy WHERE gl_djh=?", {no}), 0);
  EXPECT_EQ(count("SELECT count(*) FROM qmx_kcpd WHERE gl_djh=? AND pd_status=0", {no}), 1);
}

// A surplus of 3 at cost 1 is booked as income of 3 with flag 2. Moving pieces between sizes
// leaves the sum at 6 + 4 = 10, equal to the book, so neither a ledger row nor a journal row is
// written, but the cells still change from 10/0 to 6/4.
TEST_F(StocktakePosting, TheDifferenceGoesToIncomeExpenseOrNowhere) {
  stocked("Q", 10, 1, {{kRed, kM, 10}});
  struct Case {
    const char* name;
    std::vector<TCell> cells;
    int ledgerRows;
    const char* journal;  // fy_lx/fy_flag/fy_je, empty: no row
    double m, l;
  };
  const Case cases[] = {
      {"13 of 10 at cost 1", {{kRed, kM, 13}}, 1, "收入/2/3", 13, 0},
      {"10 of 10, moved between sizes", {{kRed, kM, 6}, {kRed, kL, 4}}, 0, "", 6, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The transaction is never committed, so every case starts from the same stock and can use the
    // same document number.
    db::ScopedTransaction isolate(db());
    stocktake(no, {{"Q", c.cells}});
    auditAny(no);
    EXPECT_EQ(count("SELECT count(*) FROM qmx_goodslist WHERE gl_djh=?", {no}), c.ledgerRows);
    const auto fy = db().query("SELECT fy_lx, fy_flag, fy_je FROM qmx_yyfy WHERE gl_djh=?", {no});
    EXPECT_EQ(fy.empty() ? QString() : fy.text(0, "fy_lx") + "/" + fy.text(0, "fy_flag") + "/" +
                                            QString::number(fy.number(0, "fy_je")),
              QString::fromUtf8(c.journal));
    EXPECT_DOUBLE_EQ(cell("Q", kA, kM), c.m);
    EXPECT_DOUBLE_EQ(cell("Q", kA, kL), c.l);
    EXPECT_DOUBLE_EQ(stock("Q", kA), c.m + c.l);
    // TearDown runs after the case is rolled back and would not see its ledgers, so they are
    // compared inside the loop.
    testsupport::expectLedgersAgree(db());
  }
}

TEST_F(StocktakePosting, ABrokenCountIsRefusedWithNothingWritten) {
  // breakIt runs after the count is stored and before the audit, so each case starts from a sound
  // document and spoils one thing. In the first case the line keeps its 4 while its only cell
  // drops to 2.
  struct Case {
    const char* name;
    std::function<void()> breakIt;
    QString message;
  };
  const Case cases[] = {
      {"cells edited after the count", [&] { db().exec("UPDATE qmx_kcpdspmx SET t_sl=2 WHERE gl_djh=?", {no}); },
       "单据" + no + "中商品S的颜色尺码数量与盘点数量不符，不能审核！"},
      {"the goods is gone", [&] { db().exec("DELETE FROM qmx_goods WHERE g_sn='S'"); },
       "单据" + no + "中的商品S不存在，不能审核！"},
      {"the warehouse is gone", [&] { db().exec("DELETE FROM qmx_ckxx WHERE ck_sn=?", {kA}); },
       "单据" + no + "的盘点仓库不存在，不能审核！"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    db::ScopedTransaction isolate(db());
    stocktake(no, {{"S", {{kRed, kL, 4}}}});
    c.breakIt();
    const int ledger = count("SELECT count(*) FROM qmx_goodslist");
    EXPECT_EQ(testsupport::userErrorText([&] { auditAny(no); }), c.message);
    EXPECT_EQ(count("SELECT count(*) FROM qmx_goodslist"), ledger);
    EXPECT_EQ(count("SELECT count(*) FROM qmx_kcpd WHERE gl_djh=? AND pd_status=0", {no}), 1);
    // Red M is not in this count, so an audit that got as far as the cells would have cleared it;
    // 5 shows that it did not.
    EXPECT_DOUBLE_EQ(cell("S", kA, kM), 5);
  }
}

TEST_F(StocktakePosting, TheSaveGuardsAndThePendingAuditRefuseACountLaterBusinessContradicts) {
  // Gives the text of the refusal, or an empty string when the save is allowed.
  const auto refusal = [&](const QString& date) {
    return testsupport::userErrorText([&] { posting::refuseStocktakeSave(db(), no, date, kA); });
  };
  EXPECT_EQ(refusal("2026-03-06"), "单据中没有业务发生，不能保存！");
  stocktake(no, {{"S", {{kRed, kM, 5}, {kRed, kL, 5}}}});
  // The guard looks at the lines under the number and needs no header, since it runs before the
  // header is written.
  db().exec("DELETE FROM qmx_kcpd WHERE gl_djh=?", {no});  // still being entered
  EXPECT_EQ(refusal("2026-03-06"), "");

  // A transfer out of A on the day does not block; one after the day does.
  transfer("DB2603060001", {{"S", 1, 2.5, {{kRed, kM, 1}}}}, kA, kB, "2026-03-06");
  EXPECT_TRUE(checkDj("DB2603060001"));
  EXPECT_EQ(refusal("2026-03-06"), "");
  transfer("DB2603070001", {{"S", 1, 2.5, {{kRed, kL, 1}}}}, kA, kB, "2026-03-07");
  EXPECT_TRUE(checkDj("DB2603070001"));
  EXPECT_EQ(refusal("2026-03-06"), "在【2026-03-06】日期之后盘点的商品已发生业务，不能盘点！");
  // The same transfer no longer blocks once the count carries its date: only business dated
  // strictly later counts.
  EXPECT_EQ(refusal("2026-03-07"), "");

  // The pending stocktake overtaken by the transfer stays pending.
  db::insertRow(db(), "qmx_kcpd", {{"gl_djh", no}, {"pd_rq", "2026-03-06"}, {"pd_status", 0}, {"ck_sn", kA},
                                   {"a_name", "小王"}});
  const QString blocked = "在【2026-03-06】日期之后盘点的商品已发生业务，，\r\n\r\n单号为：【DB2603070001】，"
                          "\r\n\r\n不能盘点，该盘点单 " + no + " 已作废！";
  // The message names the transfer of the 7th alone, as the one of the count's own day is no
  // obstacle.
  EXPECT_EQ(posting::getPdMsg(db(), no, "2026-03-06", kA), blocked);
  EXPECT_EQ(testsupport::userErrorText([&] { posting::checkStocktake(db(), no, ctx); }), blocked);
  EXPECT_EQ(count("SELECT count(*) FROM qmx_kcpd WHERE gl_djh=? AND pd_status=0", {no}), 1);
  EXPECT_EQ(count("SELECT count(*) FROM qmx_goodslist WHERE gl_djh=?", {no}), 0);

  // A later stocktake of the warehouse, pending or audited, blocks; one of
  // another warehouse does not.
  db::insertRow(db(), "qmx_kcpd", {{"gl_djh", "PD2603080001"}, {"pd_rq", "2026-03-08"}, {"pd_status", 0},
                                   {"ck_sn", kB}, {"a_name", "小李"}});
  EXPECT_EQ(refusal("2026-03-07"), "");
  db().exec("UPDATE qmx_kcpd SET ck_sn=? WHERE gl_djh='PD2603080001'", {kA});
  EXPECT_EQ(refusal("2026-03-07"), "在【2026-03-07】日期之后已有盘点单，不能再次盘点！");
}

TEST_F(StocktakePosting, EverythingAfterTheLastCountOfTheWarehouseIsCancelled) {
  // A third warehouse allows a later transfer that does not touch A, to show that the cancel keeps
  // to the warehouse of the count.
  db().exec("INSERT INTO qmx_ckxx (ck_sn, ck_name, ck_jm, ck_asn) VALUES ('100003', '三号仓库', 'SHCK', '')");
  // Besides being a document of the count's own day, this puts red L 1 of P into B, which
  // DB2603070002 moves on.
  transfer("DB2603060001", {{"P", 3, 10, {{kRed, kM, 2}, {kRed, kL, 1}}}}, kA, kB, "2026-03-06");
  ASSERT_TRUE(checkDj("DB2603060001"));
  stocktake(no, {{"S", {{kRed, kM, 5}, {kRed, kL, 4}}}});
  auditAny(no);
  transfer("DB2603070001", {{"P", 1, 10, {{kRed, kM, 1}}}}, kA, kB, "2026-03-07");
  ASSERT_TRUE(checkDj("DB2603070001"));
  transfer("DB2603070002", {{"P", 1, 10, {{kRed, kL, 1}}}}, kB, "100003", "2026-03-07");
  ASSERT_TRUE(checkDj("DB2603070002"));

  const posting::LastStocktake last = posting::lastStocktake(db(), kA);
  EXPECT_EQ(last.docNo, no);
  EXPECT_EQ(posting::cascadeQuestion(last),
            "您的操作将取消审核最后一笔库存盘点单：\r\n\r\n单号：" + no +
                "，开单日期：2026-03-06，\r\n\r\n之后的所有其他业务单据，确认吗？");
  // A warehouse that was never counted gives an empty docNo.
  EXPECT_TRUE(posting::lastStocktake(db(), kB).docNo.isEmpty());
  QStringList refusals;
  posting::CancelOptions o;
  o.checkRights = false;
  // The callback collects refusals of single documents; an empty list means the one later document
  // was cancelled without objection. The count that marks the starting point stays audited.
  const auto r = posting::cancelAfterStocktake(db(), last, kA, ctx, o, [&](const QString& t) { refusals << t; });
  EXPECT_EQ(posting::cascadeSummary(r), "取消审核完成，共1个单据，\r\n\r\n取消审核 1 个单据。");
  EXPECT_TRUE(refusals.isEmpty()) << refusals.join("\n").toStdString();
  EXPECT_EQ(text("SELECT db_status FROM qmx_kcdbd WHERE gl_djh='DB2603070001'"), "0");
  EXPECT_EQ(text("SELECT db_status FROM qmx_kcdbd WHERE gl_djh='DB2603060001'"), "1") << "the count's own day";
  EXPECT_EQ(text("SELECT db_status FROM qmx_kcdbd WHERE gl_djh='DB2603070002'"), "1") << "another warehouse";
  EXPECT_EQ(text("SELECT pd_status FROM qmx_kcpd WHERE gl_djh=?", {no}), "1");
}

}  // namespace
