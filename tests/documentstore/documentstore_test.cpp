// The document store: lines with their cells, the save with its number
// taken inside the write, the pending documents and the picker's scratch
// list, on a real database of either engine.
#include <gtest/gtest.h>

#include "core/state/settings.h"
#include "core/state/state.h"
#include "platform/base/usererror.h"
#include "posting/store/documentstore.h"
#include "tests/support/fixture.h"
#include "tests/support/operatorlists.h"

namespace {

using posting::CellQty;
using posting::DocumentStore;
using posting::LineAmounts;
using posting::LineDecimals;
using posting::LineField;
using posting::LineInput;

const LineDecimals kDec{2, 2};

// Builds a line whose quantity is the sum of its cells, so line and cells agree. Price and taxed
// price start equal, which means no tax. The prices must be set before withQuantity, which works
// out the totals from them: price 10 with cells of 2 and 1 gives quantity 3 and total 30. The
// cells are moved only after the loop has read them.
LineInput line(const QString& goods, double price, std::vector<CellQty> cells) {
  LineInput l;
  l.goodsSn = goods;
  double qty = 0;
  for (const auto& c : cells) qty += c.qty;
  l.amounts.price = l.amounts.taxedPrice = price;
  l.amounts = posting::withQuantity(l.amounts, qty, kDec);
  l.received = qty;
  l.cells = std::move(cells);
  return l;
}

// Runs the store against the fixture's database as one operator. Rows belong to whoever
// state::curOperatorName names, so tests play a second operator by switching it and must switch it
// back before they go on as the first.
class DocumentStoreTest : public testsupport::ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    state::curOperatorName = "张三";
    for (const QString g : {"G1", "G2", "G3"})
      db().exec("insert into qmx_goods (g_sn,g_name,g_jy,g_kc,g_cgpl) values (?,?,0,0,0)", {g, "商品" + g});
  }
  void TearDown() override {
    // The operator name is global state and would leak into the tests that follow.
    state::curOperatorName.clear();
    ProgramFolderTest::TearDown();
  }

  // The operator is read when a row is written, not when the store is made, so one store can serve
  // a test that switches operators between calls.
  DocumentStore store() { return DocumentStore::forPrefix(db(), "CJ"); }

  // An input that passes every check of the save once the document has a line; tests spoil single
  // fields to reach a refusal. The amounts in fields are fixed and are not worked out from the
  // lines.
  posting::SaveInput saveInput(const QString& docNo) {
    posting::SaveInput in;
    in.proposedNo = docNo;
    in.date = "2026-12-16";
    in.partnerText = "供货商一";
    in.partnerSn = "100001";
    in.handlerSn = "100001";
    in.warehouseSn = "100001";
    in.fields = {{"j_yfje", 50.0}, {"j_sfje", 50.0}, {"j_jsfs", 1}};
    return in;
  }

  // (number, operator, cells) of every line, in id order.
  QStringList lines() {
    QStringList out;
    // No filter on operator or number, so rows left behind or touched by mistake show up in the
    // comparison.
    const auto r = db().query("select id, j_sn, a_name, g_sn, jh_sl, tid from qmx_jhsp order by id");
    for (int i = 0; i < r.size(); ++i) {
      QStringList cells;
      // Cells are found through tid alone, so a cell linked to the wrong line appears there and
      // one linked to no line is not listed. Tests that must prove cells are gone count qmx_jhspmx
      // itself.
      const auto c = db().query("select color_sn, cm_sn, t_sl, gl_djh from qmx_jhspmx where tid=? order by id",
                                {r.value(i, "id")});
      for (int j = 0; j < c.size(); ++j)
        cells << c.text(j, "color_sn") + "/" + c.text(j, "cm_sn") + "=" + c.text(j, "t_sl") + "@" + c.text(j, "gl_djh");
      // A line without cells ends in a blank after the tid mark, because the empty cell text is
      // still joined on.
      out << QStringList{r.text(i, "j_sn"), r.text(i, "a_name"), r.text(i, "g_sn"), r.text(i, "jh_sl"),
                         r.text(i, "tid") == r.text(i, "id") ? "tid=id" : "tid≠id", cells.join(' ')}
                 .join(' ');
    }
    return out;
  }
};

// Every case edits the same base line: price 100, quantity 2, no tax, discount 1. In the expected
// numbers amount is price × 2 × discount, total is taxed price × 2 × discount, and taxAmount is
// the difference. For price 12.345 the taxed price is rounded to 12.35, so total is 24.70 against
// an amount of 24.69 and a tax of 0.01 appears at a rate of 0.
TEST(LineArithmetic, TypedValuesFollowTheRules) {
  LineAmounts base;
  base.price = base.taxedPrice = 100;
  base = posting::withQuantity(base, 2, kDec);
  struct Case {
    const char* name;
    LineField field;
    QString typed;
    double price, tax, taxed, discount, amount, taxAmount, total;
  } cases[] = {
      {"tax 13", LineField::Tax, "13", 100, 13, 113, 1, 200, 26, 226},
      {"discount 0 is none", LineField::Discount, "0", 100, 0, 100, 1, 200, 0, 200},
      {"discount empty is none", LineField::Discount, "", 100, 0, 100, 1, 200, 0, 200},
      {"discount 0.9", LineField::Discount, "0.9", 100, 0, 100, 0.9, 180, 0, 180},
      {"negative price is 0", LineField::Price, "-5", 0, 0, 0, 1, 0, 0, 0},
      {"price 12.345 keeps its taxed price to the decimals", LineField::Price, "12.345", 12.345, 0, 12.35, 1, 24.69,
       0.01, 24.7},
      {"negative tax is 0", LineField::Tax, "-3", 100, 0, 100, 1, 200, 0, 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The typed text passes through typedNumber first, as in the store's own edits; an empty text
    // becomes no value, which a discount reads as 1.
    const LineAmounts a = posting::withEdit(base, c.field, posting::typedNumber(c.typed), kDec);
    EXPECT_DOUBLE_EQ(a.price, c.price);
    EXPECT_DOUBLE_EQ(a.tax, c.tax);
    EXPECT_DOUBLE_EQ(a.taxedPrice, c.taxed);
    EXPECT_DOUBLE_EQ(a.discount, c.discount);
    EXPECT_DOUBLE_EQ(a.amount, c.amount);
    EXPECT_DOUBLE_EQ(a.taxAmount, c.taxAmount);
    EXPECT_DOUBLE_EQ(a.total, c.total);
  }
  // The taxed price typed back gives the price: 22.6 at 13 % is 20.
  LineAmounts t = posting::withEdit(base, LineField::Tax, 13.0, kDec);
  // This edit builds on the line that already has 13 % tax, since the price is derived from the
  // taxed price through that rate.
  t = posting::withEdit(t, LineField::TaxedPrice, 22.6, kDec);
  EXPECT_DOUBLE_EQ(t.price, 20);
  EXPECT_DOUBLE_EQ(t.total, 45.2);
}

TEST(LineArithmetic, TextThatIsNoNumberIsRefusedWithAMessage) {
  // Some of these, such as 1e5, nan, inf and 0x10, are numbers to the C library's strtod, so a
  // plain conversion would let them through. The message quotes the text as typed.
  for (const QString t : {"abc", "1.2.3", "1e5", "nan", "inf", "12,5", ".", "0x10", "5'"})
    EXPECT_EQ(testsupport::userErrorText([&] { posting::typedNumber(t); }),
              "“" + t + "”不是有效的数字，请重新输入！")
        << t.toStdString();
  EXPECT_EQ(posting::typedNumber(" 12.5 "), 12.5);
  // An empty text is neither an error nor zero: the caller gets no value and the edited field
  // decides what that means.
  EXPECT_EQ(posting::typedNumber(""), std::nullopt);
}

TEST_F(DocumentStoreTest, PickedLinesLandInPickOrderWithTheirOwnCells) {
  auto s = store();
  // Two lines of the same goods: each keeps its own cells.
  s.addScratch(line("G2", 10, {{"01", "M", 2}, {"02", "L", 1}}));
  s.addScratch(line("G1", 5, {{"01", "S", 4}}));
  s.addScratch(line("G2", 10, {{"02", "M", 7}}));
  // Another operator's scratch list stays out of this document.
  state::curOperatorName = "李四";
  s.addScratch(line("G3", 1, {{"01", "S", 9}}));
  state::curOperatorName = "张三";

  // The proposed number is kept: the other operator has only scratch rows, and those do not hold a
  // number.
  const QString no = s.moveScratchToWorking("CJ26121610001", "2026-12-16", true);
  EXPECT_EQ(no, "CJ26121610001");
  EXPECT_EQ(lines(), (QStringList{"CJ26121610001 张三 G2 3 tid=id 01/M=2@CJ26121610001 02/L=1@CJ26121610001",
                                  "CJ26121610001 张三 G1 4 tid=id 01/S=4@CJ26121610001",
                                  "CJ26121610001 张三 G2 7 tid=id 02/M=7@CJ26121610001"}));
  EXPECT_EQ(s.scratchLines().size(), 0);
  EXPECT_EQ(db().scalar("select count(*) from qmx_tempspxf where a_name='李四'").toInt(), 1);
  // Each moved line carries its received quantity along: 3 + 4 + 7 = 14.
  EXPECT_EQ(db().scalar("select sum(jh_rksl) from qmx_jhsp").toDouble(), 14);
}

TEST_F(DocumentStoreTest, ALinePathTakesAFreshNumberWhenAnotherOperatorsRowsHoldIt) {
  auto s = store();
  state::curOperatorName = "李四";
  s.addLine("CJ26121610001", "2026-12-16", line("G1", 5, {{"01", "S", 1}}));
  state::curOperatorName = "张三";
  // The number asked for is taken by the other operator's line, so the store moves on to the next
  // one. Callers must go on with the returned docNo, not with the one they proposed.
  const auto w = s.addLine("CJ26121610001", "2026-12-16", line("G2", 5, {{"01", "S", 2}}));
  EXPECT_EQ(w.docNo, "CJ26121610002");
  s.addScratch(line("G3", 5, {{"01", "S", 3}}));
  // Rows of the same operator do not count as a conflict, so the picked line joins the document
  // under the number it already has.
  EXPECT_EQ(s.moveScratchToWorking(w.docNo, "2026-12-16", false), "CJ26121610002");
  EXPECT_EQ(lines(), (QStringList{"CJ26121610001 李四 G1 1 tid=id 01/S=1@CJ26121610001",
                                  "CJ26121610002 张三 G2 2 tid=id 01/S=2@CJ26121610002",
                                  "CJ26121610002 张三 G3 3 tid=id 01/S=3@CJ26121610002"}));
}

TEST_F(DocumentStoreTest, DeletingACellLeavesTheRestAndTheLastTakesTheLine) {
  auto s = store();
  const auto w = s.addLine("CJ26121610001", "2026-12-16", line("G1", 10, {{"01", "M", 2}, {"01", "L", 3}}));
  const auto cells = db().query("select id from qmx_jhspmx order by id");
  // The result tells whether the line went too. Here 2 of 5 pieces go, and the line is recomputed
  // to quantity 3 and total 3 × 10 = 30.
  EXPECT_FALSE(s.deleteCell(cells.value(0, "id").toLongLong(), kDec));
  const auto a = s.lineAmounts(w.lineId);
  EXPECT_EQ(a->qty, 3);
  EXPECT_EQ(a->total, 30);
  EXPECT_EQ(a->amount, 30);
  EXPECT_TRUE(s.deleteCell(cells.value(1, "id").toLongLong(), kDec));
  EXPECT_EQ(lines(), QStringList());
}

TEST_F(DocumentStoreTest, InGridEditsRecomputeTheLineAndRefuseNoNumbers) {
  auto s = store();
  const auto w = s.addLine("CJ26121610001", "2026-12-16", line("G1", 100, {{"01", "M", 2}}));
  // 100 with 13 % tax is 113 a piece; two pieces make 226, of which 26 is tax and 200 the amount
  // before it.
  s.editLineField(w.lineId, LineField::Tax, "13", kDec);
  const auto r = db().query("select jh_taxdj, jh_zje, jh_taxje, jh_je from qmx_jhsp");
  EXPECT_EQ(r.text(0, "jh_taxdj") + "/" + r.text(0, "jh_zje") + "/" + r.text(0, "jh_taxje") + "/" + r.text(0, "jh_je"),
            "113/226/26/200");
  EXPECT_EQ(testsupport::userErrorText([&] { s.editLineField(w.lineId, LineField::Price, "1;drop", kDec); }),
            "“1;drop”不是有效的数字，请重新输入！");
  // The refusal comes before any write, so the price is still 100.
  EXPECT_EQ(db().scalar("select jh_dj from qmx_jhsp").toDouble(), 100);
  s.addScratch(line("G1", 10, {{"01", "M", 1}}));
  const qint64 scratch = db().scalar("select id from qmx_tempspxf").toLongLong();
  // Scratch lines follow the same rules as working lines and the edit hands back the recomputed
  // amounts: a discount of 0 becomes 1, a negative price becomes 0.
  EXPECT_EQ(s.editScratchField(scratch, LineField::Discount, "0", kDec).discount, 1);
  EXPECT_EQ(s.editScratchField(scratch, LineField::Price, "-5", kDec).price, 0);
  EXPECT_FALSE(testsupport::userErrorText([&] { s.editScratchField(scratch, LineField::Tax, "x", kDec); }).isEmpty());
}

TEST_F(DocumentStoreTest, TheSaveChecksInOrderAndWritesNothingWhenRefused) {
  auto s = store();
  // The cases prove the order of the checks by leaving a later fault in place: the second lacks
  // partner and handler but must name the partner, the third lacks handler and warehouse but must
  // name the handler. A partner of blanks counts as none. The case without a line has to run
  // first, because the line added for the second stays for the rest.
  struct Case {
    std::function<void(posting::SaveInput&)> change;
    bool withLine;
    QString message;
  } cases[] = {
      {[](auto&) {}, false, "单据中没有业务发生，不能保存！"},
      {[](auto& in) { in.partnerText = "  ", in.handlerSn.clear(); }, true, "请选择供货商！"},
      {[](auto& in) { in.handlerSn.clear(), in.warehouseSn.clear(); }, true, "请选择经办人！"},
      {[](auto& in) { in.warehouseSn.clear(); }, true, "请选择仓库！"},
  };
  for (const Case& c : cases) {
    // Added once only; a refused save leaves the working line where it is, so the following cases
    // find it.
    if (c.withLine && s.workingLineCount("CJ26121610001") == 0)
      s.addLine("CJ26121610001", "2026-12-16", line("G1", 5, {{"01", "S", 1}}));
    auto in = saveInput("CJ26121610001");
    c.change(in);
    EXPECT_EQ(testsupport::userErrorText([&] { s.save(in); }), c.message);
  }
  EXPECT_EQ(db().scalar("select count(*) from qmx_jhd").toInt(), 0);
}

TEST_F(DocumentStoreTest, ASaveRenumbersWhenAnotherWorkstationSavedTheNumber) {
  auto s = store();
  s.addLine("CJ26121610001", "2026-12-16", line("G1", 5, {{"01", "S", 4}, {"02", "S", 6}}));
  {
    db::Database other;
    // A second connection writes the rival header and line after our line was added, so only the
    // save itself can notice that the number is gone.
    openAnotherWorkstation(other);
    other.exec("insert into qmx_jhd (j_sn,j_jhrq,j_status,a_name) values ('CJ26121610001','2026-12-16',0,'李四')");
    // Inserted without a tid, so lines() reports it as tid≠id; its higher id also puts it second
    // there.
    other.exec("insert into qmx_jhsp (j_sn,g_sn,jh_sl,a_name) values ('CJ26121610001','G3',1,'李四')");
  }
  bool stepRan = false;
  auto in = saveInput("CJ26121610001");
  // Steps in after run inside the save's transaction and receive the final number, so whatever
  // they write under it stands or falls with the document.
  in.after.push_back([&](db::Database& d, const QString& no) {
    EXPECT_TRUE(d.inTransaction());
    EXPECT_EQ(no, "CJ26121610002");
    stepRan = true;
  });
  EXPECT_EQ(s.save(in), "CJ26121610002");
  EXPECT_TRUE(stepRan);
  // Renumbering reaches the cells too: their gl_djh changes with the line's j_sn, while the rival
  // line keeps the old number.
  EXPECT_EQ(lines(), (QStringList{"CJ26121610002 张三 G1 10 tid=id 01/S=4@CJ26121610002 02/S=6@CJ26121610002",
                                  "CJ26121610001 李四 G3 1 tid≠id "}));
  const auto h = db().query("select j_sn, a_name, j_status, ghs_sn, ck_sn, u_sn, j_yfje from qmx_jhd order by id");
  ASSERT_EQ(h.size(), 2);
  // Row 1 is the newer header: final number, own operator, status 0 for pending, u_sn 100001 and
  // the j_yfje of 50 from the input.
  EXPECT_EQ(h.text(1, "j_sn") + h.text(1, "a_name") + h.text(1, "j_status") + h.text(1, "u_sn") + h.text(1, "j_yfje"),
            "CJ26121610002张三0100001" "50");
}

TEST_F(DocumentStoreTest, ALaterStepThatFailsTakesTheWholeSaveBack) {
  auto s = store();
  s.addLine("CJ26121610001", "2026-12-16", line("G1", 5, {{"01", "S", 4}}));
  auto in = saveInput("CJ26121610001");
  // The step throws after the header was written, so only a rollback can remove it. The line stays
  // under its working number and the save can be tried again.
  in.after.push_back([](db::Database&, const QString&) { throw UserError("审核失败"); });
  EXPECT_EQ(testsupport::userErrorText([&] { s.save(in); }), "审核失败");
  EXPECT_EQ(db().scalar("select count(*) from qmx_jhd").toInt(), 0);
  EXPECT_EQ(s.workingLineCount("CJ26121610001"), 1);
}

// Two pending headers share a number (saved at the same moment by two
// operators): deleting one by its id touches its own rows alone.
TEST_F(DocumentStoreTest, DeletingAPendingDocumentTouchesOnlyItsOwnRows) {
  auto s = store();
  s.addLine("CJ26121610001", "2026-12-16", line("G1", 5, {{"01", "S", 4}}));
  state::curOperatorName = "李四";
  // Written in SQL because addLine would give this operator a fresh number, and the test needs
  // both documents under the same one.
  db().exec("insert into qmx_jhsp (j_sn,g_sn,jh_sl,jh_zje,a_name) values ('CJ26121610001','G2',2,20,'李四')");
  const qint64 other = db().scalar("select max(id) from qmx_jhsp").toLongLong();
  // A line's tid is its own id and its cells repeat it; the id exists only after the insert, hence
  // the second statement.
  db().exec("update qmx_jhsp set tid=id where id=?", {other});
  db().exec("insert into qmx_jhspmx (gl_djh,g_sn,color_sn,cm_sn,t_sl,a_name,tid) values "
            "('CJ26121610001','G2','01','M',2,'李四',?)",
            {other});
  db().exec("insert into qmx_jhd (j_sn,j_jhrq,j_status,a_name,j_yfje,j_sfje,j_jsfs) values "
            "('CJ26121610001','2026-12-16',0,'李四',20,20,1)");
  const qint64 hisHeader = db().scalar("select max(id) from qmx_jhd").toLongLong();
  state::curOperatorName = "张三";
  db().exec("insert into qmx_jhd (j_sn,j_jhrq,j_status,a_name,j_yfje,j_sfje,j_jsfs) values "
            "('CJ26121610001','2026-12-16',0,'张三',20,20,1)");
  const qint64 myHeader = db().scalar("select max(id) from qmx_jhd").toLongLong();
  // Status 1 marks an audited document, which deletePending must refuse.
  db().exec("insert into qmx_jhd (j_sn,j_jhrq,j_status,a_name) values ('CJ26121610009','2026-12-16',1,'张三')");
  const qint64 audited = db().scalar("select max(id) from qmx_jhd").toLongLong();

  // Two lines carry this number, but only one belongs to the operator of this header.
  EXPECT_EQ(s.pendingLines(myHeader).size(), 1);
  s.deletePending(myHeader);
  EXPECT_EQ(lines(), QStringList{"CJ26121610001 李四 G2 2 tid=id 01/M=2@CJ26121610001"});
  EXPECT_EQ(db().scalar("select count(*) from qmx_jhd where id=?", {hisHeader}).toInt(), 1);
  EXPECT_EQ(db().scalar("select count(*) from qmx_log where log_note='删除采购进货单：CJ26121610001'").toInt(), 1);

  EXPECT_EQ(testsupport::userErrorText([&] { s.deletePending(audited); }), "该单据已审核，不能修改或删除！");
  // Deleting the same header twice is reported, not passed over in silence, so an operator with an
  // outdated list learns of it.
  EXPECT_EQ(testsupport::userErrorText([&] { s.deletePending(myHeader); }), "该单据已不存在，请刷新后重试！");

  // His last line takes his document with it, and nothing of another.
  EXPECT_TRUE(s.deletePendingLine(hisHeader, other));
  // The header that remains is the audited one.
  EXPECT_EQ(db().scalar("select count(*) from qmx_jhd").toInt(), 1);
  EXPECT_EQ(db().scalar("select count(*) from qmx_jhspmx").toInt(), 0);
  EXPECT_EQ(db().scalar("select count(*) from qmx_log where log_note='因删除单据的所有商品而删除采购进货单："
                        "CJ26121610001'")
                .toInt(),
            1);
}

TEST_F(DocumentStoreTest, PendingLineChangesKeepTheHeaderAmounts) {
  auto s = store();
  s.addLine("CJ26121610001", "2026-12-16", line("G1", 10, {{"01", "S", 2}}));
  const auto w2 = s.addLine("CJ26121610001", "2026-12-16", line("G2", 5, {{"01", "S", 2}}));
  // The save writes the j_yfje of 50 from saveInput although the lines add up to 20 + 10 = 30.
  // This lets the checks below tell a fresh sum from an adjusted one.
  const QString no = s.save(saveInput("CJ26121610001"));
  const qint64 header = db().scalar("select id from qmx_jhd where j_sn=?", {no}).toLongLong();
  // saveInput stores j_jsfs as 1. With 0, the paid amount j_sfje is expected to follow j_yfje when
  // a line changes.
  db().exec("update qmx_jhd set j_jsfs=0 where id=?", {header});
  EXPECT_FALSE(s.deletePendingLine(header, w2.lineId));
  // The remaining line is 2 × 10 = 20. Taking the deleted 10 off the stored 50 would give 40, so
  // the header is summed anew from its lines.
  EXPECT_EQ(db().scalar("select j_yfje from qmx_jhd").toDouble(), 20);
  const qint64 first = db().scalar("select min(id) from qmx_jhsp").toLongLong();
  s.editPendingLineField(header, first, LineField::Price, "12", kDec);
  // The new price gives 2 × 12 = 24.
  EXPECT_EQ(db().scalar("select j_yfje from qmx_jhd").toDouble(), 24);
  EXPECT_EQ(db().scalar("select j_sfje from qmx_jhd").toDouble(), 24);
  s.addScratch(line("G3", 1, {{"01", "S", 6}}));
  s.moveScratchToPending(header, true);
  // The line moved in adds 6 × 1 to the 24.
  EXPECT_EQ(db().scalar("select j_yfje from qmx_jhd").toDouble(), 30);
}

TEST_F(DocumentStoreTest, PendingSearchTakesPercentAndUnderscoreLiterally) {
  auto s = store();
  db().exec("insert into qmx_ghsxx (ghs_sn,ghs_name,ghs_jm) values ('200001','百分_店','BFD'),('200002','普通店','PTD')");
  db().exec("insert into qmx_jhd (j_sn,j_jhrq,j_status,ghs_sn,j_note) values "
            "('CJ26121610001','2026-12-16',0,'200001',''),('CJ26121610002','2026-12-15',0,'200002','含%的备注')");
  // Returns the last digit of each document number in list order, so "2,1" means document 2 comes
  // first.
  const auto list = [&](posting::PendingFilter f) {
    QStringList out;
    const auto r = s.pendingHeaders(f);
    for (int i = 0; i < r.size(); ++i) out << r.text(i, "j_sn").right(1);
    return out.join(',');
  };
  // The default order is by date: document 2 is a day older and comes first despite its higher
  // number.
  EXPECT_EQ(list({}), "2,1");
  EXPECT_EQ(list({.descending = true}), "1,2");
  // As a LIKE wildcard the underscore would match both partners; taken literally it is found only
  // in the name of the first.
  EXPECT_EQ(list({.partnerKey = "_"}), "1");
  // No number contains a percent sign, so this match comes from the note, which docKey searches as
  // well.
  EXPECT_EQ(list({.docKey = "%"}), "2");
  // The quote is part of the search text and not of the statement, so nothing matches.
  EXPECT_EQ(list({.docKey = "' or 1=1 --"}), "");
}

TEST_F(DocumentStoreTest, ABoundOperatorsPendingListsHoldOnlyWarehousesNamingHimAsAWholeItem) {
  db().exec("delete from qmx_ckxx");
  db().exec("insert into qmx_ckxx (ck_sn,ck_name,ck_asn) values ('W1','一号仓',''),('W2','二号仓','')");
  db().exec("insert into qmx_jhd (j_sn,j_jhrq,j_status,ghs_sn,ck_sn,a_name) values "
            "('CJ26121610001','2026-12-16',0,'100001','W1','张三')");
  db().exec("insert into qmx_jhsp (j_sn,g_sn,jh_sl,jh_zje,a_name) values ('CJ26121610001','G1',2,20,'张三')");
  db().exec("update qmx_jhsp set tid=id");
  db().exec("insert into qmx_jhspmx (gl_djh,g_sn,color_sn,cm_sn,t_sl,a_name,tid) "
            "select j_sn,g_sn,'01','M',2,a_name,id from qmx_jhsp");
  // A transfer out of the unbound warehouse into the bound one.
  db().exec("insert into qmx_kcdbd (gl_djh,db_dbrq,db_status,ck_out,ck_in) values "
            "('DB26121610001','2026-12-16',0,'W2','W1')");
  // Only W1's list changes in the loop. W2 stays with an empty list, which does not name operator
  // 10.
  const posting::PendingFilter f{.boundOperatorSn = "10"};
  const DocumentStore transfers = DocumentStore::forPrefix(db(), "DB");
  // Each entry holds a text for ck_asn and whether it names operator 10 as a whole item; a longer
  // number that merely contains 10 is not a match.
  for (const testsupport::OperatorList& c : testsupport::kOperatorTenLists) {
    SCOPED_TRACE(c.list);
    db().exec("update qmx_ckxx set ck_asn=? where ck_sn='W1'", {QString::fromLatin1(c.list)});
    EXPECT_EQ(store().pendingHeaders(f).size(), c.names ? 1 : 0) << "headers";
    EXPECT_EQ(store().pendingCells(f).size(), c.names ? 1 : 0) << "cells";
    // One end is enough: the transfer leaves W2, which is not his, and still shows once W1 as its
    // target names him.
    EXPECT_EQ(transfers.pendingHeaders(f).size(), c.names ? 1 : 0) << "transfers";
  }
}

TEST_F(DocumentStoreTest, TheEntryDateMovesTheWorkingRowsToANumberOfThatDay) {
  auto s = store();
  s.addLine("CJ26121610001", "2026-12-16", line("G1", 5, {{"01", "S", 1}}));
  // An audited document still holds its number, so the first free one for that day is 10002. The
  // day is part of the number: 2026-12-15 appears as 261215.
  db().exec("insert into qmx_jhd (j_sn,j_jhrq,j_status) values ('CJ26121510001','2026-12-15',1)");
  EXPECT_EQ(s.changeEntryDate("CJ26121610001", "2026-12-15"), "CJ26121510002");
  // Lines and cells move together, as the number after the @ shows.
  EXPECT_EQ(lines(), QStringList{"CJ26121510002 张三 G1 1 tid=id 01/S=1@CJ26121510002"});
  s.discardWorking("CJ26121510002");
  EXPECT_EQ(lines(), QStringList());
}

TEST_F(DocumentStoreTest, TheAuditFrameRunsOnlyForADocumentWithLines) {
  auto s = store();
  int calls = 0;
  // Stands in for the posting frame: it checks the document kind and number it is given and counts
  // its runs.
  const posting::FrameCall frame = [&](db::Database&, const documents::TDocKind& k, const QString& no,
                                       const posting::PostingContext&) {
    EXPECT_EQ(k.prefix, "CJ");
    EXPECT_EQ(no, "CJ26121610001");
    ++calls;
  };
  // Without lines audit returns false and does not call the frame; the final count of 1 would be 2
  // otherwise.
  EXPECT_FALSE(s.audit("CJ26121610001", {}, frame));
  s.addLine("CJ26121610001", "2026-12-16", line("G1", 5, {{"01", "S", 1}}));
  EXPECT_TRUE(s.audit("CJ26121610001", {}, frame));
  EXPECT_EQ(calls, 1);
}

}  // namespace
