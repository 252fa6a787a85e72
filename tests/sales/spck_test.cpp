// The stock-out window through its real widgets: scans held to the open
// lines of audited sales and to the stock, the save, the pending tab's
// audit, the picker's whole-document stock-out, the sales awaiting goods
// with their whole take and the cancel of their rest, and the query with
// its cancels.
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <gtest/gtest.h>

#include "platform/ui/windowing.h"
#include <optional>

#include "core/state/settings.h"
#include "core/state/state.h"
#include "coreui/documents/partnerpanel.h"
#include "coreui/documents/pendingtab.h"
#include "coreui/datasetmodel.h"
#include "platform/base/messages.h"
#include "platform/grid/gridview.h"
#include "platform/grid/resultmodel.h"
#include "platform/ui/codecombo.h"
#include "platform/ui/forms.h"
#include "coreui/documents/sided/sourceawaiting.h"
#include "coreui/documents/sided/sourcepending.h"
#include "coreui/documents/sided/sourcequery.h"
#include "tests/sales/spck_fixture.h"
#include "tests/support/ledger_check.h"

namespace {

// Drives the stock-out form, its picker, its line editor and its tabs by calling their handlers
// directly, then checks tables and messages. Goods leave in two steps: the save writes a document
// with ck_status 0 and leaves the stock alone, and the audit sets it to 1, lowers the stock and
// raises the sale line's delivered quantity. Handlers ask their questions while they run, so
// answers are queued before the call. For the picker and the editor, csKc decides whether a
// shortage is refused ("0") or asked about ("1").
TEST_F(Spck, ScansAreHeldToOpenSalesLinesAndStockAndThePendingTabAudits) {
  EXPECT_EQ(form->windowTitle(), "商品出库");
  EXPECT_FALSE(form->settleBox()->isVisibleTo(form.get())) << "quantities only: no settlement";
  ASSERT_EQ(form->findChildren<PartnerPanel*>().size(), 2);
  for (PartnerPanel* p : form->findChildren<PartnerPanel*>())
    EXPECT_EQ(p->side().table, "qmx_khxx") << "the entry's and the pending list's partner is a customer";
  EXPECT_EQ(scan("XX"), "没有找到与该条码匹配的商品，请检查！");
  // BM is a known barcode of G1, but in colour 02, which the sale does not contain. Hence the
  // longer message, which also allows for a finished delivery.
  EXPECT_EQ(scan("BM"), "没有找到与该条码匹配的商品，\r\n\r\n或出库已完成。请检查！");
  settings::csKc = "1";
  EXPECT_TRUE(scan("QM").startsWith("出库数量不能大于库存数量")) << "G2 has no stock, whatever cs_kc says";
  EXPECT_EQ(scan("RM"), "");
  EXPECT_EQ(form->entryGrid()->model()->value(0, "gl_djh2").toString(), "XS2603060001");
  // Refused although three red M are open: a repeated scan does not raise the quantity, the user
  // edits the existing row instead.
  EXPECT_EQ(scan("RM"), "该商品已添加，不能重复添加，\r\n\r\n可以修改已添加商品的数量！");

  // Kept for two checks: the save must leave this figure as it is, and the audit must lower it by
  // the one scanned piece.
  const double before = stock("G1").current;
  save();
  EXPECT_EQ(messages->texts(),
            QStringList{"单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n处于“未审核”状态的出库单，可以在“待审核"
                        "\r\n\r\n出库单”面板中，进行修改及审核操作！"});
  EXPECT_EQ(count("SELECT id FROM qmx_ckd WHERE ck_status=0"), 1);
  EXPECT_EQ(stock("G1").current, before);

  form->tabs()->setCurrentIndex(1);
  PendingTab* pending = form->pendingTab();
  pending->btnSearch2Click();
  ASSERT_EQ(pending->headerGrid()->recordCount(), 1);
  EXPECT_EQ(pending->headerGrid()->model()->value(0, "ck_zsl").toDouble(), 1);
  // The customer's filter: its caption, and its "all" texts keep every document listed.
  QStringList captions;
  for (const QLabel* l : pending->findChildren<QLabel*>()) captions << l->text();
  EXPECT_TRUE(captions.contains("客户名称：") && !captions.contains("供货商名称：")) << captions.join(" ").toStdString();
  EXPECT_EQ(pending->headerGrid()->visibleColumns().value(4), "kh_name") << "the customer after the quantity";
  for (const char* all : {"全部客户", "当前客户"}) {
    // These two texts are choices of the filter, not customer names. Taken as names they would
    // empty the list.
    pending->takePartner(all);
    EXPECT_EQ(pending->headerGrid()->recordCount(), 1) << all;
  }
  pending->takePartner("");
  messages->clear();
  messages->answer(msg::Answer::Yes);
  pending->btn_CheckClick();
  EXPECT_EQ(count("SELECT id FROM qmx_ckd WHERE ck_status=1"), 1);
  EXPECT_EQ(stock("G1").current, before - 1);
  // The audit also books the piece on the sale line, which is how the line's open quantity goes
  // from 5 to 4.
  EXPECT_EQ(number("SELECT ls_cksl FROM qmx_lsxssp WHERE g_sn='G1'"), 1);
  EXPECT_EQ(lastLog().left(5), "审核出库单");
}

TEST_F(Spck, ThePickerTakesTheWholeSaleIntoAnEmptyDocument) {
  form->setPartner("100001", "");
  auto& picker = forms::get<TF_Spck_Add>();
  // The picker takes the document's number, date, warehouse and customer from here, so this must
  // come before FormActivate. The 0 goes with a document that has not been saved yet.
  picker.setOpener({form->docNo(), form->entryDate(), 0, form->warehouseBox()->code(), "100001"});
  state::HandOver h{{state::docFormTag, QStringLiteral("spck")}};
  picker.FormActivate();
  EXPECT_EQ(picker.windowTitle(), "增加商品(商品出库)");
  EXPECT_EQ(picker.btnZdrk->text(), "整单出库");
  ASSERT_EQ(picker.list->rowCount(), 2);
  EXPECT_TRUE(picker.btnZdrk->isVisibleTo(&picker));
  settings::csKc = "1";  // G2 has none in stock
  messages->answer(msg::Answer::Yes);
  picker.btnZdrkClick();
  ASSERT_FALSE(picker.writtenDocNo().isEmpty());
  // 5 of G1 and 1 of G2. The G2 piece is written without stock because csKc is "1" and the answer
  // was Yes. The cell table must add up to the same 6 as the lines.
  EXPECT_EQ(number("SELECT sum(ck_sl) FROM qmx_cksp WHERE gl_djh=?", {picker.writtenDocNo()}), 6);
  EXPECT_EQ(number("SELECT sum(t_sl) FROM qmx_ckspmx WHERE gl_djh=?", {picker.writtenDocNo()}), 6);
}

TEST_F(Spck, TheWholeSaleIsHeldToTheStockOfEachLine) {
  // 12 G1 sold against 10 in stock.
  undeliveredSale("XS2603060002", {{"G1", 12, 100, 12, {{"01", "M", 7}, {"01", "L", 5}}}});
  const QString shortText = "至少有一种商品库存小于出库数量，\r\n\r\n如：‘G1";
  // An empty answer means that no question is expected, just a refusal.
  struct Case {
    QString csKc;
    std::optional<msg::Answer> answer;
    QString message;
    double written;
  };
  // Only the last case writes lines, so each case starts from the same open sales and the row
  // count of 3 below holds for all of them.
  for (const Case& c : {Case{"0", {}, shortText + "’不能整单出库！", 0}, Case{"1", msg::Answer::No, shortText + "’继续出库吗？", 0},
                        Case{"1", msg::Answer::Yes, shortText + "’继续出库吗？", 12}}) {
    SCOPED_TRACE(c.csKc.toStdString());
    settings::csKc = c.csKc;
    auto& picker = forms::get<TF_Spck_Add>();
    picker.setOpener({form->docNo(), form->entryDate(), 0, form->warehouseBox()->code(), "100001"});
    state::HandOver ho{{state::docFormTag, QStringLiteral("spck")}};
    picker.FormActivate();
    ASSERT_EQ(picker.list->rowCount(), 3);
    // Rows 0 and 1 are the two lines of the fixture's sale. Row 2 is the line of 12, and the
    // whole-document button works on the sale of the current row.
    picker.gridList->setCurrentIndex(picker.list->index(2, 0));
    messages->clear();
    if (c.answer) messages->answer(*c.answer);
    picker.btnZdrkClick();
    EXPECT_EQ(messages->texts(), QStringList{c.message});
    // A sum over no rows is NULL in SQL, so coalesce turns it into the 0 that the refused cases
    // expect.
    EXPECT_EQ(number("SELECT coalesce(sum(ck_sl),0) FROM qmx_cksp WHERE gl_djh2='XS2603060002'"), c.written);
  }
}

TEST_F(Spck, TheEditorHoldsWhatLeavesToTheStockItShows) {
  // id2 identifies the sale line. The editor gets it below, and the scratch row it writes carries
  // it in id3.
  const qint64 g2 = db().scalar("SELECT id2 FROM qmx_lsxssp WHERE g_sn='G2'").toLongLong();
  // The editor's grids show the goods' colour and size groups.
  if (count("SELECT color_sn FROM qmx_color WHERE color_sn='01'") == 0)
    db().exec("INSERT INTO qmx_color (color_sn, color_name) VALUES ('01', '红')");
  if (count("SELECT cm_sn FROM qmx_cm WHERE cm_sn='M'") == 0)
    db().exec("INSERT INTO qmx_cm (cm_sn, cm_name) VALUES ('M', 'M')");
  // G2 gets groups of its own with one colour and one size, so the editor's grid has the single
  // cell that was sold.
  db().exec("INSERT INTO qmx_colorz2 (colorz_sn, color_sn) VALUES ('C9', '01')");
  db().exec("INSERT INTO qmx_cmz2 (cmz_sn, cm_sn) VALUES ('S9', 'M')");
  db().exec("UPDATE qmx_goods SET cmz_sn='S9', colorz_sn='C9' WHERE g_sn='G2'");
  struct Case {
    QString csKc;
    std::optional<msg::Answer> answer;
    QString message;
    int written;
  };
  for (const Case& c : {Case{"0", {}, "出库数量不能大于库存数量！", 0},
                        Case{"1", msg::Answer::No, "出库数量大于库存数量，出库后库存会出现负数，继续吗？", 0},
                        Case{"1", msg::Answer::Yes, "出库数量大于库存数量，出库后库存会出现负数，继续吗？", 1}}) {
    SCOPED_TRACE(c.csKc.toStdString());
    settings::csKc = c.csKc;
    auto& editor = forms::get<TF_Spck_Sele>();
    // In this mode the hand-over fields carry other things than their names say: curGoodsSn holds
    // the sale line's id2 and detailTable holds the sale's number.
    state::HandOver ho{{state::editMode, QStringLiteral("spck_add")},
                       {state::curGoodsSn, QString::number(g2)},
                       {state::detailTable, QStringLiteral("XS2603060001")}};
    editor.setOpener({form->docNo(), form->entryDate(), "100001", 0, 0, 0});
    editor.FormActivate();
    // Sold 1 and delivered 0 leaves 1, which the editor fills in unasked. Confirming it unchanged
    // is already more than the stock of 0.
    EXPECT_EQ(editor.quantities().total(), 1) << "everything open by default";
    messages->clear();
    if (c.answer) messages->answer(*c.answer);
    editor.btnOKClick();
    EXPECT_EQ(messages->texts(), QStringList{c.message});
    EXPECT_EQ(count("SELECT id FROM qmx_tempspxf WHERE id3=?", {g2}), c.written);
  }
}

TEST_F(Spck, TheAwaitingTabTakesTheWholeSaleOrCancelsItsRest) {
  SourceAwaitingTab* awaiting = form->awaitingTab();
  ASSERT_NE(awaiting, nullptr);
  EXPECT_EQ(form->tabs()->tabText(3), "待出库单据查询");
  // The start date is set to January so that finding the March sale does not depend on the tab's
  // default range.
  awaiting->tdate41->setDate(QDate(2026, 1, 1));
  awaiting->btnSearch4Click();
  ASSERT_EQ(awaiting->list->recordCount(), 1);
  EXPECT_EQ(awaiting->lines->recordCount(), 2);
  EXPECT_EQ(awaiting->linesCaption->text().left(12), "XS2603060001");

  // Short of stock without negative stock: refused, nothing written.
  db().exec("UPDATE qmx_kcsp SET kc_sl=2 WHERE g_sn='G1'");
  // Two G1 in stock against 5 open. The take covers the whole sale or nothing, so this one
  // shortage stops it.
  messages->clear();
  awaiting->btn_Zdrk4Click();
  EXPECT_EQ(messages->texts(), QStringList{"至少有一种商品库存小于出库数量，\r\n\r\n如：‘G1’不能整单出库！"});
  EXPECT_EQ(count("SELECT count(*) FROM qmx_cksp"), 0);
  db().exec("UPDATE qmx_kcsp SET kc_sl=10 WHERE g_sn='G1'");
  db().exec("UPDATE qmx_kcsp SET kc_sl=1 WHERE g_sn='G2'");
  // Both products now have enough stock, 10 for 5 and 1 for 1, so the next take has to pass
  // without a message.
  db().exec("UPDATE qmx_goods SET g_kc=1 WHERE g_sn='G2'");

  form->FormActivate();
  // The start date is set again after the form's new activation, before the search that relies on
  // it.
  awaiting->tdate41->setDate(QDate(2026, 1, 1));
  awaiting->btnSearch4Click();
  messages->clear();
  awaiting->btn_Zdrk4Click();
  EXPECT_EQ(messages->texts(), QStringList{});
  // A successful take fills the entry document and moves the user to the entry tab. Nothing is
  // saved until btnOKClick.
  EXPECT_EQ(form->tabs()->currentIndex(), 0);
  EXPECT_EQ(form->totalBox()->text(), "6");
  // Only G1 leaves: the G2 row goes before the save.
  for (int r = 0; r < form->rowCount(); ++r)
    if (form->entryGrid()->model()->value(r, "g_sn").toString() == "G2") form->entryGrid()->setCurrentRow(r);
  // Answers the question asked on deleting a row. The loop before it made the G2 row current,
  // which is the row the delete works on.
  messages->answer(msg::Answer::Yes);
  form->btnDelClick();
  save();
  ASSERT_TRUE(checkDj(text("SELECT gl_djh FROM qmx_ckd")));
  // 10 in stock less the 5 delivered.
  EXPECT_EQ(stock("G1").current, 5);

  form->tabs()->setCurrentIndex(3);
  awaiting->btnSearch4Click();
  ASSERT_TRUE(awaiting->selectReceipt("XS2603060001"));
  // G1 is fully delivered and has left the open lines, so the cancel below has just the G2 piece
  // to deal with.
  EXPECT_EQ(awaiting->lines->recordCount(), 1);
  messages->clear();
  messages->answer(msg::Answer::Yes);
  awaiting->btn_QxckClick();
  ASSERT_EQ(messages->texts().size(), 1);
  EXPECT_TRUE(messages->texts()[0].startsWith("您的操作将取消当前未出库的单据")) << messages->texts()[0].toStdString();
  EXPECT_EQ(awaiting->list->recordCount(), 0) << "the sale left the list";
  // Cancelling the rest is booked as a return of the undelivered piece. The stock stays as it was,
  // because that piece never left the warehouse.
  EXPECT_EQ(text("SELECT g_sn FROM qmx_xsthsp"), "G2");
  EXPECT_EQ(number("SELECT sum(th_sl) FROM qmx_xsthsp"), 1);
  EXPECT_EQ(stock("G1").current, 5);
}

TEST_F(Spck, CancellingAllSkipsAnotherAuditorsAndAReturnedLinesAndCountsBoth) {
  // G2 starts without stock, so it is received first to let the third stock-out take a piece.
  receipt("CJ2603050002", {{"G2", 10, 5, {{"01", "M", 10}}}});
  audit("CJ2603050002");
  stockOut("CK26030700001", {{lineOf(0), {{"01", "M", 1}}}}, "小王");
  stockOut("CK26030700002", {{lineOf(0), {{"01", "L", 1}}}}, "老李");  // no operator of that name: no right
  stockOut("CK26030700003", {{lineOf(1), {{"01", "M", 1}}}}, "小王");
  // A return against the same sale line as the third stock-out. This is what keeps that document
  // from being cancelled.
  db::insertRow(db(), "qmx_xsthsp", {{"gl_djh", "XT26030800001"}, {"g_sn", "G2"}, {"th_sl", 1}, {"id2", lineOf(1)}});
  // May cancel stock-outs (xsgl 13) but is no administrator.
  db().exec("INSERT INTO qmx_role (r_sn, xsgl) VALUES ('200001', '0000000000001')");
  // The role has the right in position 13 of xsgl and no other. An administrator would not be held
  // to his own documents, and the second one would be cancelled too.
  state::curRoleSn = "200001";
  SourceQueryTab* query = form->queryTab();
  query->FormActivate();
  query->fromBox()->setDate(QDate(2026, 3, 1));
  query->setView(SourceQueryTab::View::Documents);
  ASSERT_EQ(query->mainGrid(SourceQueryTab::Documents)->recordCount(), 3);
  ASSERT_TRUE(query->btnUnChkAll->isEnabled());
  messages->clear();
  messages->answer(msg::Answer::Yes);
  query->btn_UnChkAllClick();
  // The question and the closing summary. Skipped documents do not raise messages of their own.
  ASSERT_EQ(messages->texts().size(), 2);
  EXPECT_EQ(messages->texts()[1], "取消审核完成，共 3 个单据，\r\n\r\n取消审核 1 个单据，\r\n\r\n如果有未取消审核的单据，"
                                  "\r\n\r\n请单独取消审核！");
  EXPECT_EQ(text("SELECT gl_djh FROM qmx_ckd WHERE ck_status=0"), "CK26030700001");
  // The cancelled document drops out of the list at once, leaving the two that were skipped.
  EXPECT_EQ(query->mainGrid(SourceQueryTab::Documents)->recordCount(), 2);
  // 10 less the two delivered G1 pieces is 8, and the one cancelled stock-out brings back 1.
  EXPECT_EQ(stock("G1").current, 9) << "only the one stock-out's piece came back";
}

}  // namespace
