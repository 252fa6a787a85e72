// The purchase return window through its real widgets: what its save
// stores and refuses, the locks while it has lines, the audit dialog, and a
// receipt returned whole.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <gtest/gtest.h>

#include "core/state/settings.h"
#include "core/state/state.h"
#include "platform/base/messages.h"
#include "platform/grid/gridview.h"
#include "platform/ui/codecombo.h"
#include "posting/store/documentstore.h"
#include "purchasing/cgth.h"
#include "purchasing/cgth_check.h"
#include "tests/posting/purchase_return_fixture.h"
#include "tests/support/ledger_check.h"

namespace {

// The window works on a store holding one receipt of G1, red M 6 and red L 4 at 5. Lines are
// written through DocumentStore under the window's number and then reloaded; the save adds the
// header with negated amounts and starts a new document. Posting is a later step, done by the
// audit dialog, which moves stock and cash. A receipt returned whole fills the lines by itself and
// is marked as returned by the save.
class Cgth : public ReturnTest {
 protected:
  void SetUp() override {
    ReturnTest::SetUp();
    state::curOperatorName = "小王";
    state::curRoleSn = state::kAdminRole;
    db().exec("insert into qmx_color (color_sn,color_name) values ('01','红')");
    db().exec("insert into qmx_colorz2 (colorz_sn,color_sn) values ('C1','01')");
    db().exec("insert into qmx_cm (cm_sn,cm_name) values ('M','M'),('L','L')");
    db().exec("insert into qmx_cmz2 (cmz_sn,cm_sn) values ('S1','M'),('S1','L')");
    shirt("G1");
    shirt("G2");
    // Runs after both products exist, since it gives every product its colour and size sets.
    db().exec("update qmx_goods set cmz_sn='S1', colorz_sn='C1', g_jy=0");
    firstReceipt();  // G1: red M 6, red L 4 at 5
    // "0" keeps the save from auditing, so saved returns stay pending.
    settings::csShdj = "0";
    settings::csCgje = "0";
    settings::csKp = "1";
    settings::csKc = "0";
    form = std::make_unique<TF_Cgth>();
    form->FormActivate();
  }
  void TearDown() override {
    // The window goes before the base class takes down what it works on.
    form.reset();
    state::curOperatorName.clear();
    state::curRoleSn.clear();
    state::returnSourceDocNo.clear();
    settings::resetDefaults();
    ReturnTest::TearDown();
  }
  // A line as the picker leaves it, then the window's reload.
  void addLine(const QString& goods, double qty, double price, const QString& size) {
    // Quantity 2 at 50 gives the amounts 50, 0, 50, 1, 2, 100, 0, 100. The colour is fixed to 01,
    // so the size must be M or L.
    posting::LineInput in;
    in.goodsSn = goods;
    in.amounts = {price, 0, price, 1, qty, qty * price, 0, qty * price};
    in.cells = {{"01", size, qty}};
    posting::DocumentStore::forPrefix(db(), "CT").addLine(form->docNo(), form->entryDate(), in);
    // The line was written past the window, so grid and totals must be refreshed; the locks and
    // the payable amount depend on it.
    form->openGridViewData(form->docNo());
    form->updateBottomJe();
  }

  std::unique_ptr<TF_Cgth> form;
};

TEST_F(Cgth, TheSaveStoresTheAmountsNegatedAndTheLocksFollowTheLines) {
  EXPECT_TRUE(form->partnerBox()->isEnabled());
  addLine("G1", 2, 50, "M");
  EXPECT_FALSE(form->partnerBox()->isEnabled()) << "supplier locked once a line exists";
  EXPECT_FALSE(form->warehouseBox()->isEnabled());
  EXPECT_TRUE(form->partnerButton()->isHidden()) << "the supplier button goes with the lock";
  EXPECT_EQ(form->payableBox()->text(), "100");
  form->invoiceAmountBox()->setText("100");
  // Kept now because the save replaces the window's number.
  const QString no = form->docNo();
  messages->answer(msg::Answer::Yes);
  form->btnOKClick();
  ASSERT_EQ(messages->texts().size(), 1);
  EXPECT_TRUE(messages->texts()[0].startsWith("单据保存后处于“未审核”状态")) << messages->texts()[0].toStdString();

  const auto h = db().query("select * from qmx_thd where gl_djh=?", {no});
  ASSERT_EQ(h.size(), 1);
  // Payable is 2 x 50 = 100. The paid amount was not typed and follows the payable one; all three
  // are stored with a minus.
  EXPECT_DOUBLE_EQ(h.number(0, "th_yfje"), -100);
  EXPECT_DOUBLE_EQ(h.number(0, "th_sfje"), -100);
  EXPECT_DOUBLE_EQ(h.number(0, "th_fpje"), -100);
  // Two columns joined: th_jsfs is 1 and th_status is 0, pending.
  EXPECT_EQ(h.text(0, "th_jsfs") + h.text(0, "th_status"), "10");
  EXPECT_EQ(text("select log_note from qmx_log order by id desc limit 1"), "增加未审核采购退货单" + no + "，共1种商品");
  // The reset: a new number, nothing locked.
  EXPECT_NE(form->docNo(), no);
  EXPECT_TRUE(form->partnerBox()->isEnabled());
  EXPECT_TRUE(form->warehouseBox()->isEnabled());
  EXPECT_FALSE(form->partnerButton()->isHidden());
}

// The receipt brought in G1 alone, so G2 has no stock row. csKc "0" refuses outright, "1" asks
// first.
TEST_F(Cgth, GoodsWithoutAStockRowAreRefusedOrQuestioned) {
  struct Case {
    const char* csKc;
    std::vector<msg::Answer> answers;
    QString first;
    int saved;
  };
  const QString refusal = "当前仓库中商品‘衬衫G2’库存不足，\r\n\r\n不能退货。";
  const QString question = "当前仓库中商品‘衬衫G2’不存在，\r\n\r\n退货将会出现负库存，是否继续？";
  // The last case needs two answers, one for the negative stock and one for the save itself; a no
  // to the first stores nothing.
  const Case cases[] = {{"0", {}, refusal, 0},
                        {"1", {msg::Answer::No}, question, 0},
                        {"1", {msg::Answer::Yes, msg::Answer::Yes}, question, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.csKc);
    settings::csKc = c.csKc;
    messages->clear();
    for (msg::Answer a : c.answers) messages->answer(a);
    // A refused or declined save keeps its lines, so they are entered for the first case and
    // reused by the others.
    if (form->rowCount() == 0) {
      addLine("G1", 1, 5, "L");
      addLine("G2", 1, 9, "M");
    }
    form->btnOKClick();
    ASSERT_FALSE(messages->texts().isEmpty());
    EXPECT_EQ(messages->texts()[0], c.first);
    EXPECT_EQ(count("select count(*) from qmx_thd"), c.saved);
  }
}

// 2 pieces at 6 make 12 payable, and the paid-back amount starts at the same 12. Typing 8 stores
// -8 on the return but +8 in the cash table, as money coming in.
TEST_F(Cgth, TheAuditDialogStoresThePaidBackAmountNegatedAndPosts) {
  const qint64 header = purchaseReturn("CT2603070001", {{"G1", 2, 6, {{"01", "M", 2}}}}, ReturnHeader{});
  TF_Cgth_Check dialog;
  dialog.setHeader(header);
  dialog.FormActivate();
  EXPECT_EQ(dialog.lyfje->text(), "12元");
  EXPECT_EQ(dialog.tsfje->text(), "12");
  dialog.tsfje->setText("8");
  dialog.btnOKClick();
  EXPECT_EQ(messages->texts(), QStringList());
  const auto h = db().query("select th_status, th_sfje from qmx_thd where id=?", {header});
  EXPECT_EQ(h.text(0, "th_status"), "1");
  EXPECT_DOUBLE_EQ(h.number(0, "th_sfje"), -8);
  EXPECT_DOUBLE_EQ(number("select xj_je from qmx_xjyh where gl_djh='CT2603070001'"), 8);
  testsupport::expectLedgersAgree(db());

  // Short: the report, and the return stays pending.
  const qint64 shortOne = purchaseReturn("CT2603070002", {{"G1", 9, 6, {{"01", "M", 9}}}});
  // The dialog is used again, so it needs the new header and a fresh activation to drop the first
  // return.
  dialog.setHeader(shortOne);
  dialog.FormActivate();
  dialog.btnOKClick();
  ASSERT_EQ(messages->texts().size(), 1);
  EXPECT_TRUE(messages->texts()[0].endsWith("库存出现负数，不能退货"));
  EXPECT_EQ(text("select th_status from qmx_thd where id=?", {shortOne}), "0");
  // A failed audit must leave no half-made postings behind.
  testsupport::expectLedgersAgree(db());
}

TEST_F(Cgth, AReceiptReturnedWholeIsSavedWithItsMark) {
  form->receiveWholeReturn("CJ2603050001");
  EXPECT_EQ(state::returnSourceDocNo, "CJ2603050001");
  EXPECT_EQ(form->rowCount(), 2) << "one grid row per colour x size cell";
  EXPECT_FALSE(form->partnerBox()->isEnabled());
  // All 10 pieces of the receipt at 5, in two rows: 6 red M and 4 red L.
  EXPECT_EQ(form->payableBox()->text(), "50");
  messages->answer(msg::Answer::Yes);
  const QString no = form->docNo();
  form->btnOKClick();
  const auto mark = db().query("select j_th, j_dhdid from qmx_jhd where j_sn='CJ2603050001'");
  // The save marks the receipt with j_th 1 and the number of the return, found through
  // returnSourceDocNo. That value is then cleared, or the next return would mark the same receipt.
  EXPECT_EQ(mark.text(0, "j_th") + "/" + mark.text(0, "j_dhdid"), "1/" + no);
  EXPECT_TRUE(state::returnSourceDocNo.isEmpty());
  EXPECT_DOUBLE_EQ(number("select th_yfje from qmx_thd where gl_djh=?", {no}), -50);
}

}  // namespace
