// The sales window through its real widgets: scans priced for the customer
// at the warehouse's cost, grid edits, the save's checks and settlement, and
// the audit into stock and ledgers, one by one and all at once.
#include <QAbstractItemModel>
#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "core/state/settings.h"
#include "core/state/state.h"
#include "coreui/documents/partnerpanel.h"
#include "coreui/documents/pendingtab.h"
#include "platform/base/messages.h"
#include "platform/grid/gridview.h"
#include "platform/ui/codecombo.h"
#include "platform/ui/windowing.h"
#include "posting/store/documentstore.h"
#include "sales/spxs.h"
#include "sales/spxs_check.h"
#include "tests/posting/sales_fixture.h"
#include "tests/support/ledger_check.h"

namespace {

// G1 received 10 at 5 (red M 6, red L 4), priced 100 with a 0.9 sale
// discount; blue M has a barcode and no stock.
class Spxs : public SalesTest {
 protected:
  // The base fixture comes first because the inserts and updates below work on its database. The
  // globals and settings are in place before the window is built and activated; a test that
  // changes a setting the window takes in on activation has to call FormActivate again.
  void SetUp() override {
    SalesTest::SetUp();
    state::curOperatorName = "小王";
    state::curRoleSn = state::kAdminRole;
    db().exec("insert into qmx_color (color_sn,color_name) values ('01','红'),('02','蓝')");
    db().exec("insert into qmx_colorz2 (colorz_sn,color_sn) values ('C1','01'),('C1','02')");
    db().exec("insert into qmx_cm (cm_sn,cm_name) values ('M','M'),('L','L')");
    db().exec("insert into qmx_cmz2 (cmz_sn,cm_sn) values ('S1','M'),('S1','L')");
    db().exec("update qmx_goods set cmz_sn='S1', colorz_sn='C1', g_sj=100, g_dzll=0.9, g_lsj='120', g_sptm='G1'");
    // G1 and G1RM both stand for red M, but only G1 equals g_sptm, the product's own barcode. The
    // difference decides whether a repeated scan adds up or makes a new line.
    db().exec("insert into qmx_tm (tm_tm,g_sn,color_sn,cm_sn) values ('G1','G1','01','M'),('G1RM','G1','01','M'),"
              "('G1RL','G1','01','L'),('G1BM','G1','02','M')");
    settings::csShdj = "0";
    settings::csXsje = "0";
    settings::csKc = "0";
    settings::csTax = "0";
    settings::csSpck = "0";
    settings::canSeeSalePrice = true;
    form = std::make_unique<TF_Spxs>();
    form->FormActivate();
  }
  // The window goes while the base fixture is still up. Operator, role and settings are globals,
  // so what is left in them would carry over into the next test.
  void TearDown() override {
    form.reset();
    state::curOperatorName.clear();
    state::curRoleSn.clear();
    settings::resetDefaults();
    SalesTest::TearDown();
  }
  int lines() { return count("select count(*) from qmx_lsxssp"); }
  // Answers are queued before the click, because the questions come up while btnOKClick is still
  // running. The default is one Yes for the save's own confirmation; pass an empty list where the
  // save should stop before asking anything.
  void save(std::vector<msg::Answer> answers = {msg::Answer::Yes}) {
    for (msg::Answer a : answers) messages->answer(a);
    form->btnOKClick();
  }

  std::unique_ptr<TF_Spxs> form;
};

// One scan is followed through to the line row, its cell row and the amount boxes. The price of
// 100 at a discount of 0.9 gives 90, while the cost of 5 comes from the receipt.
TEST_F(Spxs, AScanIsPricedForTheCustomerAtTheWarehouseCost) {
  const QString today = QDate::currentDate().toString("yyMMdd");
  EXPECT_EQ(form->docNo(), "XS" + today + "10001");
  form->tSptmKeyDown("G1RM");
  EXPECT_EQ(messages->texts(), QStringList());
  const auto l = db().query("select * from qmx_lsxssp");
  ASSERT_EQ(l.size(), 1);
  EXPECT_DOUBLE_EQ(l.number(0, "ls_dj"), 100);
  EXPECT_DOUBLE_EQ(l.number(0, "ls_dzl"), 0.9);
  EXPECT_DOUBLE_EQ(l.number(0, "ls_je"), 90);
  EXPECT_DOUBLE_EQ(l.number(0, "ls_zje"), 90);
  EXPECT_DOUBLE_EQ(l.number(0, "ls_cbj"), 5);
  EXPECT_DOUBLE_EQ(l.number(0, "ls_cbj2"), 5);
  EXPECT_DOUBLE_EQ(l.number(0, "ls_zcb"), 5);
  // The issued quantity equals the quantity sold because csSpck is 0, so the sale itself issues
  // the goods.
  EXPECT_DOUBLE_EQ(l.number(0, "ls_cksl"), 1);
  EXPECT_DOUBLE_EQ(l.number(0, "ls_lsj"), 120);
  // A line carries its own id in tid, and its cell rows repeat that id in their tid. This is the
  // link from cells to lines.
  EXPECT_EQ(l.text(0, "tid"), l.text(0, "id"));
  const auto c = db().query("select color_sn, cm_sn, t_sl, tid from qmx_lsxsspmx");
  ASSERT_EQ(c.size(), 1);
  EXPECT_EQ(c.text(0, "color_sn") + c.text(0, "cm_sn") + "/" + c.text(0, "t_sl"), "01M/1");
  EXPECT_EQ(c.text(0, "tid"), l.text(0, "id"));
  EXPECT_EQ(form->payableBox()->text(), "90");
  EXPECT_EQ(form->paidBox()->text(), "90") << "the received amount follows under csXsje 0";
  EXPECT_FALSE(form->warehouseBox()->isEnabled()) << "the warehouse is locked while there are lines";
}

// Both refusals run with csKc 0: an unknown barcode, and a known cell (blue M) that has no stock.
// Neither may leave a line behind.
TEST_F(Spxs, ScansThatAreRefusedWriteNothing) {
  struct Case {
    const char* code;
    const char* csKc;
    QString message;
  };
  const Case cases[] = {{"NOPE", "0", "没有找到与该条码匹配的商品，请检查！"},
                        {"G1BM", "0", "库存数量出现负数，不能销售！"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    // The setting is changed without a new activation, so the scan has to read it at the moment it
    // happens.
    settings::csKc = c.csKc;
    messages->clear();
    form->tSptmKeyDown(c.code);
    EXPECT_EQ(messages->texts(), QStringList{c.message});
    EXPECT_EQ(lines(), 0);
    // The box is emptied after a refusal too, so the next scan does not run on from the rejected
    // code.
    EXPECT_EQ(form->barcodeBox()->text().isEmpty(), true);
  }
  // Selling at zero stock allowed: the same cell goes in.
  settings::csKc = "1";
  messages->clear();
  form->tSptmKeyDown("G1BM");
  EXPECT_EQ(messages->texts(), QStringList());
  EXPECT_EQ(lines(), 1);
}

// With csPossk 1 a second scan of G1 raises the quantity of the existing line: 2 x 100 x 0.9 =
// 180. G1RM names the same red M cell and still gets its own line.
TEST_F(Spxs, RepeatedScansAddUpOnlyOnTheProductsOwnBarcode) {
  settings::csPossk = "1";
  form->tSptmKeyDown("G1");
  form->tSptmKeyDown("G1");
  EXPECT_EQ(lines(), 1);
  EXPECT_DOUBLE_EQ(number("select ls_sl from qmx_lsxssp"), 2);
  EXPECT_DOUBLE_EQ(number("select ls_zje from qmx_lsxssp"), 180);
  EXPECT_DOUBLE_EQ(number("select ls_zcb from qmx_lsxssp"), 10) << "the cost total follows the quantity";
  EXPECT_EQ(count("select count(*) from qmx_lsxsspmx"), 2) << "one cell row per scan";
  form->tSptmKeyDown("G1RM");
  EXPECT_EQ(lines(), 2) << "a colour x size barcode makes a line of its own";
  // Two pieces on the first line and one on the second: 180 + 90 = 270.
  EXPECT_EQ(form->payableBox()->text(), "270");
}

// The cases build on one another, since each edit starts from the line the previous one left.
// Reordering them changes the expected totals.
TEST_F(Spxs, GridEditsRecomputeTheLine) {
  // This is the lowest discount allowed. Typing 0.5 falls below it and puts the line back to 1,
  // not to the 0.9 it had before, so the total becomes 100.
  settings::csZdzk = "0.8";
  form->tSptmKeyDown("G1RM");
  struct Case {
    posting::LineField field;
    const char* typed;
    const char* column;
    double stored;
    double total;
    QString message;
  };
  const QString floor =
      "商品的最低折扣为：“0.8”，\r\n\r\n打折率不能低于最低折扣！\r\n\r\n已恢复到无折扣状态！";
  // After the floor case: 100 x 0.85 = 85; price 80 gives 80 x 0.85 = 68; tax 10 makes the taxed
  // price 88 and the total 88 x 0.85 = 74.8; a taxed price of 110 works back to 110 / 1.1 = 100
  // and totals 110 x 0.85 = 93.5.
  const Case cases[] = {
      {posting::LineField::Discount, "0.5", "ls_dzl", 1, 100, floor},
      {posting::LineField::Discount, "0.85", "ls_dzl", 0.85, 85, {}},
      {posting::LineField::Price, "80", "ls_dj", 80, 68, {}},
      {posting::LineField::Tax, "10", "ls_taxdj", 88, 74.8, {}},
      {posting::LineField::TaxedPrice, "110", "ls_dj", 100, 93.5, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    messages->clear();
    form->setChange(0, c.field, c.typed);
    EXPECT_EQ(messages->texts(), c.message.isEmpty() ? QStringList() : QStringList{c.message});
    // The column name is put into the text because SQL cannot bind an identifier. It comes from
    // the case table above, and the query relies on there being a single line.
    EXPECT_NEAR(number(QString("select %1 from qmx_lsxssp").arg(c.column)), c.stored, 1e-9);
    EXPECT_NEAR(number("select ls_zje from qmx_lsxssp"), c.total, 1e-9);
  }
  EXPECT_DOUBLE_EQ(number("select ls_zcb from qmx_lsxssp"), 5) << "edits keep the cost";

  // Without the right to change sale prices only tax and discount take input.
  auto editable = [&](const char* caption) {
    // Columns are looked up by caption, so their order in the grid does not matter.
    QAbstractItemModel* m = form->entryGrid()->model();
    for (int c = 0; c < m->columnCount(); ++c)
      if (m->headerData(c, Qt::Horizontal).toString() == caption) return bool(m->flags(m->index(0, c)) & Qt::ItemIsEditable);
    // A caption that is not found is reported as a failure of its own; a plain false would pass
    // for a locked column. ADD_FAILURE is used because the ASSERT macros return void and do not
    // compile in a lambda that returns bool.
    ADD_FAILURE() << caption;
    return false;
  };
  for (const char* xgdj : {"1", "0"}) {
    SCOPED_TRACE(xgdj);
    settings::csXgdj = xgdj;
    // The grid is loaded again so that its column flags are taken under the new csXgdj.
    form->openGridViewData(form->docNo());
    EXPECT_EQ(editable("单价"), QString(xgdj) == "1");
    EXPECT_EQ(editable("含税单价"), QString(xgdj) == "1");
    EXPECT_TRUE(editable("折扣"));
    EXPECT_TRUE(editable("税率"));
  }
}

// Each step mends what the previous save was refused for, so the next save gets one check further:
// lines, then customer, then stock.
TEST_F(Spxs, TheSaveChecksComeInTheirOrder) {
  // No answer is queued, because this save has to stop at a plain message before it reaches a
  // question.
  save({});
  EXPECT_EQ(messages->texts(), QStringList{"单据中没有业务发生，不能保存！"});
  form->tSptmKeyDown("G1RM");
  form->partnerBox()->clear();
  messages->clear();
  save({});
  EXPECT_EQ(messages->texts(), QStringList{"请选择客户！"});
  // The customer is put back, leaving the stock as the only thing wrong once its rows are deleted.
  form->setPartner("100001", "客户");
  // A product the warehouse never stocked: refused, or asked under csKc.
  db().exec("delete from qmx_kcsp");
  messages->clear();
  save({});
  EXPECT_EQ(messages->texts(), QStringList{"当前仓库中商品‘衬衫G1’库存不足，\r\n\r\n不能销售。"});
  // The same shortage now becomes a question. Answering No has to end the save before a header is
  // written.
  settings::csKc = "1";
  messages->clear();
  save({msg::Answer::No});
  EXPECT_EQ(messages->texts(), QStringList{"当前仓库中商品‘衬衫G1’不存在，\r\n\r\n销售将会出现负库存，是否继续？"});
  EXPECT_EQ(count("select count(*) from qmx_lsxsd"), 0);
}

// With csShdj 0 the save writes the sale as pending. Red M and red L are one product at 90 each,
// so 180 is due and received.
TEST_F(Spxs, APendingSaveLogsItsLinesAndStartsTheNext) {
  form->tSptmKeyDown("G1RM");
  form->tSptmKeyDown("G1RL");
  // The number is read before the save, because the window moves on to the next document
  // afterwards.
  const QString no = form->docNo();
  save();
  ASSERT_EQ(messages->texts().size(), 1);
  EXPECT_TRUE(messages->texts()[0].startsWith("单据保存后处于“未审核”状态")) << messages->texts()[0].toStdString();
  const auto h = db().query("select * from qmx_lsxsd where gl_djh=?", {no});
  ASSERT_EQ(h.size(), 1);
  EXPECT_EQ(h.text(0, "ls_status"), "0");
  EXPECT_DOUBLE_EQ(h.number(0, "ls_yfje"), 180);
  EXPECT_DOUBLE_EQ(h.number(0, "ls_sfje"), 180);
  // The two flags are joined to be checked together: ls_crk is 1 and ls_qk is 0.
  EXPECT_EQ(h.text(0, "ls_crk") + h.text(0, "ls_qk"), "10");
  EXPECT_EQ(h.text(0, "ls_yffs"), "");
  // The log counts lines, not distinct products: both lines are G1 and it still says 2.
  EXPECT_EQ(lastLog(), "增加未审核销售单" + no + "，共2种商品");
  // Listed pending under the customer's name, not a supplier's of the same code.
  const auto pending = form->store().pendingHeaders();
  ASSERT_EQ(pending.size(), 1);
  EXPECT_EQ(pending.text(0, "partner_name"), text("select kh_name from qmx_khxx where kh_sn='100001'"));
  EXPECT_EQ(pending.text(0, "kh_name"), pending.text(0, "partner_name"));
  // The last five digits are the serial, so cutting them off keeps the prefix and the date, and
  // the next document of the day ends in 10002.
  EXPECT_EQ(form->docNo(), no.left(no.size() - 5) + "10002");
  EXPECT_EQ(form->rowCount(), 0);
  EXPECT_TRUE(form->warehouseBox()->isEnabled());
}

// The line comes to 90 and 85 is received. Under csXsjgts 1 the header keeps 90 and a line for
// product 00000000 takes the -5; under 0 the due amount itself drops to 85 and there is no such
// line.
TEST_F(Spxs, AGapSettledByTheAmountReceived) {
  settings::csXsje = "1";  // the received amount stays as typed
  struct Case {
    const char* csXsjgts;
    double headerDue;
    double placeholder;
  };
  for (const Case& c : {Case{"1", 90, -5}, Case{"0", 85, 0}}) {
    SCOPED_TRACE(c.csXsjgts);
    settings::csXsjgts = c.csXsjgts;
    form->tSptmKeyDown("G1RM");
    form->settleBox()->setCurrentIndex(0);
    // The amount is typed after the scan, once the line has set what is due. Under csXsje 0 the
    // box would follow the payable amount instead.
    form->paidBox()->setText("85");
    const QString no = form->docNo();
    messages->clear();
    save();
    EXPECT_NEAR(number("select ls_yfje from qmx_lsxsd where gl_djh=?", {no}), c.headerDue, 1e-9);
    EXPECT_NEAR(number("select ls_sfje from qmx_lsxsd where gl_djh=?", {no}), 85, 1e-9);
    // Without a placeholder line the sum is null, and coalesce turns it into the 0 the second case
    // expects.
    EXPECT_NEAR(number("select coalesce(sum(ls_zje),0) from qmx_lsxssp where gl_djh=? and g_sn='00000000'", {no}),
                c.placeholder, 1e-9);
    EXPECT_NEAR(number("select sum(ls_zje) from qmx_lsxssp where gl_djh=?", {no}), 85, 1e-9)
        << "the lines add up to what was received";
  }
}

// Two pieces of red M are sold per pass. The sale that issues its own goods lowers kc_sl, kc_zsl
// and the cell; with stock-out documents only kc_zsl falls and ls_crk stays 0.
TEST_F(Spxs, SavedWithAuditItPostsStockAndTheReceivable) {
  settings::csShdj = "1";
  // With stock-out documents the sale books the stock and leaves the goods
  // (and their cells) for the stock-out.
  struct Case {
    const char* csSpck;
    double current, book, cellM;
    const char* crk;
  };
  // Running figures, since the second pass starts from the stock the first one left: kc_sl goes
  // 10, 8, 8, kc_zsl goes 10, 8, 6 and the cell goes 6, 4, 4.
  double current = 10, book = 10, cellM = 6;
  for (const Case& c : {Case{"0", -2, -2, -2, "1"}, Case{"1", 0, -2, 0, "0"}}) {
    SCOPED_TRACE(c.csSpck);
    settings::csSpck = c.csSpck;
    // The window is activated again so that the new document is made under this pass's csSpck.
    form->FormActivate();
    form->tSptmKeyDown("G1RM");
    form->tSptmKeyDown("G1RM");
    const QString no = form->docNo();
    messages->clear();
    save();
    ASSERT_EQ(messages->texts().size(), 1);
    EXPECT_TRUE(messages->texts()[0].startsWith("单据保存后将直接审核")) << messages->texts()[0].toStdString();
    const auto h = db().query("select ls_status, ls_checker, ls_chkrq, ls_crk from qmx_lsxsd where gl_djh=?", {no});
    EXPECT_EQ(h.text(0, "ls_status") + "/" + h.text(0, "ls_checker"), "1/小王");
    EXPECT_FALSE(h.text(0, "ls_chkrq").isEmpty());
    EXPECT_EQ(h.text(0, "ls_crk"), c.crk);
    current += c.current, book += c.book, cellM += c.cellM;
    EXPECT_DOUBLE_EQ(number("select kc_sl from qmx_kcsp where g_sn='G1' and ck_sn='100001'"), current);
    EXPECT_DOUBLE_EQ(number("select kc_zsl from qmx_kcsp where g_sn='G1' and ck_sn='100001'"), book);
    EXPECT_DOUBLE_EQ(number("select t_sl from qmx_tkc where g_sn='G1' and color_sn='01' and cm_sn='M'"), cellM);
    // Two scans of a colour x size barcode make two lines, hence two goods rows, while the
    // receivable below is one row for the whole document.
    EXPECT_EQ(count("select count(*) from qmx_goodslist where gl_djh=? and gl_flag='xs'", {no}), 2);
    EXPECT_EQ(count("select count(*) from qmx_ysyfk where gl_djh=? and k_type=? and k_djlx=?", {no, "kh", "XS"}), 1);
    testsupport::expectLedgersAgree(db());
  }
}

// The second sale wants 9 of red L where 4 are in stock. It has to stay pending without stopping
// the third, and the other two take 1 + 2 of the 6 red M.
TEST_F(Spxs, AuditAllPostsEveryDocumentThatHasTheStock) {
  SaleHeader h;
  h.date = "2026-03-06";
  sale("XS2603060001", {{"G1", 1, 100, 5, {{"01", "M", 1}}}}, h);
  sale("XS2603060002", {{"G1", 9, 100, 5, {{"01", "L", 9}}}}, h);
  sale("XS2603060003", {{"G1", 2, 100, 5, {{"01", "M", 2}}}}, h);
  // The search fills the pending list that the audit button then works through.
  form->pendingTab()->btnSearch2Click();
  messages->answer(msg::Answer::Yes);
  form->pendingTab()->btn_CheckClick();
  int reports = 0;
  // Counting the messages with this ending proves that one document was refused, whatever other
  // messages the run shows.
  for (const QString& t : messages->texts()) reports += t.endsWith("库存出现负数，不能销售");
  EXPECT_EQ(reports, 1);
  const auto st = db().query("select ls_status from qmx_lsxsd order by gl_djh");
  QString statuses;
  for (int r = 0; r < st.size(); ++r) statuses += st.text(r, "ls_status");
  // One digit per sale in number order: posted, still pending, posted.
  EXPECT_EQ(statuses, "101");
  EXPECT_DOUBLE_EQ(number("select t_sl from qmx_tkc where g_sn='G1' and color_sn='01' and cm_sn='L'"), 4);
  testsupport::expectLedgersAgree(db());
}

// A future date needs a confirmation; a past one does not. The number contains the date, so a date
// that is accepted changes the number and a refused one must leave both as they were.
TEST_F(Spxs, TomorrowAsksAndNoRestoresDateAndNumber) {
  form->tSptmKeyDown("G1RM");
  const QString no = form->docNo();
  // The answer has to be waiting before the date is set, because the question comes up inside
  // setDate.
  messages->answer(msg::Answer::No);
  form->dateBox()->setDate(QDate::currentDate().addDays(1));
  ASSERT_EQ(messages->texts().size(), 1);
  EXPECT_TRUE(messages->texts()[0].startsWith("您选择的日期："));
  EXPECT_EQ(form->dateBox()->date(), QDate::currentDate());
  EXPECT_EQ(form->docNo(), no);
  // Yesterday renumbers with the lines and cells.
  form->dateBox()->setDate(QDate::currentDate().addDays(-1));
  const QString moved = form->docNo();
  // The serial runs per day. Yesterday has no sales here, so it starts at 10001.
  EXPECT_EQ(moved, "XS" + QDate::currentDate().addDays(-1).toString("yyMMdd") + "10001");
  EXPECT_EQ(count("select count(*) from qmx_lsxssp where gl_djh=?", {moved}), 1);
  EXPECT_EQ(count("select count(*) from qmx_lsxsspmx where gl_djh=?", {moved}), 1);
}

}  // namespace

namespace {

// The prepaid balance is 0 and the sale comes to 90, so the save asks. The audit asks the same
// again, as a pending sale may be audited later on its own.
TEST_F(Spxs, AShortPrepaymentAsksAtSaveAndAtAudit) {
  settings::csCs001 = "1";
  settings::csXsje = "1";
  form->tSptmKeyDown("G1RM");
  // The second entry settles from the customer's prepayment, which is what brings up the balance
  // question.
  form->settleBox()->setCurrentIndex(1);
  const QString question = "该客户当前的预付款余额为：0，\r\n\r\n不足以支付本单的金额。\r\n\r\n继续保存吗？";
  // Just one message follows, so the balance question comes before the save's own confirmation and
  // No ends the save there.
  save({msg::Answer::No});
  EXPECT_EQ(messages->texts(), QStringList{question});
  EXPECT_EQ(count("select count(*) from qmx_lsxsd"), 0);
  // The refused save kept the document, so this is the number the next attempt is stored under.
  const QString no = form->docNo();
  messages->clear();
  // The first Yes goes past the balance question, the second confirms the save.
  save({msg::Answer::Yes, msg::Answer::Yes});
  ASSERT_EQ(count("select count(*) from qmx_lsxsd where gl_djh=?", {no}), 1);
  // The audit asks again before it writes; No leaves the sale pending.
  messages->clear();
  messages->answer(msg::Answer::No);
  form->checkDj(no);
  EXPECT_EQ(messages->texts(), QStringList{question});
  EXPECT_EQ(text("select ls_status from qmx_lsxsd where gl_djh=?", {no}), "0");
  messages->answer(msg::Answer::Yes);
  form->checkDj(no);
  EXPECT_EQ(text("select ls_status from qmx_lsxsd where gl_djh=?", {no}), "1");
  // Audited already: nothing is posted twice.
  const int rows = count("select count(*) from qmx_goodslist");
  form->checkDj(no);
  EXPECT_EQ(count("select count(*) from qmx_goodslist"), rows);
  testsupport::expectLedgersAgree(db());
}

}  // namespace

namespace {

// The sale comes to 100 and 90 is received. Under csXsjgts 1 the due amount stays 100, with 10
// written off and a placeholder line of -10; under 0 the due amount becomes 90 and nothing is
// written off.
TEST_F(Spxs, TheAuditDialogSettlesByTheAmountReceived) {
  struct Case {
    const char* csXsjgts;
    double due, writeOff, placeholder;
  };
  int n = 0;
  for (const Case& c : {Case{"1", 100, 10, -10}, Case{"0", 90, 0, 0}}) {
    SCOPED_TRACE(c.csXsjgts);
    settings::csXsjgts = c.csXsjgts;
    // Both passes share one database, so each needs its own number: XS2603060001, then
    // XS2603060002.
    const QString no = QString("XS260306000%1").arg(++n);
    SaleHeader h;
    h.date = "2026-03-06";
    h.mode = 1;
    const qint64 header = sale(no, {{"G1", 1, 100, 5, {{"01", "M", 1}}}}, h);
    TF_Spxs_Check dialog;
    // The header is set before the activation, which fills the dialog from it.
    dialog.setHeader(header);
    dialog.FormActivate();
    EXPECT_EQ(dialog.partnerCaption->text(), "客户名称：");
    EXPECT_EQ(dialog.lyfje->text(), "100元");
    dialog.cbJsfs->setCurrentIndex(0);
    dialog.tsfje->setText("90");
    messages->clear();
    dialog.btnOKClick();
    EXPECT_EQ(messages->texts(), QStringList());
    const auto r = db().query("select * from qmx_lsxsd where gl_djh=?", {no});
    ASSERT_EQ(r.size(), 1);
    // Status 1 means audited. The settlement mode 0 is the one picked in the dialog, in place of
    // the 1 the sale was seeded with.
    EXPECT_EQ(r.text(0, "ls_status") + r.text(0, "ls_jsfs"), "10");
    EXPECT_NEAR(r.number(0, "ls_sfje"), 90, 1e-9);
    EXPECT_NEAR(r.number(0, "ls_yfje"), c.due, 1e-9);
    EXPECT_NEAR(r.number(0, "ls_yhje"), c.writeOff, 1e-9);
    EXPECT_NEAR(number("select coalesce(sum(ls_zje),0) from qmx_lsxssp where gl_djh=? and g_sn='00000000'", {no}),
                c.placeholder, 1e-9);
    // Either way the lines add up to the 90 received: 100 - 10 with the placeholder, or a line
    // lowered to 90 without it.
    EXPECT_NEAR(number("select sum(ls_zje) from qmx_lsxssp where gl_djh=?", {no}), 90, 1e-9);
  }
  testsupport::expectLedgersAgree(db());
}

}  // namespace

namespace {

TEST_F(Spxs, AWalletChargeNeedsLinesAndTheGatewaySettings) {
  form->openWxfk();
  EXPECT_EQ(messages->texts(), QStringList{"单据中没有业务发生，不能收款！"});

  // The button and F6 (typed where the scanner types) follow the switch,
  // the merchant id and the key together.
  form->tSptmKeyDown("G1RM");
  // The button is found by its caption among the window's children, so a changed caption fails at
  // the null check below.
  QPushButton* button = nullptr;
  for (QPushButton* b : form->findChildren<QPushButton*>())
    if (b->text() == "微信收款(F6)") button = b;
  ASSERT_NE(button, nullptr);
  struct Case {
    const char *on, *mchId, *key;
    bool offered;
  };
  // One case has everything set and the others each lack one thing. The merchant id of a single
  // space shows that blanks count as empty.
  const Case cases[] = {{"1", "7551000001", "k", true},
                        {"0", "7551000001", "k", false},
                        {"1", " ", "k", false},
                        {"1", "7551000001", "", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.on) + "/" + c.mchId + "/" + c.key);
    settings::csWxzf = c.on;
    settings::csMchid = c.mchId;
    settings::csKey = c.key;
    form->FormActivate();
    // isHidden tells whether the button itself was hidden. The window is not shown here, so
    // isVisible would be false in every case.
    EXPECT_EQ(!button->isHidden(), c.offered);
    QStringList opened;
    // The runner takes the place of the modal loop: it notes the window that would open and
    // returns at once, so the test does not wait for a user.
    windowing::setModalRunner([&](QWidget& w) { opened << w.objectName(); });
    QTest::keyClick(form->barcodeBox(), Qt::Key_F6);
    // The runner refers to locals of this pass and has to be taken out before they go out of
    // scope.
    windowing::setModalRunner(nullptr);
    EXPECT_EQ(opened.size(), c.offered ? 1 : 0);
  }
  // The customer panel takes the keys while it is up.
  settings::csWxzf = "1";
  settings::csMchid = "7551000001";
  settings::csKey = "k";
  form->FormActivate();
  // All three settings are good again, so the open panel is the one thing that can keep F6 from
  // opening the charge window.
  form->partnerPanel()->show();
  int opened = 0;
  windowing::setModalRunner([&](QWidget&) { ++opened; });
  QTest::keyClick(form->barcodeBox(), Qt::Key_F6);
  windowing::setModalRunner(nullptr);
  EXPECT_EQ(opened, 0);
}

}  // namespace

namespace {

TEST_F(Spxs, TheSalesmenFollowTheCustomerWhereTheShopBindsThem) {
  db().exec("insert into qmx_user (u_sn,u_name,u_xs,u_jy) values ('U1','甲',1,0),('U2','乙',1,0)");
  // The customer's salesmen are a list of codes, each ended by a comma.
  db().exec("update qmx_khxx set kh_usn='U2,' where kh_sn='100001'");
  settings::csXsyh = "0";
  form->FormActivate();
  // U2 belongs to the customer, but with csXsyh 0 that must not make it the default.
  EXPECT_NE(form->handlerBox()->code(), "U2");
  // Bound: the customer's own salesmen come first and the first is taken.
  settings::csXsyh = "1";
  form->FormActivate();
  EXPECT_EQ(form->handlerBox()->code(), "U2");
}

TEST_F(Spxs, AnActivationUnderAGuardLeavesTheDocumentOnScreen) {
  form->tSptmKeyDown("G1RM");
  // Each guard is tried in turn. The first activation uses up reactivateGuard, so in the second
  // pass batchPrinting alone has to keep the scanned line.
  for (bool* flag : {&form->reactivateGuard, &form->batchPrinting}) {
    *flag = true;
    form->FormActivate();
    EXPECT_EQ(form->rowCount(), 1);
  }
  EXPECT_FALSE(form->reactivateGuard) << "the print guard holds for one activation";
  EXPECT_TRUE(form->batchPrinting) << "continuous printing keeps it for its whole run";
}

}  // namespace

namespace {

TEST_F(Spxs, AContractIsMadeOnTheCustomersSideAndLinkedAtTheSave) {
  db().exec("insert into qmx_htgl (ht_sn,ghs_sn,gl_djh,ht_path,ht_fujian) values ('H1','','','远程FTP服务器','a.pdf')");
  settings::csHt = "1";
  form->FormActivate();
  QString mode, side;
  // Stands in for the contract dialog. It records the mode and side the button has put into the
  // shared state, then hands back H1 as if the user had made the contract.
  windowing::setModalRunner([&](QWidget& w) {
    mode = state::editMode;
    side = state::detailTable;
    state::handOverText = "H1";
    // setResult only stores the outcome and closes nothing. The cast holds because the window
    // opened here is a QDialog.
    static_cast<QDialog&>(w).setResult(QDialog::Accepted);
  });
  form->btnHtClick();
  windowing::setModalRunner(nullptr);
  EXPECT_EQ(mode, "spddadd");
  EXPECT_EQ(side, "1");
  // Until the save the window alone holds the contract number, as there is no sale to link it to
  // yet.
  EXPECT_EQ(form->pendingContract(), "H1");
  form->tSptmKeyDown("G1RM");
  save();
  const QString no = db::valueText(db().scalar("select gl_djh from qmx_lsxsd"));
  EXPECT_EQ(text("select ht_sn from qmx_lsxsd"), "H1");
  // The link is kept in both directions: the sale names the contract and the contract names the
  // sale.
  EXPECT_EQ(text("select gl_djh from qmx_htgl where ht_sn='H1'"), no);
}

}  // namespace
