// What the cancel of each kind does beyond the round trip: a remainder
// return reopens its receipt, a till sale or return gives its member back
// what it moved and loses its till copy.
#include <gtest/gtest.h>

#include "core/db/statement.h"
#include "posting/ledgers/avgcost.h"
#include "posting/ledgers/cashjournal.h"
#include "posting/ledgers/ledgerwriter.h"
#include "posting/ledgers/partnerledger.h"
#include "posting/ledgers/tempstock.h"
#include "tests/posting/cancel_fixture.h"
#include "tests/posting/posting_crash.h"

namespace {

// Puts a shop into the state a document leaves behind, cancels that document and checks what comes
// back. The helpers write the half-done stock-in and stock-out with plain SQL and posting calls,
// and receiptHalfIn has to run before remainderReturn, which needs the line id it returns. Where a
// test compares pictures, it takes the first before the document exists and drops the group that
// still holds the document as a draft. CancelCrash builds on the same helpers to break a cancel
// off part way.
class CancelKinds : public CancelTest {
 protected:
  // A receipt of 10 G1 (red M 6, red L 4) waiting for stock-in, of which a
  // stock-in took 4 red M: the receipt's line is open by 6.
  qint64 receiptHalfIn() {
    Line l{"G1", 10, 5, {{"01", "M", 6}, {"01", "L", 4}}};
    l.received = 0;
    Header h;
    h.date = "2026-03-06";
    h.paid = 0;
    receipt("CJ2603060001", {l}, h);
    audit("CJ2603060001");
    const qint64 line = db().scalar("SELECT id FROM qmx_jhsp WHERE j_sn='CJ2603060001'").toLongLong();
    // The stock-in by hand: the same 4 go on the line's received quantity and on the warehouse,
    // goods and cell figures, which must agree with each other. The book figure kc_zsl is not part
    // of a stock-in and stays.
    db().exec("UPDATE qmx_jhsp SET jh_rksl=4 WHERE id=?", {line});
    db().exec("UPDATE qmx_kcsp SET kc_sl=kc_sl+4 WHERE g_sn='G1' AND ck_sn='100001'");
    db().exec("UPDATE qmx_goods SET g_kc=g_kc+4 WHERE g_sn='G1'");
    db().exec("UPDATE qmx_tkc SET t_sl=t_sl+4 WHERE g_sn='G1' AND ck_sn='100001' AND color_sn='01' AND cm_sn='M'");
    // The updates above bypass the posting code, so without this the month rows would not know of
    // the 4 pieces.
    posting::refreshMonthRows(db(), "100001", "2026-03-06");
    return line;
  }

  // The remainder return the stock-in screen writes for the 6 not received
  // (red M 2, red L 4), audited at once and posted on the book stock only.
  void remainderReturn(qint64 line) {
    const QString docNo = "CT2603080001", note = "单据CJ2603060001取消出库";
    purchaseReturn(docNo, {{"G1", 6, 5, {{"01", "M", 2}, {"01", "L", 4}}}}, {.date = "2026-03-08", .paid = 0});
    db().exec("UPDATE qmx_thsp SET id2=? WHERE gl_djh=?", {line, docNo});
    db().exec("UPDATE qmx_thd SET th_status=1, th_checker='小王', th_chkrq='2026-03-08', th_note=? WHERE gl_djh=?",
              {note, docNo});
    // 4 received and 6 written off make up the full 10. Nothing is open on the line any more,
    // which is why the receipt is then flagged closed with j_crk=1.
    db().exec("UPDATE qmx_jhsp SET jh_qxsl=6 WHERE id=?", {line});
    db().exec("UPDATE qmx_jhd SET j_crk=1 WHERE j_sn='CJ2603060001'");
    // Nothing is paid, so the cash row carries no amount, but the return still has one and the
    // balances are recomputed from its day.
    posting::writeCashRow(db(), {.date = "2026-03-08", .docNo = docNo, .kind = "采购退货", .account = "现金", .note = note});
    posting::recalcCashBalances(db(), "现金", "2026-03-08");
    posting::writePartnerRow(db(), {.docNo = docNo, .date = "2026-03-08", .partnerSn = "100001", .kind = "ghs",
                                    .docKind = "CT", .docText = "采购退货单", .account = "现金", .due = -30, .note = note});
    const qint64 row = ledger("ct", "G1", "100001", "2026-03-08", -6, -30, 5, docNo);
    db().exec("UPDATE qmx_goodslist SET id2=?, tid=(SELECT id FROM qmx_thsp WHERE gl_djh=?) WHERE id=?",
              {line, docNo, row});
    posting::copyLedgerDetail(db(), "qmx_thspmx", docNo);
    // Only the book figure drops. The 6 pieces never came in, so taking them off kc_sl, g_kc or
    // the cells would remove goods that were never there.
    db().exec("UPDATE qmx_kcsp SET kc_zsl=kc_zsl-6 WHERE g_sn='G1' AND ck_sn='100001'");
    posting::recalcAverageCost(db(), row, "0", ctx.settings);
  }

  // A sale of 10 G1 (red M 6, red L 4) waiting for stock-out, of which a
  // stock-out issued 4 red M, and the remainder return the stock-out screen
  // writes for the 6 not issued: book stock and the sold quantity only.
  qint64 saleHalfOutWithRemainder() {
    SaleLine l{"G1", 10, 9, 5, {{"01", "M", 6}, {"01", "L", 4}}};
    l.issued = 0;
    Header h;
    h.date = "2026-03-06";
    sale("XS2603060001", {l}, h);
    auditSale("XS2603060001");
    const qint64 line = db().scalar("SELECT id FROM qmx_lsxssp WHERE gl_djh='XS2603060001'").toLongLong();
    db().exec("UPDATE qmx_lsxssp SET ls_cksl=4 WHERE id=?", {line});
    db().exec("UPDATE qmx_kcsp SET kc_sl=kc_sl-4 WHERE g_sn='G1' AND ck_sn='100001'");
    db().exec("UPDATE qmx_goods SET g_kc=g_kc-4 WHERE g_sn='G1'");
    db().exec("UPDATE qmx_tkc SET t_sl=t_sl-4 WHERE g_sn='G1' AND ck_sn='100001' AND color_sn='01' AND cm_sn='M'");
    posting::refreshMonthRows(db(), "100001", "2026-03-06");

    const QString docNo = "XT2603080001";
    customerReturn(docNo, {{"G1", 6, 9, 5, {{"01", "M", 2}, {"01", "L", 4}}}}, 0);
    db().exec("UPDATE qmx_xsthsp SET id2=? WHERE gl_djh=?", {line, docNo});
    db().exec("UPDATE qmx_xsthd SET th_status=1, th_checker='小王', th_chkrq='2026-03-08', th_note='单据XS2603060001取消出库' "
              "WHERE gl_djh=?",
              {docNo});
    db().exec("UPDATE qmx_lsxssp SET ls_qxsl=6 WHERE id=?", {line});
    db().exec("UPDATE qmx_lsxsd SET ls_crk=1 WHERE gl_djh='XS2603060001'");
    // The -54 is 6 pieces at the selling price of 9; the cost of 5 plays no part in what the
    // customer owes.
    posting::writePartnerRow(db(), {.docNo = docNo, .date = "2026-03-08", .partnerSn = "100001", .kind = "kh",
                                    .docKind = "XT", .docText = "顾客退货单", .account = "现金", .due = -54});
    const qint64 row = ledger("xt", "G1", "100001", "2026-03-08", -6, -54, 9, docNo);
    db().exec("UPDATE qmx_goodslist SET id2=? WHERE id=?", {line, row});
    // The sale of 10 left the book stock at 0 and the sold quantity at 10; the remainder makes
    // them 6 and 4. kc_sl is left alone because the 6 never went out.
    db().exec("UPDATE qmx_kcsp SET kc_zsl=kc_zsl+6, kc_xssl=kc_xssl-6 WHERE g_sn='G1' AND ck_sn='100001'");
    posting::recalcAverageCost(db(), row, "0", ctx.settings);
    return line;
  }

  // Has to run before a till sale that names M1. One class ends at 99, the next begins at 100 and
  // the member starts at 95, so a gain of 5 already reaches the next range; the 60 of a till sale
  // is well beyond that.
  void member() {
    db().exec("UPDATE qmx_hyfl SET hl_jfsx=99 WHERE hl_sn='100002'");
    db::insertRow(db(), "qmx_hyfl", {{"hl_sn", "100003"}, {"hl_name", "高级会员"}, {"hl_jfxx", 100}, {"hl_jfsx", 999999}});
    db::insertRow(db(), "qmx_hyxx",
                  {{"hy_sn", "M1"}, {"hy_bh", "M1"}, {"hl_sn", "100002"}, {"hh_sn", "100001"}, {"hy_jf", 95}, {"hy_zjf", 95},
                   {"hy_zhje", 200}, {"hy_ye", 0}, {"hy_zje", 0}, {"hy_cs", 0}, {"hy_sj", 1}});
    ctx.settings.points.yuanPerPoint = 1;
  }

  static Picture without(Picture p, const QStringList& names) {
    for (const QString& n : names) p.erase(n);
    return p;
  }
};

TEST_F(CancelKinds, ARemainderReturnCancelledGivesBackTheBookStockAndReopensTheReceipt) {
  const qint64 line = receiptHalfIn();
  // Taken with the receipt half in and the return not yet written. The return survives its cancel
  // as a draft, so its group would differ and is left out on both sides.
  const Picture before = without(picture(), {"returns"});
  remainderReturn(line);
  cancelAny("CT2603080001");

  // Comparing the joined text with an empty one makes a failure print what differs, not merely
  // that something does.
  EXPECT_EQ(differences(before, without(picture(), {"returns"})).join("\n").toStdString(), "");
  EXPECT_EQ(number("SELECT jh_qxsl FROM qmx_jhsp WHERE id=?", {line}), 0);
  EXPECT_EQ(number("SELECT jh_rksl FROM qmx_jhsp WHERE id=?", {line}), 4);
  EXPECT_EQ(text("SELECT j_crk FROM qmx_jhd WHERE j_sn='CJ2603060001'"), "0");
  const auto ret = db().query("SELECT th_status, th_note FROM qmx_thd WHERE gl_djh='CT2603080001'");
  EXPECT_EQ(ret.text(0, "th_status"), "0");
  EXPECT_EQ(ret.text(0, "th_note"), "");
  EXPECT_EQ(count("SELECT count(*) FROM qmx_thsp WHERE gl_djh='CT2603080001' AND id2<>0"), 0);
  EXPECT_EQ(lastLog(), "取消审核采购退货单CT2603080001");
  testsupport::expectLedgersAgree(db());
}

TEST_F(CancelKinds, ARemainderOfAReceiptStillOpenElsewhereLeavesItClosedOnlyWhenNothingIsOpen) {
  const qint64 line = receiptHalfIn();
  remainderReturn(line);
  // The 6 came after all: nothing is open once the write-off goes.
  db().exec("UPDATE qmx_jhsp SET jh_rksl=10 WHERE id=?", {line});
  // Of 10 pieces 10 are now received, so with the write-off back at 0 none are open. The cancel
  // has to work j_crk out from the line and cannot simply set it to 0.
  cancelAny("CT2603080001");
  EXPECT_EQ(number("SELECT jh_qxsl FROM qmx_jhsp WHERE id=?", {line}), 0);
  EXPECT_EQ(text("SELECT j_crk FROM qmx_jhd WHERE j_sn='CJ2603060001'"), "1");
}

TEST_F(CancelKinds, ARemainderReturnOfASaleCancelledReopensTheSaleAndLeavesTheIssuedStock) {
  const qint64 line = saleHalfOutWithRemainder();
  // Read after the remainder return, which did not touch these two figures, so its cancel may not
  // move them either.
  const double current = stock().current, cellM = cell("G1", "M");
  cancelAny("XT2603080001");
  EXPECT_EQ(number("SELECT ls_qxsl FROM qmx_lsxssp WHERE id=?", {line}), 0);
  EXPECT_EQ(text("SELECT ls_crk FROM qmx_lsxsd WHERE gl_djh='XS2603060001'"), "0");
  EXPECT_EQ(text("SELECT th_note FROM qmx_xsthd WHERE gl_djh='XT2603080001'"), "");
  EXPECT_EQ(stock().current, current);
  EXPECT_EQ(cell("G1", "M"), cellM);
  // Book stock and the sold quantity stand as the sale left them: all 10 out.
  EXPECT_EQ(stock().book, 0);
  EXPECT_EQ(stock().sold, 10);
  EXPECT_EQ(lastLog(), "取消审核商品退货单XT2603080001");
  testsupport::expectLedgersAgree(db());
}

TEST_F(CancelKinds, ATillSaleCancelledGivesTheMemberBackWhatItMovedAndLosesItsTillCopy) {
  member();
  // Taken before the sale exists. The cancelled sale stays on file unaudited, so the comparison
  // below drops the sales group from both pictures.
  const Picture before = picture();
  payTill(tillSale("XS2603080001", {{"G1", 2, 30, 5, {{"01", "M", 2}}}}, 60, "M1", 20));
  // If the sale never reached the member, the comparison after the cancel would hold without
  // proving anything.
  ASSERT_NE(before.at("members"), picture().at("members"));
  cancelAny("XS2603080001");

  EXPECT_EQ(differences(without(before, {"sales"}), without(picture(), {"sales"})).join("\n").toStdString(), "");
  const auto h = db().query("SELECT ls_status, ls_dhbz FROM qmx_lsxsd WHERE gl_djh='XS2603080001'");
  EXPECT_EQ(h.text(0, "ls_status"), "0");
  EXPECT_EQ(h.text(0, "ls_dhbz"), "0");
  EXPECT_EQ(lastLog(), "取消审核商品销售单XS2603080001");
  testsupport::expectLedgersAgree(db());
}

TEST_F(CancelKinds, ATillReturnCancelledTakesBackItsMemberMovementAndItsStock) {
  member();
  payTill(tillSale("XS2603080001", {{"G1", 2, 30, 5, {{"01", "L", 2}}}}, 60, "M1"));
  // The sale is already paid here, so its effect on member and stock is in both pictures and only
  // that of the return must vanish.
  const Picture before = picture();
  const QString xt = tillReturn("XS2603080001", "G1", QDateTime(QDate(2026, 3, 8), QTime(11, 0)));
  ASSERT_NE(before.at("members"), picture().at("members"));
  cancelAny(xt);

  EXPECT_EQ(differences(without(before, {"customer returns"}), without(picture(), {"customer returns"})).join("\n").toStdString(), "");
  const auto h = db().query("SELECT th_status, th_qk FROM qmx_xsthd WHERE gl_djh=?", {xt});
  EXPECT_EQ(h.text(0, "th_status"), "0");
  EXPECT_EQ(h.text(0, "th_qk"), "0");
  EXPECT_EQ(lastLog(), "取消审核商品退货单" + xt);
  testsupport::expectLedgersAgree(db());
}

}  // namespace

// Each cancel whole or absent, whichever statement fails and wherever the
// process dies: a member's till sale, a customer return, a remainder return.
class CancelCrash : public CancelKinds {
 protected:
  // The three documents are posted before a crash test begins, so the cancel alone is broken off.
  // The receipt is built as the argument of remainderReturn, and member() comes before the sale to
  // M1.
  void SetUp() override {
    CancelKinds::SetUp();
    member();
    payTill(tillSale("XS2603080001", {{"G1", 2, 30, 5, {{"01", "M", 2}}}}, 60, "M1", 20));
    customerReturn("XT2603070001", {{"G1", 2, 9, 5, {{"01", "L", 2}}}}, 18);
    auditAny("XT2603070001");
    remainderReturn(receiptHalfIn());
  }
  // docNo is captured by value because the operation outlives this call. It works on the database
  // handed to it, and the first two letters of the number give the kind, XS for XS2603080001.
  crash::Operation cancelOp(const QString& docNo) {
    return [this, docNo](db::Database& d) { posting::cancelDocument(d, kind(docNo.left(2).toLatin1().constData()), docNo, ctx); };
  }
};

TEST_F(CancelCrash, EachCancelIsWholeOrAbsentWhicheverStatementFails) {
  for (const QString docNo : {"XS2603080001", "XT2603070001", "CT2603080001"}) {
    SCOPED_TRACE(docNo.toStdString());
    const crash::Operation op = cancelOp(docNo);
    // The count returned must pass 15, so a cancel that runs hardly any statements cannot slip
    // through as whole.
    EXPECT_GT(crash::failEachStatement(db(), op, postingWholeOrAbsent(db(), op)), 15);
  }
}

TEST_F(CancelCrash, EachCancelIsWholeOrAbsentWhereverKilled) {
  for (const QString docNo : {"XS2603080001", "XT2603070001", "CT2603080001"}) {
    SCOPED_TRACE(docNo.toStdString());
    const crash::Operation op = cancelOp(docNo);
    crash::killAtRandom(db(), op, postingWholeOrAbsent(db(), op), 15);
  }
}
