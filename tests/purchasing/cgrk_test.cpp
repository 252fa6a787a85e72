// The stock-in window through its real widgets: scans held to the open
// order lines, the save with and without its audit, the pending tab's
// audit, the receipts awaiting goods with their whole-order stock-in and
// write-off, and the query with its cancels.
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <gtest/gtest.h>

#include "core/state/settings.h"
#include "core/state/state.h"
#include "coreui/documents/pendingtab.h"
#include "platform/base/messages.h"
#include "platform/grid/gridview.h"
#include "platform/grid/resultmodel.h"
#include "platform/ui/codecombo.h"
#include "purchasing/cgrk.h"
#include "coreui/documents/sided/sourceawaiting.h"
#include "coreui/documents/sided/sourcequery.h"
#include "tests/purchasing/cgrk_fixture.h"

namespace {

// Each test runs the same cycle on the form: clear the recorded messages, queue an answer, fire a
// handler, then compare the recorded texts and the database. Answers are queued before the click
// because the question comes up inside the handler. A saved document keeps rk_status 0 and leaves
// stock alone until it is audited, either by the save itself when csShdj is "1", from the pending
// tab, or through checkDj. Stock figures are therefore read after the audit, not after the save.
const QString kSaved = "单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n处于“未审核”状态的入库单，可以在“待审核"
                       "\r\n\r\n入库单”面板中，进行修改及审核操作！";

// The two refusals differ: XX matches no product at all, while BM gets the text that also allows
// for a receipt already completed. A second scan of RM is refused and adds no row.
TEST_F(Cgrk, ScansAreHeldToTheOpenLinesAndTheSaveAuditsWhenAsked) {
  ASSERT_GT(form->handlerBox()->count(), 0);
  EXPECT_EQ(scan("XX"), "没有找到与该条码匹配的商品，请检查！");
  EXPECT_EQ(scan("BM"), "没有找到与该条码匹配的商品，\r\n\r\n或收货已完成。请检查！");
  EXPECT_EQ(scan("RM，3"), "");
  EXPECT_EQ(form->rowCount(), 1);
  // The text after the full-width comma does not become the quantity: "RM，3" adds one row with a
  // total of 1, and it is this 1 that reaches stock below.
  EXPECT_EQ(form->totalBox()->text(), "1");
  EXPECT_FALSE(form->warehouseBox()->isEnabled()) << "the warehouse stays once there are lines";
  EXPECT_EQ(form->entryGrid()->model()->value(0, "j_sn").toString(), "CJ2603050001");
  EXPECT_EQ(scan("RM"), "该商品已添加，不能重复添加，\r\n\r\n可以修改已添加商品的数量！");

  // With "1" the save audits in the same step, so one question covers both, rk_status is 1 at once
  // and the red M cell already holds the piece.
  settings::csShdj = "1";
  messages->clear();
  messages->answer(msg::Answer::Yes);
  form->btnOKClick();
  ASSERT_EQ(messages->texts().size(), 1);
  EXPECT_TRUE(messages->texts()[0].startsWith("单据保存后将直接审核")) << messages->texts()[0].toStdString();
  EXPECT_EQ(count("SELECT rk_status FROM qmx_rkd"), 1);
  EXPECT_EQ(current(), 1);
  EXPECT_EQ(cell("G1", "01", "M"), 1);
  EXPECT_EQ(form->rowCount(), 0);
  EXPECT_TRUE(form->warehouseBox()->isEnabled());
  // A successful save empties the form and gives it a fresh number, so the stored number has to be
  // read from the table, not from the form.
  EXPECT_NE(form->docNo(), text("SELECT gl_djh FROM qmx_rkd"));
}

// The empty document is refused before the handler is checked. The handler is cleared only after a
// line exists, otherwise the first refusal would hide the second.
TEST_F(Cgrk, TheSaveRefusesInOrderAndThePendingTabAuditsWhatWasSaved) {
  messages->clear();
  form->btnOKClick();
  EXPECT_EQ(messages->texts(), QStringList{"单据中没有业务发生，不能保存！"});
  scan("RL");
  form->handlerBox()->setCurrentIndex(-1);
  messages->clear();
  form->btnOKClick();
  EXPECT_EQ(messages->texts(), QStringList{"请选择经办人！"});
  form->handlerBox()->setCurrentIndex(0);
  messages->clear();
  messages->answer(msg::Answer::Yes);
  form->btnOKClick();
  EXPECT_EQ(messages->texts(), QStringList{kSaved});
  EXPECT_EQ(count("SELECT rk_status FROM qmx_rkd"), 0);
  // Saved but not audited: the document exists with status 0 and stock is still 0.
  EXPECT_EQ(current(), 0);

  form->tabs()->setCurrentIndex(1);
  PendingTab* pending = form->pendingTab();
  pending->btnSearch2Click();
  // Stops the test here if the search found nothing, since the next line reads row 0.
  ASSERT_EQ(pending->headerGrid()->recordCount(), 1);
  EXPECT_EQ(pending->headerGrid()->model()->value(0, "rk_zsl").toDouble(), 1);
  EXPECT_EQ(pending->lineGrid()->recordCount(), 1);
  messages->clear();
  messages->answer(msg::Answer::Yes);
  pending->btn_CheckClick();
  EXPECT_EQ(count("SELECT rk_status FROM qmx_rkd"), 1);
  EXPECT_EQ(cell("G1", "01", "L"), 1);
  // The audit also refreshes the list, so the document is gone without a new search.
  EXPECT_EQ(pending->headerGrid()->recordCount(), 0);
}

TEST_F(Cgrk, TheAwaitingTabTakesTheWholeOrderOrWritesTheRestOff) {
  SourceAwaitingTab* awaiting = form->awaitingTab();
  awaiting->tdate41->setDate(QDate(2026, 1, 1));
  awaiting->btnSearch4Click();
  ASSERT_EQ(awaiting->list->recordCount(), 1);
  EXPECT_EQ(awaiting->lines->recordCount(), 1);
  EXPECT_EQ(awaiting->linesCaption->text().left(12), "CJ2603050001");

  awaiting->btn_Zdrk4Click();
  EXPECT_EQ(form->tabs()->currentIndex(), 0);
  EXPECT_EQ(form->rowCount(), 2) << "one row per cell still open";
  EXPECT_EQ(form->totalBox()->text(), "10");
  // Only red M arrives: its cell stays, red L goes.
  const int l = form->entryGrid()->model()->value(0, "e_size").toString() == "L" ? 0 : 1;
  // The row is found by its size, so the test does not depend on the order in which the cells were
  // listed. Deleting it leaves 6 of the 10 pieces.
  form->entryGrid()->setCurrentRow(l);
  // The deletion asks its own question, so it needs a yes apart from the one queued for the save.
  messages->answer(msg::Answer::Yes);
  form->btnDelClick();
  messages->answer(msg::Answer::Yes);
  form->btnOKClick();
  ASSERT_TRUE(checkDj(text("SELECT gl_djh FROM qmx_rkd")));
  EXPECT_EQ(current(), 6);

  awaiting->btnSearch4Click();
  // The write-off acts on the selected receipt, so the selection must succeed first.
  ASSERT_TRUE(awaiting->selectReceipt("CJ2603050001"));
  messages->clear();
  messages->answer(msg::Answer::Yes);
  awaiting->btn_QxckClick();
  ASSERT_EQ(messages->texts().size(), 1);
  EXPECT_TRUE(messages->texts()[0].startsWith("您的操作将取消当前单据所有未入库的商品"));
  EXPECT_EQ(awaiting->list->recordCount(), 0) << "the receipt left the list";
  // Ordered 10, stocked 6, so 4 are written off as a return line with the single cell red L. Stock
  // stays at 6 because those pieces never came in.
  EXPECT_EQ(number("SELECT th_sl FROM qmx_thsp"), 4);
  EXPECT_EQ(text("SELECT color_sn || cm_sn FROM qmx_thspmx"), "01L");
  EXPECT_EQ(number("SELECT sum(t_sl) FROM qmx_thspmx"), 4);
  EXPECT_EQ(current(), 6);
}

// The operator number must equal a whole item of the comma-separated list. For operator 10, "110"
// contains the digits but not the item, and "1,0" would match only if the comma were dropped, so
// both list nothing.
TEST_F(Cgrk, ABoundOperatorsQueryListsOnlyWarehousesNamingHimAsAWholeItem) {
  stockIn("RK26121600001", {{lineOf("CJ2603050001"), {{"01", "M", 2}}}});
  // The query tab is opened without setting a date, so the document is dated today.
  db().exec("UPDATE qmx_rkd SET rk_rq=?", {QDate::currentDate().toString("yyyy-MM-dd")});
  ASSERT_TRUE(checkDj("RK26121600001"));
  settings::csCgyh = "1";
  state::curRoleSn = "200001";
  const QString operatorSn = state::curOperatorSn;
  state::curOperatorSn = "10";
  struct Case {
    const char* list;
    int documents;
  };
  for (const Case& c : {Case{"110", 0}, Case{"110,10", 1}, Case{"10", 1}, Case{"1,0", 0}}) {
    SCOPED_TRACE(c.list);
    db().exec("UPDATE qmx_ckxx SET ck_asn=? WHERE ck_sn='100001'", {QString::fromLatin1(c.list)});
    SourceQueryTab* query = form->queryTab();
    query->FormActivate();
    EXPECT_EQ(query->mainGrid(SourceQueryTab::Documents)->recordCount(), c.documents);
    EXPECT_EQ(query->warehouseBox()->findText("所有仓库"), -1) << "a bound operator has no \"all\" item";
  }
  // The operator is global state and is put back for whatever runs next.
  state::curOperatorSn = operatorSn;
}

}  // namespace
