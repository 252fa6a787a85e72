// A pending receipt or return moved to another date: its number, lines and
// cells move together, its own rows alone, and whole or not at all.
#include <gtest/gtest.h>

#include "posting/store/docdate.h"
#include "tests/posting/purchase_return_fixture.h"
#include "tests/support/crash.h"
#include "tests/support/fixture.h"

namespace {

// The tests save pending documents, ask for the number the dialog would show, then apply the
// change and look for the rows under the old and the new number. The header is followed by its id,
// which stays the same while the number changes.
class DocumentDate : public ReturnTest {
 protected:
  void SetUp() override {
    ReturnTest::SetUp();
    shirt("G1");
    shirt("G2");
    // A second warehouse, for the test that moves a return to other stock.
    db().exec("INSERT INTO qmx_ckxx (ck_sn, ck_name) VALUES ('100002', '二号仓')");
  }
  // Fills in what a change needs, with the same supplier, warehouse and handler throughout.
  // Freight and invoice fields keep their defaults, so a test sets those it is about.
  posting::DateChange move(qint64 header, const QString& date, const QString& proposed) {
    posting::DateChange c;
    c.headerId = header;
    c.newDate = date;
    c.proposedNo = proposed;
    c.supplierSn = "100001";
    c.warehouseSn = "100001";
    c.handlerSn = "100001";
    return c;
  }
  posting::DateChangeResult change(const char* prefix, const posting::DateChange& c) {
    return posting::changeDocumentDate(db(), kind(prefix), c, settings);
  }
  // Gives the number the dialog would show; nothing is reserved by it, so the save may end with
  // another.
  QString proposal(const char* prefix, const QString& oldNo, const QString& oldDate, const QString& date) {
    return posting::dateDialogNumber(db(), kind(prefix), oldNo, oldDate, date);
  }
  // Where the document's rows are: header, lines, cells under each number.
  int rowsUnder(const char* table, const char* column, const QString& docNo) {
    return count(QStringLiteral("SELECT count(*) FROM %1 WHERE %2=?").arg(table, column), {docNo});
  }
};

TEST_F(DocumentDate, AReceiptMovesToTheNextNumberOfItsNewDateWithItsLinesCellsAndContract) {
  const qint64 id = receipt("CJ26030510001", {{"G1", 3, 5, {{"01", "M", 2}, {"01", "L", 1}}}});
  db().exec("UPDATE qmx_jhd SET ht_sn='HT01' WHERE id=?", {id});
  // The contract and the receipt point at each other, the contract by document number, so the move
  // has to rewrite gl_djh here too.
  db().exec("INSERT INTO qmx_htgl (ht_sn, ghs_sn, gl_djh) VALUES ('HT01', '100001', 'CJ26030510001')");
  Header earlier;
  earlier.date = "2026-03-04";
  // This receipt holds the first number of the 4th, which is why the proposal below ends in 2.
  receipt("CJ26030410001", {{"G2", 1, 9, {{"01", "L", 1}}}}, earlier);

  const QString shown = proposal("CJ", "CJ26030510001", "2026-03-05", "2026-03-04");
  EXPECT_EQ(shown, "CJ26030410002");
  posting::DateChange c = move(id, "2026-03-04", shown);
  c.freight = 10;
  // The spaces around the number are there to be trimmed: the header must store FP9.
  c.invoiceNo = " FP9 ";
  c.invoiceAmount = 15;
  EXPECT_EQ(change("CJ", c).docNo, "CJ26030410002");

  const auto h = db().query("SELECT * FROM qmx_jhd WHERE id=?", {id});
  EXPECT_EQ(h.text(0, "j_sn"), "CJ26030410002");
  EXPECT_EQ(h.text(0, "j_jhrq"), "2026-03-04");
  EXPECT_EQ(h.text(0, "j_yffs"), "对方付运费") << "freight without 我方付费";
  EXPECT_EQ(h.text(0, "j_fpno"), "FP9");
  EXPECT_DOUBLE_EQ(h.number(0, "j_fpje"), 15);
  EXPECT_EQ(rowsUnder("qmx_jhsp", "j_sn", "CJ26030410002"), 1);
  // One line with two cells, M and L; both tables must follow the header, and no line may stay
  // under the old number.
  EXPECT_EQ(rowsUnder("qmx_jhspmx", "gl_djh", "CJ26030410002"), 2);
  EXPECT_EQ(rowsUnder("qmx_jhsp", "j_sn", "CJ26030510001"), 0);
  EXPECT_EQ(text("SELECT gl_djh FROM qmx_htgl WHERE ht_sn='HT01'"), "CJ26030410002");

  // Back to its old date: the old number again, the fees' payer cleared.
  EXPECT_EQ(proposal("CJ", "CJ26030410002", "2026-03-04", "2026-03-05"), "CJ26030510001");
  EXPECT_EQ(change("CJ", move(id, "2026-03-05", "CJ26030510001")).docNo, "CJ26030510001");
  EXPECT_EQ(text("SELECT j_yffs FROM qmx_jhd WHERE id=?", {id}), "");
  EXPECT_EQ(rowsUnder("qmx_jhspmx", "gl_djh", "CJ26030510001"), 2);
}

TEST_F(DocumentDate, ANumberTakenMeanwhileGivesTheNextFreeOne) {
  const qint64 id = receipt("CJ26030510001", {{"G1", 3, 5, {{"01", "M", 3}}}});
  // No document is dated the 4th yet, so the number shown is CJ26030410001; the line inserted next
  // takes it, and the save moves on to 0002.
  const QString shown = proposal("CJ", "CJ26030510001", "2026-03-05", "2026-03-04");
  // Another operator's working line takes the shown number before the save.
  db().exec("INSERT INTO qmx_jhsp (j_sn, g_sn, jh_sl, a_name) VALUES (?, 'G2', 1, '小李')", {shown});
  EXPECT_EQ(change("CJ", move(id, "2026-03-04", shown)).docNo, "CJ26030410002");
  EXPECT_EQ(rowsUnder("qmx_jhsp", "j_sn", shown), 1) << "the other operator's line stays";

  // The operator's own working line of a new document holds the next one:
  // the moved document never joins it.
  db().exec("INSERT INTO qmx_jhsp (j_sn, g_sn, jh_sl, a_name) VALUES ('CJ26030310001', 'G2', 1, '小王')");
  // The document is dated the 4th by now and is found by its id. Had it taken 0001, the working
  // line of G2 would have become one of its lines.
  EXPECT_EQ(change("CJ", move(id, "2026-03-03", "CJ26030310001")).docNo, "CJ26030310002");
  EXPECT_EQ(rowsUnder("qmx_jhsp", "j_sn", "CJ26030310001"), 1);
}

TEST_F(DocumentDate, OnlyThePendingDocumentsOwnRowsMove) {
  // An audited return and another operator's pending one share the number.
  const qint64 mine = purchaseReturn("CT26030710001", {{"G1", 1, 5, {{"01", "M", 1}}}});
  ReturnHeader other;
  other.operatorName = "小李";
  purchaseReturn("CT26030710001", {{"G2", 2, 9, {{"01", "L", 2}}}}, other);
  db().exec("UPDATE qmx_thd SET th_status=1 WHERE a_name='小李'");
  // A return needs its goods to be known in the warehouse, so G1 gets a stock row, with a quantity
  // of 0.
  db().exec("INSERT INTO qmx_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj) VALUES ('G1', '100001', 0, 0, 5)");
  // Returning 1 piece from a stock of 0 would go below zero; allowing that keeps the stock check
  // out of this test.
  settings.negativeStockAllowed = true;

  const auto moved = change("CT", move(mine, "2026-03-06", proposal("CT", "CT26030710001", "2026-03-07",
                                                                   "2026-03-06")));
  EXPECT_EQ(moved.docNo, "CT26030610001");
  EXPECT_EQ(count("SELECT count(*) FROM qmx_thd WHERE gl_djh='CT26030710001' AND th_status=1"), 1);
  // Only the other operator's line and cell are left under the old number, and G1 is found under
  // the new one.
  EXPECT_EQ(text("SELECT g_sn FROM qmx_thsp WHERE gl_djh='CT26030710001'"), "G2");
  EXPECT_EQ(text("SELECT g_sn FROM qmx_thspmx WHERE gl_djh='CT26030710001'"), "G2");
  EXPECT_EQ(text("SELECT g_sn FROM qmx_thspmx WHERE gl_djh='CT26030610001'"), "G1");
  EXPECT_EQ(rowsUnder("qmx_thsp", "gl_djh", "CT26030610001"), 1);

  // The audited one is no longer for the dialog.
  const qint64 audited = db().scalar("SELECT id FROM qmx_thd WHERE th_status=1").toLongLong();
  EXPECT_EQ(testsupport::userErrorText([&] { change("CT", move(audited, "2026-03-06", "CT26030610002")); }),
            "该单据已审核，不能修改或删除！");
}

TEST_F(DocumentDate, AReturnGoesOnlyToAWarehouseThatStocksItsGoodsEnough) {
  const qint64 id = purchaseReturn("CT26030710001", {{"G1", 2, 5, {{"01", "M", 2}}}, {"G2", 1, 9, {{"01", "L", 1}}}});
  // The second warehouse has a single piece of G1 where the return needs 2, and no row for G2. The
  // missing article is reported first, as an error that names it.
  db().exec("INSERT INTO qmx_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj) VALUES ('G1', '100002', 1, 1, 5)");
  db().exec("INSERT INTO qmx_tkc (g_sn, ck_sn, color_sn, cm_sn, t_sl) VALUES ('G1', '100002', '01', 'M', 1)");
  // Date and number stay as they are, so the warehouse is the only move tested.
  posting::DateChange c = move(id, "2026-03-07", "CT26030710001");
  c.warehouseSn = "100002";
  c.invoiceAmount = 30;
  const auto before = crash::snapshot(db());
  EXPECT_EQ(testsupport::userErrorText([&] { change("CT", c); }), "当前仓库中不存在商品：“G2”，不能更换仓库！");
  EXPECT_EQ(crash::snapshot(db()), before);

  db().exec("INSERT INTO qmx_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj) VALUES ('G2', '100002', 5, 5, 9)");
  db().exec("INSERT INTO qmx_tkc (g_sn, ck_sn, color_sn, cm_sn, t_sl) VALUES ('G2', '100002', '01', 'L', 5)");
  // A fresh snapshot, as the two inserts above changed the database.
  const auto beforeShort = crash::snapshot(db());
  // Too little stock is not thrown like the missing article but comes back as text in the result:
  // 1 - 2 is below zero. Callers must therefore look at shortage before they take the change as
  // saved.
  const auto refused = change("CT", c);
  EXPECT_NE(refused.shortage.indexOf("库存出现负数，不能退货"), -1) << refused.shortage.toStdString();
  EXPECT_EQ(crash::snapshot(db()), beforeShort);

  // Raising the cell of size M to 2 is enough, although kc_sl and kc_zsl for G1 still say 1: the
  // check goes by colour and size.
  db().exec("UPDATE qmx_tkc SET t_sl=2 WHERE g_sn='G1' AND ck_sn='100002'");
  EXPECT_EQ(change("CT", c).shortage, "");
  const auto h = db().query("SELECT ck_sn, th_fpje FROM qmx_thd WHERE id=?", {id});
  EXPECT_EQ(h.text(0, "ck_sn"), "100002");
  EXPECT_DOUBLE_EQ(h.number(0, "th_fpje"), -30) << "a return stores its invoice amount negated";
}

// A receipt sharing its number with another operator's, with a contract.
class DocumentDateCrash : public DocumentDate {
 protected:
  void SetUp() override {
    DocumentDate::SetUp();
    // The second line has no cells, so the move is also tried with a line that has nothing in the
    // cell table.
    const qint64 id = receipt("CJ26030510001", {{"G1", 3, 5, {{"01", "M", 2}, {"01", "L", 1}}}, {"G2", 1, 9, {}}});
    Header other;
    other.operatorName = "小李";
    receipt("CJ26030510001", {{"G2", 4, 9, {{"01", "L", 4}}}}, other);
    db().exec("UPDATE qmx_jhd SET ht_sn='HT01' WHERE id=?", {id});
    db().exec("INSERT INTO qmx_htgl (ht_sn, ghs_sn, gl_djh) VALUES ('HT01', '100001', 'CJ26030510001')");
    // The id is captured by value because the local variable is gone when the operation runs. It
    // stays valid for every run, since the move changes the number and not the id.
    op = [this, id](db::Database& d) {
      posting::changeDocumentDate(d, kind("CJ"), move(id, "2026-03-04", "CJ26030410001"), settings);
    };
  }
  // Empty until SetUp assigns it, as it needs the id of the saved receipt.
  crash::Operation op;
};

TEST_F(DocumentDateCrash, TheMoveIsWholeOrAbsentWhicheverStatementFails) {
  // The arguments are evaluated before the call, so the invariant has its reference states before
  // the first statement is made to fail.
  EXPECT_GT(crash::failEachStatement(db(), op, crash::wholeOrAbsent(db(), op)), 4);
}
TEST_F(DocumentDateCrash, TheMoveIsWholeOrAbsentWhereverKilled) {
  // The same invariant as above, with the process killed instead of a statement failing.
  crash::killAtRandom(db(), op, crash::wholeOrAbsent(db(), op), 30);
}

}  // namespace
