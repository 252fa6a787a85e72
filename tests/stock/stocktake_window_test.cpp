// The stocktake window through its real widgets: a count picked and
// corrected through the count dialog, saved and audited at once and
// cancelled from the query tab; the save's guards; the count import from a
// workbook saved by LibreOffice; the cancel of every later document; the
// printed count.
#include <QCheckBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTableView>
#include <gtest/gtest.h>

#include "core/state/settings.h"
#include "core/state/state.h"
#include "coreui/documents/docprint.h"
#include "coreui/documents/pendingtab.h"
#include "coreui/matrixmodel.h"
#include "platform/base/messages.h"
#include "platform/grid/gridview.h"
#include "platform/sheet/sheet.h"
#include "platform/ui/codecombo.h"
#include "platform/ui/windowing.h"
#include "stock/pd/kcpd.h"
#include "stock/pd/kcpd_add.h"
#include "stock/pd/kcpd_import.h"
#include "stock/pd/kcpd_query.h"
#include "stock/pd/kcpd_sele.h"
#include "tests/report/pdftools.h"
#include "tests/stock/stock_window_fixture.h"
#include "tests/stock/stocktake_fixture.h"
#include "tests/support/gridtexts.h"

namespace {

// Drives the stocktake window through its own handlers. A dialog is steered by a function stored
// in scripts under the dialog's class name, so it has to be set before the click that opens the
// dialog. Message boxes are answered from messages, which also keeps their texts in order; tests
// clear it before a step whose texts they count.
class Kcpd : public StockWindowTest<TF_Kcpd, StockControlTest> {
 protected:
  // S in A: red M 5, red L 5 at cost 2.5.
  void stockShop() override { stocked("S", 10, 2.5, {{kRed, kM, 5}, {kRed, kL, 5}}); }
  // The count dialog's input grid: sizes in id order, L then M.
  static void type(TF_Kcpd_Sele& e, int col, const QString& text) {
    // The first grid column is no size, hence col + 1: col 0 is red L and col 1 is red M. Row 1 is
    // the row of red.
    e.inputModel()->setData(e.inputModel()->index(1, col + 1), text, Qt::EditRole);
  }
  // stocktake() leaves the header totals out, so tests that watch them add up the stored lines
  // here.
  void updateCountTotalsOf(const QString& docNo) {
    db().exec("UPDATE qmx_kcpd SET pd_sl=(SELECT sum(pd_sl) FROM qmx_kcpdsp WHERE gl_djh=?), "
              "kc_sl=(SELECT sum(kc_sl) FROM qmx_kcpdsp WHERE gl_djh=?) WHERE gl_djh=?",
              {docNo, docNo, docNo});
  }
  // tid > 0 leaves out the rows with a negative tid, which an audit adds for cells the count did
  // not list.
  double oldQty(const QString& docNo, const QString& size) {
    return number("SELECT t_oldsl FROM qmx_kcpdspmx WHERE gl_djh=? AND cm_sn=? AND tid>0", {docNo, size});
  }
};

TEST_F(Kcpd, ACountPickedCorrectedSavedAuditedAndCancelledFromTheQueryTab) {
  // With "1" the save audits the document at once; with "0" it stays pending.
  settings::csShdj = "1";
  // The picker counts P (8 at 10: red M 5, red L 3): the dialog starts at the
  // book stock, red M is cleared.
  scripts["TF_Kcpd_Add"] = [](QWidget& w) {
    auto& picker = static_cast<TF_Kcpd_Add&>(w);
    // Replaces the way the picker runs the count dialog. The return value tells the picker whether
    // the count was accepted, as a real run would.
    picker.runEditor = [](LineEditor& editor) {
      auto& e = static_cast<TF_Kcpd_Sele&>(editor);
      EXPECT_EQ(e.tsl->text(), "8");
      // An empty text clears red M, so the count falls from 8 to the 3 of red L.
      type(e, 1, "");
      e.btnOKClick();
      return e.result() == QDialog::Accepted;
    };
    picker.btnSeleClick();
    picker.btnSeleClick();  // a goods is counted once
    picker.btnOKClick();
  };
  form->btnAddOldClick();
  EXPECT_EQ(messages->texts(), QStringList{"该商品已加入，不能重复加入！"});
  ASSERT_EQ(form->rowCount(), 1);
  const QString no = form->docNo();
  // The difference is valued at the book cost: (3 - 8) * 10 = -50.
  EXPECT_EQ(number("SELECT pd_zje FROM qmx_kcpdsp WHERE gl_djh=?", {no}), -50);
  EXPECT_EQ(form->tpdsl->text(), "3");
  EXPECT_EQ(form->tkcsl->text(), "8");
  // The lines hold the book stock of the chosen warehouse, so it cannot be changed while there are
  // lines; it opens again after the save empties the entry.
  EXPECT_FALSE(form->warehouseBox()->isEnabled());

  // The line corrected through the dialog: red M 2 after all.
  scripts["TF_Kcpd_Sele"] = [](QWidget& w) {
    auto& e = static_cast<TF_Kcpd_Sele&>(w);
    // The dialog opens with the stored count, not with the book stock as on the first pick. Red M
    // 2 then makes 2 + 3 = 5, worth (5 - 8) * 10 = -30.
    EXPECT_EQ(e.tsl->text(), "3");
    type(e, 1, "2");
    e.btnOKClick();
  };
  form->entryGrid()->setCurrentRow(0);
  form->btnModiClick();
  EXPECT_EQ(number("SELECT pd_sl FROM qmx_kcpdsp WHERE gl_djh=?", {no}), 5);
  EXPECT_EQ(number("SELECT pd_zje FROM qmx_kcpdsp WHERE gl_djh=?", {no}), -30);
  // The correction changes the counted quantity only; the cell still records the 5 that were in
  // stock, though it had been cleared before.
  EXPECT_EQ(oldQty(no, kM), 5);
  EXPECT_EQ(form->tpdsl->text(), "5");

  messages->clear();
  // The save asks before it writes, so the answer has to be set before the click.
  messages->answer(msg::Answer::Yes);
  form->btnOKClick();
  ASSERT_FALSE(messages->texts().isEmpty());
  EXPECT_TRUE(messages->texts()[0].startsWith("单据保存后将直接审核")) << messages->last().toStdString();
  EXPECT_EQ(count("SELECT count(*) FROM qmx_kcpd WHERE gl_djh=? AND pd_status=1 AND pd_sl=5 AND kc_sl=8", {no}), 1);
  // The ledger takes 5 - 8 = -3, and the header above carries both totals it comes from.
  EXPECT_EQ(number("SELECT gl_sl FROM qmx_goodslist WHERE gl_djh=? AND gl_flag='pd'", {no}), -3);
  EXPECT_DOUBLE_EQ(cell("P", kA, kM), 2);
  EXPECT_DOUBLE_EQ(cell("P", kA, kL), 3);
  EXPECT_EQ(form->rowCount(), 0);
  EXPECT_TRUE(form->warehouseBox()->isEnabled());
  testsupport::expectLedgersAgree(db());

  form->tabs()->setCurrentWidget(form->queryTab());
  StocktakeQueryTab& q = *form->queryTab();
  ASSERT_EQ(q.upper->recordCount(), 1);
  EXPECT_EQ(q.lower->recordCount(), 1);
  messages->clear();
  messages->answer(msg::Answer::Yes);
  q.btn_UnChkClick();
  // The list shows audited counts, so the cancelled one leaves it, and red M returns from 2 to 5.
  EXPECT_EQ(q.upper->recordCount(), 0);
  EXPECT_DOUBLE_EQ(cell("P", kA, kM), 5);
  EXPECT_DOUBLE_EQ(stock("P", kA), 8);
  testsupport::expectLedgersAgree(db());
}

TEST_F(Kcpd, TheSaveRefusesWhatLaterBusinessContradictsAndAPendingCountCanBeOvertaken) {
  settings::csShdj = "0";
  form->btnOKClick();
  EXPECT_EQ(messages->last(), "单据中没有业务发生，不能保存！");

  // Counted lines under the entry's number, as the dialog leaves them.
  stocktake(form->docNo(), {{"S", {{kRed, kL, 5}}}}, kA, form->entryDate());
  // Without the header the lines look like an entry not yet saved; openGridViewData then loads
  // them into the window.
  db().exec("DELETE FROM qmx_kcpd WHERE gl_djh=?", {form->docNo()});
  form->openGridViewData(form->docNo());
  const QString today = form->entryDate();
  // The form works with the current day, so the blocking count is dated 2999 to be later whenever
  // the test runs.
  db().exec("INSERT INTO qmx_kcpd (gl_djh, pd_rq, pd_status, ck_sn, a_name) VALUES ('PD9912310001', '2999-12-31', 0, "
            "?, '小李')",
            {kA});
  form->btnOKClick();
  EXPECT_EQ(messages->last(), "在【" + today + "】日期之后已有盘点单，不能再次盘点！");
  db().exec("DELETE FROM qmx_kcpd WHERE gl_djh='PD9912310001'");

  // Saved pending without a handler; a later transfer of S overtakes it.
  form->handlerBox()->setCurrentIndex(-1);
  messages->clear();
  messages->answer(msg::Answer::Yes);
  const QString no = form->docNo();
  form->btnOKClick();
  EXPECT_TRUE(messages->texts()[0].startsWith("单据保存后处于“未审核”状态")) << messages->last().toStdString();
  EXPECT_EQ(count("SELECT count(*) FROM qmx_kcpd WHERE gl_djh=? AND pd_status=0 AND pd_sl=5 AND kc_sl=10", {no}), 1);
  EXPECT_EQ(count("SELECT count(*) FROM qmx_log WHERE log_note=?", {"增加库存盘点单" + no + "，共1种商品"}), 1);
  // The pending tab lists it with its line.
  form->tabs()->setCurrentIndex(1);
  ASSERT_EQ(form->pendingTab()->headerGrid()->recordCount(), 1);
  EXPECT_EQ(form->pendingTab()->lineGrid()->recordCount(), 1);
  // One day after the count, because a transfer on the same day would not overtake it.
  const QString later = QDate::fromString(today, "yyyy-MM-dd").addDays(1).toString("yyyy-MM-dd");
  transfer("DB9912310001", {{"S", 1, 2.5, {{kRed, kM, 1}}}}, kA, kB, later);
  ASSERT_TRUE(checkDj("DB9912310001"));
  // 审核全部 audits the count of P and tells the overtaken one in one box.
  stocktake("PD9912300001", {{"P", {{kRed, kM, 5}, {kRed, kL, 3}}}}, kA, today);
  form->pendingTab()->btnSearch2Click();
  messages->clear();
  messages->answer(msg::Answer::Yes);
  form->pendingTab()->btn_CheckClick();
  // The question comes first, then a single box for the whole run. One refused document does not
  // stop the other from being audited, and it stays in the pending list.
  ASSERT_EQ(messages->texts().size(), 2);
  EXPECT_TRUE(messages->last().endsWith("不能盘点，该盘点单 " + no + " 已作废！")) << messages->last().toStdString();
  EXPECT_EQ(count("SELECT count(*) FROM qmx_kcpd WHERE gl_djh=? AND pd_status=0", {no}), 1);
  EXPECT_EQ(count("SELECT count(*) FROM qmx_kcpd WHERE gl_djh='PD9912300001' AND pd_status=1"), 1);
  EXPECT_EQ(form->pendingTab()->headerGrid()->recordCount(), 1);
  testsupport::expectLedgersAgree(db());
  EXPECT_EQ(count("SELECT count(*) FROM qmx_goodslist WHERE gl_djh=?", {no}), 0);
}

TEST_F(Kcpd, ACountImportedFromAWorkbookSavedByLibreOffice) {
  // K in A: red M 2 and a red L stock row holding 0, at cost 4.
  stocked("K", 2, 4, {{kRed, kM, 2}});
  db().exec("INSERT INTO qmx_tkc (g_sn, ck_sn, color_sn, cm_sn, t_sl) VALUES ('K', ?, ?, ?, 0)", {kA, kRed, kL});
  db().exec("INSERT INTO qmx_tm (g_sn, color_sn, cm_sn, tm_tm) VALUES ('K', ?, ?, 'K-红-M'), ('K', ?, ?, 'K-红-L')",
            {kRed, kM, kRed, kL});
  // Stays -1 if the import dialog never opens, so the check for 5 also proves that the script ran.
  int staged = -1;
  scripts["TF_Kcpd_Import"] = [&](QWidget& w) {
    auto& d = static_cast<TF_Kcpd_Import&>(w);
    // Stands in for the file chooser.
    d.pickFile = [](QWidget*) {
      return testsupport::sourceDir() + "/tests/fixtures/stocktake/counts_libreoffice.xlsx";
    };
    // The step to the staged rows opens only once a workbook has been picked, so the order is
    // open, next, import.
    EXPECT_FALSE(d.btnNext3->isEnabled());
    d.btnOpenClick();
    d.btnNext3Click();
    staged = d.staged->recordCount();
    d.btnImportClick();
  };
  form->btnInOutClick();
  EXPECT_EQ(staged, 5);
  EXPECT_EQ(messages->last(), "导入完毕\r\n\r\n共5条记录\r\n\r\n成功导入2条\r\n\r\n失败3条");
  ASSERT_EQ(form->rowCount(), 1);
  const QString no = form->docNo();
  EXPECT_EQ(number("SELECT pd_sl FROM qmx_kcpdsp WHERE gl_djh=? AND g_sn='K'", {no}), 4);
  // 4 counted against 2 in the book at cost 4 gives (4 - 2) * 4 = 8.
  EXPECT_EQ(number("SELECT pd_zje FROM qmx_kcpdsp WHERE gl_djh=? AND g_sn='K'", {no}), 8);
  EXPECT_EQ(form->tpdsl->text(), "4");

  // Audited: K's red M becomes the imported 4.
  settings::csShdj = "1";
  messages->answer(msg::Answer::Yes);
  form->btnOKClick();
  EXPECT_DOUBLE_EQ(cell("K", kA, kM), 4);
  testsupport::expectLedgersAgree(db());
}

TEST_F(Kcpd, ThePendingCellsAreRetypedDeletedAndFoundWhenTheyNoLongerAddUp) {
  // S counted 9 (red L 5, red M 4), P 8 (red L 3, red M 5).
  stocktake("PD2603060001", {{"S", {{kRed, kM, 4}, {kRed, kL, 5}}}, {"P", {{kRed, kM, 5}, {kRed, kL, 3}}}});
  form->tabs()->setCurrentIndex(1);
  PendingTab& t = *form->pendingTab();
  // The tick box belongs to the cells view and is hidden in the others.
  EXPECT_FALSE(t.unequalCellsBox()->isVisibleTo(&t));
  t.setView(PendingTab::View::Cells);
  EXPECT_TRUE(t.unequalCellsBox()->isVisibleTo(&t));
  EXPECT_TRUE(t.cellsHint()->isVisibleTo(&t));
  grid::GridView& g = *t.cellGrid();
  // By goods, then size: P/L, P/M, S/L, S/M.
  ASSERT_EQ(g.recordCount(), 4);
  const auto at = [&](int row, const char* column) { return g.model()->value(row, column).toDouble(); };
  // Row 3 is S in red M: 4 counted, on a line of 9, with 5 in stock before. The amount is that of
  // the counted quantity, 4 * 2.5 = 10, not of the difference.
  EXPECT_EQ(at(3, "t_sl"), 4);
  EXPECT_EQ(at(3, "line_qty"), 9);
  EXPECT_EQ(at(3, "t_oldsl"), 5);
  EXPECT_EQ(at(3, "zje"), 10);
  // The tick keeps only cells whose sum differs from their line. Here 4 + 5 = 9 and 5 + 3 = 8 both
  // agree, so the list is empty.
  t.unequalCellsBox()->setChecked(true);
  EXPECT_EQ(g.recordCount(), 0);

  // Only the count takes typing; what is typed goes to the cell at once,
  // the line keeps its 9 and the tick now finds S's cells.
  const int qty = g.model()->columnIndex("t_sl");
  EXPECT_FALSE(g.model()->flags(g.model()->index(0, g.model()->columnIndex("t_oldsl"))) & Qt::ItemIsEditable);
  t.unequalCellsBox()->setChecked(false);
  ASSERT_TRUE(g.model()->flags(g.model()->index(3, qty)) & Qt::ItemIsEditable);
  // The id is kept so that the stored value is read from the same cell whatever the grid does
  // after an edit.
  const qint64 sm = g.model()->value(3, "id").toLongLong();
  // processEvents lets work that the edit has queued run before the checks look at the database
  // and the grid.
  const auto typeInto = [&](int row, const QString& text) {
    g.model()->setData(g.model()->index(row, qty), text, Qt::EditRole);
    QCoreApplication::processEvents();
  };
  struct Typed {
    const char* text;
    double stored;
    const char* message;
  };
  // The cases build on each other: the two refused texts must leave the 6 of the first, an empty
  // text stores 0, and the last leaves 7. S's cells then add up to 7 + 5 = 12 against a line of 9.
  for (const Typed& c : {Typed{"6", 6, ""}, Typed{"abc", 6, "“abc”不是有效的数字，请重新输入！"},
                         Typed{"-1", 6, "数量不能小于0，重新输入！"}, Typed{"", 0, ""}, Typed{"4", 4, ""},
                         Typed{"7", 7, ""}}) {
    SCOPED_TRACE(c.text);
    messages->clear();
    typeInto(3, c.text);
    EXPECT_EQ(number("SELECT t_sl FROM qmx_kcpdspmx WHERE id=?", {sm}), c.stored);
    EXPECT_EQ(messages->texts(), QString(c.message).isEmpty() ? QStringList{} : QStringList{c.message});
    EXPECT_EQ(g.currentRow(), 3);
  }
  EXPECT_EQ(number("SELECT pd_sl FROM qmx_kcpdsp WHERE gl_djh='PD2603060001' AND g_sn='S'"), 9);
  t.unequalCellsBox()->setChecked(true);
  // Both cells of S are listed although only one was retyped, since the comparison is made per
  // line.
  ASSERT_EQ(g.recordCount(), 2);
  EXPECT_EQ(g.model()->value(0, "g_sn").toString(), "S");

  // The audit refuses the document until they agree.
  t.setView(PendingTab::View::Documents);
  messages->clear();
  messages->answer(msg::Answer::Yes);
  t.btnRChkClick();
  ASSERT_EQ(messages->texts().size(), 2);
  EXPECT_TRUE(messages->last().contains("S的颜色尺码数量与盘点数量不符")) << messages->last().toStdString();
  EXPECT_EQ(count("SELECT count(*) FROM qmx_kcpd WHERE pd_status=0"), 1);

  // Both of S's cells selected and deleted; P's stay.
  t.setView(PendingTab::View::Cells);
  // The tick is still set after the change of view, so selecting everything takes in S's two cells
  // and none of P's.
  ASSERT_EQ(g.recordCount(), 2);
  g.view()->selectAll();
  messages->clear();
  // Answered No first to show that nothing is deleted then; this is why the question appears twice
  // among the texts below.
  messages->answer(msg::Answer::No);
  t.deleteCellsClick();
  EXPECT_EQ(count("SELECT count(*) FROM qmx_kcpdspmx WHERE g_sn='S'"), 2);
  messages->answer(msg::Answer::Yes);
  t.deleteCellsClick();
  EXPECT_EQ(messages->texts(),
            (QStringList{"您确定要删除选中商品信息吗？", "您确定要删除选中商品信息吗？", "成功删除：2  个商品信息。"}));
  EXPECT_EQ(count("SELECT count(*) FROM qmx_kcpdspmx WHERE g_sn='S'"), 0);
  EXPECT_EQ(count("SELECT count(*) FROM qmx_kcpdspmx WHERE g_sn='P'"), 2);

  // Another workstation audits P's count meanwhile: a typed cell is refused.
  t.unequalCellsBox()->setChecked(false);
  ASSERT_EQ(g.recordCount(), 2);
  // Changed behind the window's back: the grid still holds the rows as pending, so the refusal has
  // to come from the status in the database at the time of the edit.
  db().exec("UPDATE qmx_kcpd SET pd_status=1");
  messages->clear();
  typeInto(0, "1");
  EXPECT_EQ(messages->texts(), QStringList{"该单据已审核，不能修改或删除！"});
  EXPECT_EQ(number("SELECT t_sl FROM qmx_kcpdspmx WHERE g_sn='P' AND cm_sn=?", {kL}), 3);
}

TEST_F(Kcpd, APendingLineDeletedTakesTheHeaderTotalsWithIt) {
  stocktake("PD2603060001", {{"S", {{kRed, kM, 4}, {kRed, kL, 5}}}, {"P", {{kRed, kM, 5}, {kRed, kL, 2}}}});
  // Gives the header the totals 9 + 7 = 16 counted and 10 + 8 = 18 in the book. Deleting S has to
  // take off its 9 and 10, which leaves 7 and 8, in the table as well as in the grid.
  updateCountTotalsOf("PD2603060001");
  form->tabs()->setCurrentIndex(1);
  PendingTab& t = *form->pendingTab();
  ASSERT_EQ(t.headerGrid()->recordCount(), 1);
  EXPECT_EQ(t.headerGrid()->model()->value(0, "pd_sl").toDouble(), 16);
  ASSERT_EQ(t.lineGrid()->recordCount(), 2);
  t.lineGrid()->setCurrentRow(0);  // S
  messages->answer(msg::Answer::Yes);
  t.btnDeleClick();
  EXPECT_EQ(number("SELECT pd_sl FROM qmx_kcpd WHERE gl_djh='PD2603060001'"), 7);
  EXPECT_EQ(number("SELECT kc_sl FROM qmx_kcpd WHERE gl_djh='PD2603060001'"), 8);
  ASSERT_EQ(t.headerGrid()->recordCount(), 1);
  EXPECT_EQ(t.headerGrid()->model()->value(0, "pd_sl").toDouble(), 7);
  EXPECT_EQ(t.headerGrid()->model()->value(0, "kc_sl").toDouble(), 8);
  // The cells go with their line; left behind, they would belong to no line of the document.
  EXPECT_EQ(count("SELECT count(*) FROM qmx_kcpdspmx WHERE g_sn='S'"), 0);
}

TEST_F(Kcpd, ThePendingPricesAndAmountsFollowTheCostRight) {
  stocktake("PD2603060001", {{"S", {{kRed, kM, 4}, {kRed, kL, 5}}}});
  QTemporaryDir dir;
  PendingTab& t = *form->pendingTab();
  // Replaces the question for a path. Both passes write the same file, so each reads back its own
  // export before the next one.
  t.askExportPath = [&] { return dir.filePath("cells.xlsx"); };
  for (const bool cost : {false, true}) {
    SCOPED_TRACE(cost);
    settings::canSeeCost = cost;
    // The right is changed while the window exists, so the window is activated again before its
    // columns are checked.
    form->FormActivate();
    form->tabs()->setCurrentIndex(1);
    t.setView(PendingTab::View::Documents);
    ASSERT_EQ(t.lineGrid()->recordCount(), 1);
    EXPECT_TRUE(t.lineGrid()->isColumnVisible("pd_sl"));
    EXPECT_EQ(t.lineGrid()->isColumnVisible("pd_dj"), cost);
    EXPECT_EQ(t.lineGrid()->isColumnVisible("pd_zje"), cost);
    t.setView(PendingTab::View::Cells);
    ASSERT_EQ(t.cellGrid()->recordCount(), 2);
    EXPECT_EQ(t.cellGrid()->isColumnVisible("pd_dj"), cost);
    EXPECT_EQ(t.cellGrid()->isColumnVisible("zje"), cost);
    // What the grid hides stays out of its export.
    t.btn_ExportClick();
    const QStringList columns = sheet::readSheet(dir.filePath("cells.xlsx")).columns;
    // The counted quantity is exported either way, which shows that the missing price columns are
    // not just an empty export.
    EXPECT_TRUE(columns.contains("盘点数量"));
    EXPECT_EQ(columns.contains("核算单价"), cost);
    EXPECT_EQ(columns.contains("金额"), cost);
  }
}

TEST_F(Kcpd, TheQueryListsShowUnitCostAndDifferenceValueOnlyWithTheCostRight) {
  stocktake("PD2603060001", {{"S", {{kRed, kM, 4}, {kRed, kL, 5}}}});
  // The query tab lists audited counts, so the pending one is audited first.
  auditAny("PD2603060001");
  for (const bool cost : {false, true}) {
    SCOPED_TRACE(cost);
    settings::canSeeCost = cost;
    form->FormActivate();
    form->tabs()->setCurrentWidget(form->queryTab());
    StocktakeQueryTab& q = *form->queryTab();
    // The count has a fixed date, so the search range is set around it instead of relying on the
    // tab's own dates.
    q.tdate31->setDate(QDate(2026, 3, 1));
    q.tdate32->setDate(QDate(2026, 3, 31));
    q.btnSearch3Click();
    ASSERT_EQ(q.lower->recordCount(), 1);  // the count's line
    EXPECT_TRUE(q.lower->isColumnVisible("pd_sl"));
    EXPECT_EQ(q.lower->isColumnVisible("pd_dj"), cost);
    EXPECT_EQ(q.lower->isColumnVisible("pd_zje"), cost);
  }
}

TEST_F(Kcpd, TheQueryTabCancelsEveryLaterDocumentOfTheSelectedCountsWarehouse) {
  // Counted at the book stock, so the audit changes no quantity and the later transfers alone move
  // S.
  stocktake("PD2603060001", {{"S", {{kRed, kM, 5}, {kRed, kL, 5}}}});
  auditAny("PD2603060001");
  transfer("DB2603060001", {{"S", 1, 2.5, {{kRed, kM, 1}}}}, kA, kB, "2026-03-06");
  transfer("DB2603070001", {{"S", 1, 2.5, {{kRed, kL, 1}}}}, kA, kB, "2026-03-07");
  ASSERT_TRUE(checkDj("DB2603060001"));
  ASSERT_TRUE(checkDj("DB2603070001"));
  form->tabs()->setCurrentWidget(form->queryTab());
  StocktakeQueryTab& q = *form->queryTab();
  q.tdate31->setDate(QDate(2026, 3, 1));
  q.tdate32->setDate(QDate(2026, 3, 31));
  q.btnSearch3Click();
  ASSERT_EQ(q.upper->recordCount(), 1);
  EXPECT_TRUE(q.btnUnChkAll->isVisibleTo(&q));
  messages->clear();
  messages->answer(msg::Answer::Yes);
  q.btnUnChkAllClick();
  // One question naming the count, then one summary; no further box appears for the single
  // documents.
  ASSERT_EQ(messages->texts().size(), 2);
  EXPECT_TRUE(messages->texts()[0].contains("PD2603060001")) << messages->texts()[0].toStdString();
  EXPECT_EQ(messages->texts()[1], "取消审核完成，共1个单据，\r\n\r\n取消审核 1 个单据。");
  // Of the two transfers only the one of the 7th is cancelled. The other has the count's own date
  // and stays audited.
  EXPECT_EQ(count("SELECT count(*) FROM qmx_kcdbd WHERE db_status=1"), 1);
  EXPECT_EQ(count("SELECT count(*) FROM qmx_kcdbd WHERE gl_djh='DB2603070001' AND db_status=0"), 1);
  // This table is held outside the window, so rows left in it would outlive the cancel.
  EXPECT_TRUE(state::detailTable.isEmpty());
  testsupport::expectLedgersAgree(db());
}

TEST_F(Kcpd, AStoredCountAndTheQueryListPrintAsPdf) {
  // The report template is copied into the test's own folder, where the printing looks for it.
  ASSERT_TRUE(QFile::copy(testsupport::sourceDir() + "/assets/files/report/kcpdd.fr3", folder->file("report/kcpdd.fr3")));
  // 4 counted of 10 gives the -6 that the printed page is searched for.
  stocktake("PD2603060001", {{"S", {{kRed, kL, 4}}}});
  auditAny("PD2603060001");
  const QString pdf = folder->file("tmp/count.pdf");
  QString used;
  // Takes the place of showing the report: it notes which template was used and writes the pages
  // to a file that can be searched.
  form->stocktakePrinter()->showReport = [&](report::Report& r) {
    used = QFileInfo(r.fileName()).fileName();
    r.exportPdf(pdf);
  };
  form->queryTab()->viewDocument("PD2603060001");
  EXPECT_EQ(used, "kcpdd.fr3");
  const QString text = pdftools::text(pdf);
  for (const QString& part : {QString("PD2603060001"), QString("库存盘点单"), QString("衬衫S"), QString("2026-03-06"),
                              QString("月末盘点"), QString("-6")})
    EXPECT_TRUE(text.contains(part)) << part.toStdString() << "\n" << text.toStdString();

  const QString list = folder->file("tmp/list.pdf");
  // Set again for the list so that its pages go to a file of their own and do not replace the
  // count's.
  form->stocktakePrinter()->showReport = [&](report::Report& r) { r.exportPdf(list); };
  StocktakeQueryTab& q = *form->queryTab();
  q.arrive();
  q.tdate31->setDate(QDate(2026, 3, 1));
  q.tdate32->setDate(QDate(2026, 3, 31));
  q.btnSearch3Click();
  q.btn_PrinClick();
  const QString listText = pdftools::text(list);
  EXPECT_TRUE(listText.contains("库存盘点单据表")) << listText.toStdString();
  EXPECT_TRUE(listText.contains("PD2603060001")) << listText.toStdString();
  // Every number and date as the list shows it, none cut over two lines.
  EXPECT_EQ(pdftools::missing(listText, testsupport::shownTexts(*q.upper)).join(" | ").toStdString(), "") << listText.toStdString();
}

}  // namespace
