// A receipt returned whole, the audit of returns refused on a shortage, and
// the marks the return leaves on its receipt.
#include <gtest/gtest.h>

#include "core/state/state.h"
#include "platform/base/usererror.h"
#include "posting/store/documentstore.h"
#include "posting/kinds/purchase_return_posting.h"
#include "tests/posting/purchase_return_fixture.h"
#include "tests/support/fixture.h"

namespace {

// Turns an audited receipt into a purchase return and audits returns against the stock that is
// left. receiveWholeReturn copies the receipt's lines and cells under a proposed number, and save
// then has the document store make a pending return of them, marking the receipt when asked. The
// last two tests skip the copying and write their returns with purchaseReturn. The operator's name
// is global state, so SetUp sets it before any lines are received and TearDown clears it for the
// next test.
class WholeReturn : public ReturnTest {
 protected:
  void SetUp() override {
    ReturnTest::SetUp();
    state::curOperatorName = "小王";
    shirt("G1");
    shirt("G2");
    // 10 of G1 at 5 (red M 6, red L 4) at discount 0.9, and the placeholder.
    receipt("CJ2603050001", {{"G1", 10, 5, {{"01", "M", 6}, {"01", "L", 4}}}, {"00000000", 0, 0, {}}});
    // 10 at 5 with discount 0.9 is 45. The rows are changed while the receipt is still pending, so
    // that the audit below posts these amounts.
    db().exec("UPDATE qmx_jhsp SET jh_dzl=0.9, jh_zje=45, jh_je=45 WHERE g_sn='G1'");
    // The placeholder carries an amount but no quantity, which shows that the return leaves the
    // line out whatever its money.
    db().exec("UPDATE qmx_jhsp SET jh_zje=-5, jh_je=-5 WHERE g_sn='00000000'");
    audit("CJ2603050001");
  }
  void TearDown() override {
    state::curOperatorName.clear();
    ReturnTest::TearDown();
  }
  QString received(const QString& no) {
    // With false the receipt's own lines decide what goes back; the stock-in test passes true to
    // count audited stock-ins instead.
    return posting::receiveWholeReturn(db(), "CJ2603050001", no, "2026-03-07", false);
  }
  // Saves the operator's working lines of the number as a pending return.
  qint64 save(const QString& no, bool whole) {
    auto store = posting::DocumentStore::forPrefix(db(), "CT");
    posting::SaveInput in;
    in.proposedNo = no;
    in.date = "2026-03-07";
    in.partnerText = "普通供货商";
    in.partnerSn = in.handlerSn = in.warehouseSn = "100001";
    // The header amounts are negated, as a return's are, while its lines stay positive.
    in.fields = {{"th_yfje", -45}, {"th_sfje", -45}, {"th_jsfs", 1}, {"th_kmmc", "现金"}};
    if (whole)
      in.after.push_back([](db::Database& d, const QString& docNo) {
        // The mark takes the number the store hands to the callback, not the proposed one, so it
        // names the return as saved.
        posting::markWholeReturn(d, "CJ2603050001", docNo);
      });
    const QString saved = store.save(in);
    return db().scalar("SELECT id FROM qmx_thd WHERE gl_djh=?", {saved}).toLongLong();
  }
};

TEST_F(WholeReturn, TheReceiptsLinesComeWithTheirCellsAndDiscountWithoutThePlaceholder) {
  EXPECT_EQ(received("CT26030710001"), "CT26030710001");
  const auto lines = db().query("SELECT * FROM qmx_thsp WHERE gl_djh='CT26030710001'");
  ASSERT_EQ(lines.size(), 1);
  EXPECT_EQ(lines.text(0, "g_sn"), "G1");
  EXPECT_DOUBLE_EQ(lines.number(0, "th_dzl"), 0.9);
  EXPECT_DOUBLE_EQ(lines.number(0, "th_sl"), 10);
  // The discounted amount is copied, 45 and not 10 at 5 = 50.
  EXPECT_DOUBLE_EQ(lines.number(0, "th_zje"), 45);
  // A line's tid is its own id, and its cells point to the line through the same value.
  EXPECT_EQ(lines.value(0, "tid"), lines.value(0, "id"));
  EXPECT_EQ(count("SELECT count(*) FROM qmx_thspmx WHERE tid=? AND gl_djh='CT26030710001'", {lines.value(0, "id")}), 2);

  // Saved, the receipt is marked; deleting the pending return clears it.
  const qint64 header = save("CT26030710001", true);
  auto marks = db().query("SELECT j_th, j_dhdid FROM qmx_jhd WHERE j_sn='CJ2603050001'");
  EXPECT_EQ(marks.text(0, "j_th") + "/" + marks.text(0, "j_dhdid"), "1/CT26030710001");
  // The refusal comes already when the lines are fetched, before anything is saved, because the
  // receipt still carries the first return's mark.
  EXPECT_EQ(testsupport::userErrorText([&] { received("CT26030710002"); }),
            "进货单CJ2603050001已经整单退货，不能重复退货！");
  posting::DocumentStore::forPrefix(db(), "CT").deletePending(header);
  marks = db().query("SELECT j_th, j_dhdid FROM qmx_jhd WHERE j_sn='CJ2603050001'");
  EXPECT_EQ(marks.text(0, "j_th") + "/" + marks.text(0, "j_dhdid"), "0/");
  // The count has no filter, so it would also catch cells left by the refused second attempt.
  EXPECT_EQ(count("SELECT count(*) FROM qmx_thspmx"), 0);
}

TEST_F(WholeReturn, WithStockInsOnlyWhatTheirAuditsReceivedGoesBack) {
  // An audited stock-in received red M 4, a pending one red M 2 and red L 4.
  const qint64 line = db().scalar("SELECT id FROM qmx_jhsp WHERE g_sn='G1'").toLongLong();
  struct StockIn {
    const char* no;
    // 1 is audited, 0 pending.
    int status;
    std::vector<Cell> cells;
  };
  for (const StockIn& s : {StockIn{"RK2603060001", 1, {{"01", "M", 4}}}, StockIn{"RK2603060002", 0, {{"01", "M", 2}, {"01", "L", 4}}}}) {
    db().exec("INSERT INTO qmx_rkd (gl_djh, rk_status) VALUES (?, ?)", {s.no, s.status});
    // The returned id becomes the tid of the cells inserted below.
    const qint64 rk = db().scalar("INSERT INTO qmx_rksp (gl_djh, g_sn, j_sn, id2) VALUES (?, 'G1', 'CJ2603050001', ?) "
                                  "RETURNING id",
                                  {s.no, line})
                          .toLongLong();
    for (const Cell& c : s.cells)
      db().exec("INSERT INTO qmx_rkspmx (gl_djh, g_sn, color_sn, cm_sn, t_sl, tid) VALUES (?, 'G1', ?, ?, ?, ?)",
                {s.no, c.colour, c.size, c.qty, rk});
  }
  posting::receiveWholeReturn(db(), "CJ2603050001", "CT26030710001", "2026-03-07", true);
  const auto lines = db().query("SELECT th_sl, th_zje, th_je FROM qmx_thsp");
  ASSERT_EQ(lines.size(), 1);
  EXPECT_DOUBLE_EQ(lines.number(0, "th_sl"), 4);
  EXPECT_DOUBLE_EQ(lines.number(0, "th_zje"), 18) << "4 at 5 with discount 0.9";
  const auto cells = db().query("SELECT cm_sn, t_sl FROM qmx_thspmx");
  // Red L came only with the pending stock-in, so it has no cell here, and red M counts 4 rather
  // than 6.
  ASSERT_EQ(cells.size(), 1);
  EXPECT_EQ(cells.text(0, "cm_sn") + cells.text(0, "t_sl"), "M4");
}

TEST_F(WholeReturn, AShortReturnStaysPendingWhileTheOthersPost) {
  // Red M holds 6: the second return wants 7.
  purchaseReturn("CT2603070001", {{"G1", 1, 5, {{"01", "M", 1}}}});
  purchaseReturn("CT2603070002", {{"G1", 7, 5, {{"01", "M", 7}}}});
  purchaseReturn("CT2603070003", {{"G1", 2, 5, {{"01", "L", 2}}}});
  QStringList refused;
  for (const char* no : {"CT2603070001", "CT2603070002", "CT2603070003"}) {
    // The catch sits inside the loop, so the refusal of the second return does not keep the third
    // from being audited. Only a UserError is expected; any other exception fails the test.
    try {
      posting::auditPurchaseReturnDocument(db(), kind("CT"), no, ctx);
    } catch (const UserError& e) {
      refused << e.text();
    }
  }
  ASSERT_EQ(refused.size(), 1);
  EXPECT_TRUE(refused[0].endsWith("库存出现负数，不能退货")) << refused[0].toStdString();
  EXPECT_EQ(text("SELECT th_status FROM qmx_thd WHERE gl_djh='CT2603070002'"), "0");
  EXPECT_EQ(count("SELECT count(*) FROM qmx_thd WHERE th_status=1"), 2);
  EXPECT_EQ(count("SELECT count(*) FROM qmx_goodslist WHERE gl_djh='CT2603070002'"), 0);
  // Only the first return took red M: 6 - 1 = 5, which is why 7 could not be met.
  EXPECT_DOUBLE_EQ(number("SELECT t_sl FROM qmx_tkc WHERE g_sn='G1' AND cm_sn='M'"), 5);
  testsupport::expectLedgersAgree(db());

  // Returns at zero stock allowed: it posts.
  ctx.settings.negativeStockAllowed = true;
  // The refused return is still pending and can be audited again unchanged: 5 - 7 = -2.
  posting::auditPurchaseReturnDocument(db(), kind("CT"), "CT2603070002", ctx);
  EXPECT_DOUBLE_EQ(number("SELECT t_sl FROM qmx_tkc WHERE g_sn='G1' AND cm_sn='M'"), -2);
  testsupport::expectLedgersAgree(db());
}

TEST_F(WholeReturn, APendingReturnsHeaderFollowsItsLinesNegated) {
  // Two lines of the same goods, 12 and 6, give a header of -18.
  const qint64 header = purchaseReturn("CT2603070001", {{"G1", 2, 6, {{"01", "M", 2}}}, {"G1", 1, 6, {{"01", "L", 1}}}});
  auto store = posting::DocumentStore::forPrefix(db(), "CT");
  const qint64 first = db().scalar("SELECT min(id) FROM qmx_thsp").toLongLong();
  // Deleting the first line takes its 12 off. The second line remains, and the header row is still
  // there to be read with -6.
  EXPECT_FALSE(store.deletePendingLine(header, first));
  const auto h = db().query("SELECT th_yfje, th_sfje FROM qmx_thd WHERE id=?", {header});
  EXPECT_DOUBLE_EQ(h.number(0, "th_yfje"), -6);
  // The return was saved as paid back in full, and the paid amount follows the lines down together
  // with the payable.
  EXPECT_DOUBLE_EQ(h.number(0, "th_sfje"), -6);
}

}  // namespace
