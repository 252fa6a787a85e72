// The sales pickers through their real widgets: what they list by the
// customer and stock settings, what they let pick, the lines and gift lines
// their confirmation writes, and the closing question.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <gtest/gtest.h>

#include "core/state/settings.h"
#include "core/state/state.h"
#include "coreui/datasetmodel.h"
#include "coreui/matrixmodel.h"
#include "platform/base/messages.h"
#include "sales/spxs_add.h"
#include "platform/ui/forms.h"
#include "sales/spxs_sele2.h"
#include "tests/posting/sales_fixture.h"

namespace {

// Tests the sale's product picker, its gift variant, the gift line editor and the deletes of
// pending sales. A pick opens the line editor, and the confirmed line goes to the scratch table
// qmx_tempspxf. The picker's confirmation then writes the scratch rows as sale lines in qmx_lsxssp
// with their cells in qmx_lsxsspmx, and empties the scratch table. The fixture replaces the
// editor's dialog with a function that fills one cell and confirms, so picks run without a user.
// Tests steer that function through fill and typedQty.
const QString kEnteredSale = "XS26031010001";

// G1 holds 10 (red M 6, red L 4) and G3 3 in warehouse 100001; G4 has a
// stock row at 0, G2 none. The customer bought G1 and G4 from 100001 and
// G2 from 100002.
class SpxsAdd : public SalesTest {
 protected:
  // Products, stock and the earlier sales must be in place before a picker is activated, since
  // activation reads the list. Prices are set for all goods at once, after the shirts are added,
  // so that they share a price of 100 and a retail price of 120.
  void SetUp() override {
    SalesTest::SetUp();
    state::curOperatorName = "小王";
    db().exec("insert into qmx_color (color_sn,color_name) values ('01','红')");
    db().exec("insert into qmx_colorz2 (colorz_sn,color_sn) values ('C1','01')");
    db().exec("insert into qmx_cm (cm_sn,cm_name) values ('M','M'),('L','L')");
    db().exec("insert into qmx_cmz2 (cmz_sn,cm_sn) values ('S1','M'),('S1','L')");
    for (const char* g : {"G2", "G3", "G4"}) shirt(g);
    db().exec("update qmx_goods set cmz_sn='S1', colorz_sn='C1', g_sj=100, g_lsj=120, g_jy=0");
    // The values fall from 4 for G1 to 1 for G4, the same order in which the tests expect the
    // products to be listed.
    db().exec("update qmx_goods set g_xspl=case g_sn when 'G1' then 4 when 'G2' then 3 when 'G3' then 2 else 1 end");
    db().exec("insert into qmx_kcsp (g_sn,ck_sn,kc_sl,kc_zsl) values ('G3','100001',3,3),('G4','100001',0,0)");
    db().exec("insert into qmx_tkc (g_sn,ck_sn,color_sn,cm_sn,t_sl) values ('G3','100001','01','M',3)");
    sale("XS26030810001", {{"G1", 1, 100, 5, {}}, {"G4", 1, 100, 5, {}}});
    sale("XS26030810002", {{"G2", 1, 100, 5, {}}});
    db().exec("update qmx_lsxsd set ls_status=1");
    // Moves the sale of G2 to the other warehouse, which separates "bought anywhere" from "bought
    // from here" in the list test.
    db().exec("update qmx_lsxsd set ck_sn='100002' where gl_djh='XS26030810002'");
    settings::csKc = "0";
    settings::csSpck = "0";
    settings::csTax = "0";
    settings::csXgdj = "1";
    settings::canSeeSalePrice = true;
    for (TF_Spxs_Add* p : {static_cast<TF_Spxs_Add*>(&picker), static_cast<TF_Spxs_Add*>(&gifts)}) {
      p->setOpener({kEnteredSale, "2026-03-10", 0, "100001", "100001"});
      // The quantity is typed before the cell is filled, so the cell's value has the last word.
      // fill and typedQty are read at each call, which lets a test change them between picks. The
      // result tells the picker whether the editor was confirmed.
      p->runEditor = [this](LineEditor& e) {
        if (typedQty) e.tsl->setText(typedQty);
        e.inputModel()->setData(e.inputModel()->index(1, 1), QString::number(fill), Qt::EditRole);
        e.btnOKClick();
        return e.result() == QDialog::Accepted;
      };
    }
  }
  // The hand-over state is reset as well, because the gift test sets it directly and it would
  // reach the next test.
  void TearDown() override {
    state::resetHandOver();
    state::curOperatorName.clear();
    settings::resetDefaults();
    SalesTest::TearDown();
  }
  // Joins code and stock quantity from columns 0 and 5, for example "G1:10,G3:3", so that one
  // comparison covers content, order and quantities.
  static QString listed(TF_Spxs_Add& p) {
    QStringList out;
    for (int r = 0; r < p.goodsJh->rowCount(); ++r)
      out << p.goodsJh->displayText(r, 0) + ":" + p.goodsJh->displayText(r, 5);
    return out.join(',');
  }
  // The product has to be in the list. Otherwise the current row stays where it was and the button
  // picks that one.
  static void pick(TF_Spxs_Add& p, const QString& goods) {
    for (int r = 0; r < p.goodsJh->rowCount(); ++r)
      if (p.goodsJh->displayText(r, 0) == goods) p.gridGoodsJh->setCurrentIndex(p.goodsJh->index(r, 0));
    p.btnSeleClick();
  }
  // Leaves out the fixture's two sales by number instead of asking for the entered one, so lines
  // written under any other number show up too.
  db::ResultSet docLines() { return db().query("select * from qmx_lsxssp where gl_djh<>'XS26030810001' and "
                                               "gl_djh<>'XS26030810002' order by id"); }

  TF_Spxs_Add picker;
  TF_Spxs_Add2 gifts;
  double fill = 1;
  // Null means that no quantity is typed and the cell alone decides.
  const char* typedQty = nullptr;
};

TEST_F(SpxsAdd, TheListFollowsTheCustomerTickTheStockSettingAndTheWarehouseTick) {
  struct Case {
    bool customer;
    const char* csKc;
    bool warehouse;
    QString expected;
  };
  // With csKc on, products without stock are listed too, and the warehouse tick narrows them to
  // those with a stock row here. With it off, the list keeps to goods held here. "False" has to
  // count as off just like "0".
  const Case cases[] = {
      {true, "1", false, "G1:10,G2:0,G4:0"},       // bought by the customer anywhere
      {true, "1", true, "G1:10,G4:0"},             // ... with a stock row here
      {true, "0", false, "G1:10"},                 // bought from here and held
      {false, "1", false, "G1:10,G2:0,G3:3,G4:0"}, // every product
      {false, "1", true, "G1:10,G3:3,G4:0"},
      {false, "False", false, "G1:10,G3:3"},       // what the warehouse holds
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.customer) + c.csKc + std::to_string(c.warehouse));
    settings::csKc = c.csKc;
    picker.FormActivate();
    EXPECT_EQ(picker.chkCk->isHidden(), !settings::isTrue(settings::csKc));
    picker.chkKh()->setChecked(c.customer);
    picker.chkCk->setChecked(c.warehouse);
    // The ticks are set in code, so the list is read again by an explicit call before it is
    // compared.
    picker.cxPageChange();
    EXPECT_EQ(listed(picker), c.expected);
    // The expected count comes from the commas plus one: "G1:10,G4:0" has one comma and gives 2.
    // This works as long as no case expects an empty list.
    EXPECT_EQ(picker.productCount->text(), "商品数：" + QString::number(c.expected.count(',') + 1));
  }
  // The count follows the typed filter.
  picker.tkey->setText("G3");
  picker.hcjSx();
  EXPECT_EQ(picker.productCount->text(), "商品数：1");
}

// The sale's openers prepare the picker and then show it: that showing's
// activation is done, and the whole product list is not read a second time.
// A show of its own still activates, also after a preparation that closed
// unshown.
TEST_F(SpxsAdd, AShowingReadsTheProductListOnce) {
  // readsAtShow counts the reads during show alone. It is 0 after a preparation that is still
  // valid and 1 when the showing has to activate by itself.
  struct Case {
    const char* name;
    bool prepared, closedUnshown;
    int readsAtShow;
  };
  const Case cases[] = {
      {"prepared by the opener", true, false, 0},
      {"shown only", false, false, 1},
      {"prepared, closed unshown, shown", true, true, 1},
  };
  int reads = 0;
  const auto read = [&reads] { ++reads; };
  // A full read may reach the view as a reset or as a layout change, so both signals are counted.
  QObject::connect(picker.goodsJh, &QAbstractItemModel::modelReset, picker.goodsJh, read);
  QObject::connect(picker.goodsJh, &QAbstractItemModel::layoutChanged, picker.goodsJh, read);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.prepared) picker.prepare();
    if (c.closedUnshown) picker.btnCancelClick();
    // A row left from before: the activation of the showing removes it.
    if (c.readsAtShow) db().exec("insert into qmx_tempspxf (g_sn,a_name,ts_dzl,ts_sl) values ('G3','小王',1,1)");
    // Set to zero after the preparation, whose own read must not count.
    reads = 0;
    picker.show();
    EXPECT_EQ(reads, c.readsAtShow);
    EXPECT_EQ(listed(picker), "G1:10,G3:3");
    EXPECT_EQ(count("select count(*) from qmx_tempspxf"), 0);
    // Hidden so that the next case's show is a new showing.
    picker.hide();
  }
}

TEST_F(SpxsAdd, PickingAsksOnARepeatAndRefusesAProductWithoutStock) {
  // Negative stock is allowed just while the list is read, which gets G4 with 0 pieces into it.
  // Switched off again, the pick itself has to do the refusing.
  settings::csKc = "1";
  picker.FormActivate();
  settings::csKc = "0";
  pick(picker, "G4");
  EXPECT_EQ(messages->texts(), QStringList{"库存为零不能销售！"});
  EXPECT_EQ(count("select count(*) from qmx_tempspxf"), 0);

  messages->clear();
  pick(picker, "G1");
  EXPECT_EQ(messages->texts(), QStringList()) << "the first pick asks nothing";
  messages->answer(msg::Answer::No);
  pick(picker, "G1");
  EXPECT_EQ(messages->texts(), QStringList{"该商品已添加，需要重复添加吗？"});
  EXPECT_EQ(count("select count(*) from qmx_tempspxf"), 1);
  messages->answer(msg::Answer::Yes);
  pick(picker, "G1");
  // A confirmed repeat adds a second scratch row and does not add to the first.
  EXPECT_EQ(count("select count(*) from qmx_tempspxf"), 2);
}

TEST_F(SpxsAdd, TheConfirmationWritesEveryPickInOrderWithItsOwnCellsAndCost) {
  // With csSpck "0" the sale issues its goods at once, so the issued quantity equals the 2 sold.
  // With "1" it stays 0 until a stock-out delivers them.
  struct Case {
    const char* csSpck;
    double issued;
  };
  for (const Case& c : {Case{"0", 2}, Case{"1", 0}}) {
    SCOPED_TRACE(c.csSpck);
    // Both cases use the same number, so the lines and cells of the first have to go before the
    // second is counted.
    db().exec("delete from qmx_lsxssp where gl_djh=?", {kEnteredSale});
    db().exec("delete from qmx_lsxsspmx where gl_djh=?", {kEnteredSale});
    settings::csSpck = c.csSpck;
    picker.FormActivate();
    fill = 2;
    pick(picker, "G1");
    messages->answer(msg::Answer::Yes);
    // The second pick has another quantity, so the order of the lines and the match of cells to
    // lines can be told apart.
    fill = 1;
    pick(picker, "G1");
    picker.btnOKClick();
    const auto l = docLines();
    ASSERT_EQ(l.size(), 2);
    for (int i = 0; i < 2; ++i) {
      // A line's tid repeats its own id, and its cells carry the same value. That keeps two lines
      // of the same product from sharing cells.
      EXPECT_EQ(l.text(i, "tid"), l.text(i, "id"));
      EXPECT_DOUBLE_EQ(l.number(i, "ls_cbj"), 5);
      EXPECT_DOUBLE_EQ(l.number(i, "ls_cbj2"), 5);
      EXPECT_DOUBLE_EQ(l.number(i, "ls_lsj"), 120);
      EXPECT_DOUBLE_EQ(l.number(i, "ls_zhje"), l.number(i, "ls_zje"));
      EXPECT_EQ(l.text(i, "t_zp"), "");
      EXPECT_EQ(l.text(i, "a_name"), "小王");
      EXPECT_EQ(count("select count(*) from qmx_lsxsspmx where tid=? and t_sl=?", {l.value(i, "id"), l.value(i, "ls_sl")}),
                1);
    }
    EXPECT_DOUBLE_EQ(l.number(0, "ls_sl"), 2);
    EXPECT_DOUBLE_EQ(l.number(0, "ls_zje"), 200);
    // Quantity 2 at a cost of 5 gives 10, next to a sales amount of 2 * 100 = 200.
    EXPECT_DOUBLE_EQ(l.number(0, "ls_zcb"), 10);
    EXPECT_DOUBLE_EQ(l.number(0, "ls_cksl"), c.issued);
    EXPECT_DOUBLE_EQ(l.number(1, "ls_sl"), 1);
    EXPECT_EQ(count("select count(*) from qmx_tempspxf"), 0);
  }
}

TEST_F(SpxsAdd, ANumberHeldByAnotherOperatorIsReplacedEvenWithNothingPicked) {
  posting::LineInput mine;
  mine.goodsSn = "G1";
  mine.amounts = {100, 0, 100, 1, 1, 100, 0, 100};
  mine.cells = {{"01", "M", 1}};
  // One line is already stored for the current operator before the clash. It has to follow the
  // document to its new number.
  posting::DocumentStore::forPrefix(db(), "XS").addLine(kEnteredSale, "2026-03-10", mine);
  // The same number now also holds a line of another operator, which is the clash the confirmation
  // has to notice.
  db().exec("insert into qmx_lsxssp (gl_djh,g_sn,ls_sl,a_name) values (?, 'G3', 1, '别人')", {kEnteredSale});
  picker.FormActivate();
  // Nothing was picked, and the number is still checked and replaced. The opener learns the new
  // one through writtenDocNo.
  picker.btnOKClick();
  const QString moved = picker.writtenDocNo();
  EXPECT_EQ(moved, "XS26031010002");
  EXPECT_EQ(count("select count(*) from qmx_lsxssp where gl_djh=? and a_name='小王'", {moved}), 1)
      << "the lines already entered move with the number";
  EXPECT_EQ(count("select count(*) from qmx_lsxsspmx where gl_djh=? and a_name='小王'", {moved}), 1);
  EXPECT_EQ(count("select count(*) from qmx_lsxssp where gl_djh=?", {kEnteredSale}), 1) << "the other operator's line stays";
}

TEST_F(SpxsAdd, APendingSaleIssuedDirectlyKeepsItsLinesIssued) {
  settings::csSpck = "1";
  const qint64 header = sale(kEnteredSale, {{"G1", 1, 100, 5, {{"01", "M", 1}}}});
  db().exec("update qmx_lsxsd set ls_qk=1 where id=?", {header});
  // Unlike in SetUp, a real header id is passed, so the picker adds to a stored pending sale and
  // must keep that header's total in step.
  picker.setOpener({kEnteredSale, "2026-03-10", header, "100001", "100001"});
  picker.FormActivate();
  fill = 3;
  messages->answer(msg::Answer::Yes);
  pick(picker, "G1");
  EXPECT_EQ(messages->texts(), QStringList{"该商品已添加，需要重复添加吗？"}) << "the pending sale's line counts";
  picker.btnOKClick();
  EXPECT_EQ(count("select count(*) from qmx_lsxssp where gl_djh=? and ls_cksl=ls_sl", {kEnteredSale}), 2);
  // The stored line of 1 * 100 plus the picked 3 * 100 gives 400 on the header.
  EXPECT_DOUBLE_EQ(number("select ls_yfje from qmx_lsxsd where id=?", {header}), 400);
}

TEST_F(SpxsAdd, ClosingWithPickedLinesAsksToKeepThem) {
  // lines counts what reached the sale and scratch what stays in the scratch table. Yes writes the
  // pick, No drops it, and Cancel keeps it and leaves the window open.
  struct Case {
    msg::Answer answer;
    int lines, scratch;
    bool open;
  };
  const Case cases[] = {{msg::Answer::Yes, 1, 0, false}, {msg::Answer::No, 0, 0, false},
                        {msg::Answer::Cancel, 0, 1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.answer));
    db().exec("delete from qmx_lsxssp where gl_djh=?", {kEnteredSale});
    picker.FormActivate();
    pick(picker, "G1");
    messages->clear();
    messages->answer(c.answer);
    // FormClose returns false when the window must stay open, hence the negation.
    EXPECT_EQ(picker.FormClose(), !c.open);
    EXPECT_EQ(messages->texts(), QStringList{"所选商品还未保存，是否保存？"});
    EXPECT_EQ(int(docLines().size()), c.lines);
    EXPECT_EQ(count("select count(*) from qmx_tempspxf"), c.scratch);
  }
}

TEST_F(SpxsAdd, ADiscountTypedBelowTheFloorIsPutBackToNone) {
  settings::csZdzk = "0.8";
  settings::csJhzk = "1";
  picker.FormActivate();
  pick(picker, "G1");
  // Column 5 is the discount. 0.5 is below the floor of 0.8, and the rate goes back to 1, neither
  // to the floor nor to the value before.
  picker.setChange(0, 5, "0.5");
  EXPECT_EQ(messages->texts().last(), "商品的最低折扣为：“0.8”，\r\n\r\n打折率不能低于最低折扣！\r\n\r\n已恢复到无折扣状态！");
  EXPECT_DOUBLE_EQ(number("select ts_dzl from qmx_tempspxf"), 1);
  picker.setChange(0, 5, "0.9");
  // 0.9 is above the floor, so it is kept and the amount follows: 100 * 0.9 = 90.
  EXPECT_DOUBLE_EQ(number("select ts_zje from qmx_tempspxf"), 90);
  picker.setChange(0, 3, "17");
  EXPECT_DOUBLE_EQ(number("select ts_tax from qmx_tempspxf"), 0) << "the tax rate is not edited in place";
}

TEST_F(SpxsAdd, AGiftIsSoldAtNothingAndKeepsTheCostOfTheDocumentDate) {
  // Both are marked as gifts, but G2 has no stock and must be missing from the gift list.
  db().exec("update qmx_goods set g_iszp=1 where g_sn in ('G1','G2')");
  gifts.FormActivate();
  EXPECT_EQ(listed(gifts), "G1:10") << "gifts held in the warehouse only";
  typedQty = "7";
  fill = 2;
  pick(gifts, "G1");
  EXPECT_EQ(messages->texts(), QStringList()) << "no repeat question, no price question";
  EXPECT_DOUBLE_EQ(number("select ts_sl from qmx_tempspxf"), 2) << "the cell replaced the typed 7";
  EXPECT_EQ(db::valueText(db().scalar("select t_zp from qmx_tempspxf")), "(赠品)");
  gifts.btnOKClick();
  auto l = docLines();
  ASSERT_EQ(l.size(), 1);
  EXPECT_EQ(l.text(0, "t_zp"), "(赠品)");
  // The selling amounts are zero while the discount rate stays 1. The cost is kept in full, 2 * 5
  // = 10, so a gift still shows up as cost.
  for (const char* zero : {"ls_dj", "ls_zje", "ls_je", "ls_zhje"}) EXPECT_DOUBLE_EQ(l.number(0, zero), 0) << zero;
  EXPECT_DOUBLE_EQ(l.number(0, "ls_dzl"), 1);
  EXPECT_DOUBLE_EQ(l.number(0, "ls_cbj"), 5);
  EXPECT_DOUBLE_EQ(l.number(0, "ls_zcb"), 10);

  // A changed average: changing the gift line takes the new cost.
  receipt_rows::Header later;
  // Dated before the sale's 10 March, so the new average applies on the document's date.
  later.date = "2026-03-06";
  receipt("CJ2603060001", {{"G1", 10, 11, {{"01", "M", 10}}}}, later);
  audit("CJ2603060001");
  // The average after the receipt: 10 pieces at 5 and 10 at 11 make 160 for 20 pieces, which is 8.
  const double cost = 8;
  state::editMode = "spxs";
  state::curGoodsSn = "G1";
  auto& editor = forms::get<TF_Spxs_Sele2>();
  // The line's id makes the editor change the stored gift line instead of adding one. The opener
  // and the state above must be set before prepare.
  editor.setOpener({kEnteredSale, "2026-03-10", "100001", l.value(0, "id").toLongLong(), 0, 0});
  editor.prepare();
  editor.inputModel()->setData(editor.inputModel()->index(1, 1), "3", Qt::EditRole);
  editor.btnOKClick();
  l = docLines();
  EXPECT_DOUBLE_EQ(l.number(0, "ls_sl"), 3);
  EXPECT_DOUBLE_EQ(l.number(0, "ls_cbj"), cost);
  EXPECT_DOUBLE_EQ(l.number(0, "ls_cbj2"), cost);
  // The cost of the whole line is worked out again for the new quantity, 3 * 8 = 24, and the sales
  // amount stays zero.
  EXPECT_DOUBLE_EQ(l.number(0, "ls_zcb"), 3 * cost);
  EXPECT_DOUBLE_EQ(l.number(0, "ls_zje"), 0);
}

}  // namespace

namespace {

// Two operators' pending sales under one number: each delete touches its
// own header, lines and cells only, and says so in the log.
TEST_F(SpxsAdd, PendingDeletesKeepToTheirOwnSaleUnderASharedNumber) {
  SaleHeader other;
  other.operatorName = "别人";
  struct Case {
    bool lastLine;
    QString log;
  };
  for (const Case& c : {Case{false, "删除商品销售单：" + kEnteredSale}, Case{true, "因删除单据的所有商品而删除商品销售单：" + kEnteredSale}}) {
    SCOPED_TRACE(c.log.toStdString());
    // Headers, lines and cells are cleared for both operators, so each way of deleting starts from
    // the same two sales.
    for (const char* t : {"qmx_lsxsd", "qmx_lsxssp", "qmx_lsxsspmx"})
      db().exec(QString("delete from %1 where gl_djh=?").arg(t), {kEnteredSale});
    // The header id is kept because both sales share one number. The id is what tells the store
    // which of them to delete.
    const qint64 mine = sale(kEnteredSale, {{"G1", 1, 100, 5, {{"01", "M", 1}}}});
    sale(kEnteredSale, {{"G1", 2, 100, 5, {{"01", "L", 2}}}}, other);
    auto store = posting::DocumentStore::forPrefix(db(), "XS");
    if (c.lastLine) {
      const qint64 line = db().scalar("select id from qmx_lsxssp where gl_djh=? and a_name='小王'", {kEnteredSale}).toLongLong();
      // The return value is true here because the sale's last line is gone and its header went
      // with it. The log names that reason, unlike a direct delete.
      EXPECT_TRUE(store.deletePendingLine(mine, line));
    } else {
      store.deletePending(mine);
    }
    EXPECT_EQ(db::valueText(db().scalar("select log_note from qmx_log order by id desc limit 1")), c.log);
    EXPECT_EQ(text("select a_name from qmx_lsxsd where gl_djh=?", {kEnteredSale}), "别人");
    EXPECT_EQ(count("select count(*) from qmx_lsxssp where gl_djh=? and a_name='别人'", {kEnteredSale}), 1);
    // The cell left over belongs to the other operator's line. A delete by number alone would have
    // taken it as well.
    EXPECT_EQ(count("select count(*) from qmx_lsxsspmx where gl_djh=?", {kEnteredSale}), 1);
  }
}

}  // namespace
