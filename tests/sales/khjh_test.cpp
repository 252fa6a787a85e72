// The loan window through its real widgets: goods picked and lent within
// each cell's stock at cost, the save and its audit, the pending tab, and
// on the query tab the gates, a return, a sale and the cancels.
#include <QDateEdit>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>
#include <gtest/gtest.h>

#include <functional>

#include "core/state/settings.h"
#include "core/state/state.h"
#include "coreui/datasetmodel.h"
#include "coreui/detail.h"
#include "platform/report/report.h"
#include "platform/sheet/sheet.h"
#include "platform/ui/forms.h"
#include "tests/report/pdftools.h"
#include "coreui/matrixmodel.h"
#include "platform/grid/gridview.h"
#include "platform/ui/codecombo.h"
#include "platform/ui/windowing.h"
#include "sales/khjh.h"
#include "sales/khjh_add.h"
#include "sales/khjh_hh.h"
#include "sales/khjh_sele.h"
#include "sales/rules/khjh_store.h"
#include "sales/khjh_xs.h"
#include "coreui/documents/modidate.h"
#include "tests/posting/loan_fixture.h"

namespace {

// G1 (10 at 5) and G2 (10 at 12.5), each red M 6 and red L 4; blue holds
// nothing.
class KhjhScreen : public LoanTest {
 protected:
  // Adds to the loan fixture what the colour and size table needs: rows red and blue, columns M
  // and L. G2 gets its stock from an audited receipt, so its cost of 12.5 comes from the ledger.
  void SetUp() override {
    LoanTest::SetUp();
    db().exec("insert into qmx_color (color_sn,color_name) values ('01','红'),('02','蓝')");
    db().exec("insert into qmx_colorz2 (colorz_sn,color_sn) values ('C1','01'),('C1','02')");
    db().exec("insert into qmx_cm (cm_sn,cm_name) values ('M','M'),('L','L')");
    db().exec("insert into qmx_cmz2 (cmz_sn,cm_sn) values ('S1','M'),('S1','L')");
    shirt("G2");
    receipt("CJ2603050002", {{"G2", 10, 12.5, {{"01", "M", 6}, {"01", "L", 4}}}});
    audit("CJ2603050002");
    // Both goods share the sizes, colours and prices; the sale price of 50 is what the sale dialog
    // starts from.
    db().exec("update qmx_goods set cmz_sn='S1', colorz_sn='C1', g_sj=50, g_lsj=60");
    state::curOperatorName = "小王";
    state::curOperatorSn = "100001";
    state::curRoleSn = state::kAdminRole;
    // With "0" a saved loan waits on the pending tab until it is audited.
    settings::csShdj = "0";
    settings::csKc = "1";  // sales may go below zero; loans never
    windowing::setModalRunner([this](QWidget& w) {
      if (auto* d = dynamic_cast<BaseDialog*>(&w)) d->FormActivate();
      // One function serves each modal window. When the picker opens the editor it is entered a
      // second time before the first call has ended, so it must tell windows apart by type.
      if (onModal) onModal(w);
    });
  }
  void TearDown() override {
    // The runner holds this fixture's address, and the settings and state are global, so all are
    // put back before the next test.
    windowing::setModalRunner(nullptr);
    state::resetHandOver();
    state::resetLogin();
    settings::resetDefaults();
    LoanTest::TearDown();
  }

  // Row and column count from the first colour and size; the model has a heading row and column
  // before them, hence the + 1. Red L is (0, 1) here and (1, 2) in the model.
  static void type(LineEditor& editor, int row, int col, const QString& qty) {
    MatrixModel* m = editor.inputModel();
    m->setData(m->index(row + 1, col + 1), qty, Qt::EditRole);
  }
  // The picker picks the goods with these cells typed into the editor.
  void pickOnOpen(const QString& goods, const std::vector<std::pair<int, QString>>& cells) {
    onModal = [this, goods, cells](QWidget& w) {
      if (auto* editor = dynamic_cast<TF_Khjhgl_Sele*>(&w)) {
        for (const auto& [col, qty] : cells) type(*editor, 0, col, qty);
        editor->btnOKClick();
      } else if (auto* picker = dynamic_cast<TF_Khjhgl_Add*>(&w)) {
        // Goods that are not listed leave the current row as it was, and no failure is reported
        // here.
        for (int r = 0; r < picker->goodsJh->rowCount(); ++r)
          if (picker->goodsJh->displayText(r, 0) == goods)
            picker->gridGoodsJh->setCurrentIndex(picker->goodsJh->index(r, 0));
        picker->btnSeleClick();
        picker->btnOKClick();
      }
    };
  }
  // A loan of G2 red M 3 saved and audited through the window.
  void lendThroughTheWindow() {
    form.FormActivate();
    pickOnOpen("G2", {{0, "3"}});
    form.btnAddOldClick();
    messages->answer(msg::Answer::Yes);
    form.btnOKClick();
    form.cxPage->setCurrentIndex(1);
    messages->answer(msg::Answer::Yes);
    form.checkSelected();
  }
  // Shows the line table from the year 2000 on and makes a loan line with this flag current. The
  // number must begin with JH, since lines of returns, HH, are listed too. With several matches
  // the last one wins; with none the current row stays.
  void selectLine(const QString& flag) {
    form.cxPage->setCurrentIndex(2);
    form.tdate31->setDate(QDate(2000, 1, 1));
    form.rMxb->setChecked(true);
    form.btnSearch3Click();
    for (int r = 0; r < form.cxGrid33->recordCount(); ++r)
      if (form.cxGrid33->model()->value(r, "jh_flag").toString() == flag &&
          form.cxGrid33->model()->value(r, "gl_djh").toString().startsWith("JH"))
        form.cxGrid33->setCurrentRow(r);
  }

  std::function<void(QWidget&)> onModal;
  // As a member it is built before SetUp has filled the database, so each test calls FormActivate,
  // or a helper that does, before using it.
  TF_Khjhgl form;
};

// The loan's editor asks for the goods' quantities, as the loss and split
// editors do.
TEST_F(KhjhScreen, TheEditorAsksForTheQuantitiesInItsOwnWords) {
  TF_Khjhgl_Sele editor;
  QStringList texts;
  for (const QLabel* l : editor.findChildren<QLabel*>()) texts << l->text();
  EXPECT_TRUE(texts.contains("请在下面表格中输入商品数量")) << texts.join('|').toStdString();
}

TEST_F(KhjhScreen, TheEditorLendsWithinEachCellsStockAtTheCostOfTheLoanDate) {
  struct Case {
    const char* name;
    int row, col;
    const char* qty;
    QString message;  // empty: written
  };
  // The order matters: the first three are refused and leave the line as it was, and only the last
  // one writes. Were it earlier, the checks after the loop would not show what a refusal leaves
  // behind.
  const Case cases[] = {
      {"a cell without stock, whatever sales may do", 1, 0, "1", "库存为0不允许借货，重新输入！"},
      {"above the cell's stock", 0, 0, "7", "借货数量不能大于库存数量，重新输入！"},
      {"nothing typed", 0, 0, "0", "数量不能为0或负数，重新输入！"},
      {"three of red M", 0, 0, "3", ""},
  };
  // An existing line with red L 1 is edited, so the final checks also show that its old cell is
  // gone.
  const qint64 line = khjh::addLine(db(), "JH26031610001", {"G2", 0, 1, {{"01", "L", 1}}}, "小王");
  TF_Khjhgl_Sele editor;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    messages->clear();
    // The goods and the mode travel through global state, the document and line through setOpener.
    // All are given again before each activation, so each case starts from the stored line.
    state::editMode = "khjh";
    state::curGoodsSn = "G2";
    editor.setOpener({"JH26031610001", "2026-03-16", "100001", line, 0, 0});
    editor.FormActivate();
    // The title still says 10: the line belongs to a loan not yet audited and takes nothing from
    // the stock.
    EXPECT_EQ(editor.windowTitle(), "商品信息(商品借货)(商品编号:G2,商品名称:衬衫G2,当前库存:10)");
    // Without this the leftover 1 would join each case, and "nothing typed" would add up to 1
    // instead of 0.
    type(editor, 0, 1, "0");  // the line's own red L emptied
    type(editor, c.row, c.col, c.qty);
    editor.btnOKClick();
    EXPECT_EQ(messages->texts(), c.message.isEmpty() ? QStringList() : QStringList{c.message});
  }
  EXPECT_EQ(lineValue(line, "jh_dj"), 12.5);
  // 3 at the cost of 12.5; the sale price of 50 plays no part.
  EXPECT_EQ(lineValue(line, "jh_zje"), 37.5);
  EXPECT_EQ(lineValue(line, "jh_sl"), 3);
  EXPECT_EQ(lineValue(line, "jh_sl2"), 3);
  EXPECT_EQ(text("SELECT cm_sn FROM qmx_khjhspmx WHERE tid=?", {line}), "M") << "a cell of 0 writes no row";
  EXPECT_EQ(count("SELECT count(*) FROM qmx_khjhspmx WHERE tid=?", {line}), 1);
}

TEST_F(KhjhScreen, ALoanIsPickedSavedAndAuditedThroughTheWindow) {
  form.FormActivate();
  messages->clear();
  form.btnOKClick();
  EXPECT_EQ(messages->last(), "还没有添加商品信息，不能保存！");

  pickOnOpen("G2", {{0, "3"}});
  form.btnAddOldClick();
  ASSERT_EQ(form.cxGrid->recordCount(), 1) << messages->texts().join("|").toStdString();
  EXPECT_FALSE(form.comCk->isEnabled()) << "the warehouse stays once the loan has lines";
  // Kept from before the save, since the window moves on to a fresh loan with another number.
  const QString no = form.docNo();
  messages->clear();
  messages->answer(msg::Answer::Yes);
  form.btnOKClick();
  EXPECT_TRUE(messages->texts().value(0).startsWith("单据保存后处于“未审核”状态"));
  EXPECT_EQ(text("SELECT jh_status FROM qmx_khjh WHERE gl_djh=?", {no}), "0");
  EXPECT_EQ(lastLog(), "增加未审核借货单" + no + "，共1种商品");
  EXPECT_EQ(form.cxGrid->recordCount(), 0) << "a fresh loan follows";
  EXPECT_TRUE(form.comCk->isEnabled());

  form.cxPage->setCurrentIndex(1);
  ASSERT_EQ(form.cxGrid21->recordCount(), 1);
  EXPECT_EQ(form.cxGrid22->recordCount(), 1);
  messages->answer(msg::Answer::Yes);
  form.checkSelected();
  EXPECT_EQ(text("SELECT jh_status FROM qmx_khjh WHERE gl_djh=?", {no}), "1");
  // Stock moves at the audit: 10 - 3 = 7 in all, 6 - 3 = 3 for red M.
  EXPECT_EQ(stock("G2").current, 7);
  EXPECT_EQ(cell("G2", "M"), 3);
  EXPECT_EQ(form.cxGrid21->recordCount(), 0);
  testsupport::expectLedgersAgree(db());
}

TEST_F(KhjhScreen, ASaveThatSaysItAuditsAuditsEvenWithoutTheSetting) {
  // Neither "0" nor "1": the window must treat an empty setting the same way in its message and in
  // what it does. Red L falls from 4 to 2 at once.
  settings::csShdj = "";
  form.FormActivate();
  pickOnOpen("G1", {{1, "2"}});
  form.btnAddOldClick();
  const QString no = form.docNo();
  messages->clear();
  messages->answer(msg::Answer::Yes);
  form.btnOKClick();
  EXPECT_TRUE(messages->texts().value(0).startsWith("单据保存后将直接审核"));
  EXPECT_EQ(text("SELECT jh_status FROM qmx_khjh WHERE gl_djh=?", {no}), "1");
  EXPECT_EQ(cell("G1", "L"), 2);
}

TEST_F(KhjhScreen, DeletingThePendingLoansLastLineDeletesTheLoan) {
  form.FormActivate();
  pickOnOpen("G2", {{0, "1"}});
  form.btnAddOldClick();
  messages->answer(msg::Answer::Yes);
  form.btnOKClick();
  form.cxPage->setCurrentIndex(1);
  form.cxGrid22->setCurrentRow(0);
  messages->answer(msg::Answer::Yes);
  // The line is the loan's only one, so its head must go too; an empty loan would otherwise stay
  // in the pending list.
  form.btnDeleClick();
  EXPECT_EQ(count("SELECT count(*) FROM qmx_khjh"), 0);
  EXPECT_EQ(count("SELECT count(*) FROM qmx_khjhspmx"), 0);
  EXPECT_EQ(form.cxGrid21->recordCount(), 0);
  EXPECT_FALSE(form.btnAdd->isEnabled()) << "no pending loan to add goods to";
}

TEST_F(KhjhScreen, ARedatedPendingLoanTakesItsCellsAndLeavesTheNewLoanAlone) {
  form.FormActivate();
  pickOnOpen("G2", {{0, "2"}});
  form.btnAddOldClick();
  messages->answer(msg::Answer::Yes);
  form.btnOKClick();
  // The second loan is picked but not saved. Its line already stands in the same tables as the
  // saved loan's, under its own number, so a change of date has to move rows by number.
  pickOnOpen("G1", {{1, "1"}});
  form.btnAddOldClick();  // the next loan's working line
  const QString entryNo = form.docNo();
  const QDate yesterday = QDate::currentDate().addDays(-1);
  onModal = [&](QWidget& w) {
    if (auto* d = dynamic_cast<TF_ModiDate*>(&w)) {
      d->dateCg->setDate(yesterday);
      d->dateCgChange();
      d->btnSaveClick();
    }
  };
  form.cxPage->setCurrentIndex(1);
  form.btn_DateClick();
  // There is no condition, because the saved loan is the only one with a head; the unsaved one has
  // lines only.
  const QString moved = text("SELECT gl_djh FROM qmx_khjh");
  // The number follows the date: moved to 15 March 2026, the loan becomes JH26031510001.
  EXPECT_EQ(moved, "JH" + yesterday.toString("yyMMdd") + "10001");
  EXPECT_EQ(text("SELECT jh_rq FROM qmx_khjh"), yesterday.toString("yyyy-MM-dd"));
  // The line and its cells must both have moved to the new number, while the unsaved loan keeps
  // its own two rows.
  EXPECT_EQ(count("SELECT count(*) FROM qmx_khjhsp WHERE gl_djh=? AND g_sn='G2'", {moved}), 1);
  EXPECT_EQ(count("SELECT count(*) FROM qmx_khjhspmx WHERE gl_djh=? AND g_sn='G2'", {moved}), 1);
  EXPECT_EQ(count("SELECT count(*) FROM qmx_khjhsp WHERE gl_djh=? AND g_sn='G1'", {entryNo}), 1);
  EXPECT_EQ(count("SELECT count(*) FROM qmx_khjhspmx WHERE gl_djh=? AND g_sn='G1'", {entryNo}), 1);
}

TEST_F(KhjhScreen, TheQueryKeepsItsOwnCustomer) {
  form.FormActivate();
  const QString customer = form.customerSn();
  const QString shown = form.tkh->text();
  form.cxPage->setCurrentIndex(2);
  // Chosen on the query tab, so it may narrow the query but must not change the customer of the
  // loan being entered.
  form.setQueryCustomer("999999", "别的客户");
  EXPECT_EQ(form.customerSn(), customer);
  EXPECT_EQ(form.tkh->text(), shown);
  // The search boxes drop what would end a quoted text or a pattern.
  for (QLineEdit* box : {form.tKhName2, form.tKhName3, form.tKhName1}) {
    box->clear();
    // Sent as key presses, the way an operator types. The quote and the percent sign are dropped;
    // the underscore stays.
    QTest::keyClicks(box, "J%H'0_1");
    EXPECT_EQ(box->text(), "JH0_1");
  }
}

TEST_F(KhjhScreen, ABoundOperatorsLoanListsHoldOnlyWarehousesNamingHimAsAWholeItem) {
  // Two loans alike except for the audit, so the pending list and the two audited lists can each
  // show one or none.
  loan("JH26030810001", {{"G1", 1, 5, 0, {{"01", "M", 1}}}});
  loan("JH26030810002", {{"G1", 1, 5, 0, {{"01", "M", 1}}}});
  ASSERT_TRUE(auditLoan("JH26030810002"));
  khjh::QueryFilter f{"2026-03-01", "2026-03-31", "", "", "10"};
  const int warehouses = count("SELECT count(*) FROM qmx_ckxx");
  // The operator is bound to warehouses through this setting together with a role other than the
  // administrator's.
  settings::csCgyh = "1";
  state::curRoleSn = "200002";
  state::curOperatorSn = "10";
  struct Case {
    const char* list;
    int found;
  };
  // "110" contains "10" but is another person's code, and "1,0" gives 10 only if the comma is
  // lost; neither may match. A trailing comma does no harm.
  for (const Case& c : {Case{"110", 0}, Case{"110,10", 1}, Case{"10,", 1}, Case{"1,0", 0}}) {
    SCOPED_TRACE(c.list);
    db().exec("UPDATE qmx_ckxx SET ck_asn=?", {QString::fromLatin1(c.list)});
    EXPECT_EQ(khjh::pendingLoans(db(), "", "10").size(), c.found);
    EXPECT_EQ(khjh::auditedDocuments(db(), f).size(), c.found);
    EXPECT_EQ(khjh::auditedLines(db(), f).size(), c.found);
    form.FormActivate();
    // The list of names was set for all warehouses at once, so the box offers either each of them
    // or none.
    EXPECT_EQ(form.comCk->count(), c.found ? warehouses : 0);
  }
}

TEST_F(KhjhScreen, TheLowerPanelsFollowTheFormHeightAndSearchesFocusTheirList) {
  lendThroughTheWindow();
  form.show();
  // The step lies between 650 and 651, where the panel drops from 245 to 195; a taller window then
  // makes it grow again. The lists inside stay 36 below the panel, so 245 leaves 209.
  const struct {
    int formHeight, panel;
  } cases[] = {{600, 245}, {650, 245}, {651, 195}, {900, 320}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.formHeight);
    form.resize(1000, c.formHeight);
    // Lets the resize reach the window before its panels are measured; the assertion after it
    // makes sure that the height was really taken.
    QCoreApplication::processEvents();
    ASSERT_EQ(form.height(), c.formHeight);
    for (QWidget* panel : {form.lowerPanel2, form.lowerPanel3}) EXPECT_EQ(panel->maximumHeight(), c.panel);
    for (grid::GridView* g : {form.cxGrid22, form.cxGrid32}) EXPECT_EQ(g->maximumHeight(), c.panel - 36);
  }
  form.cxPage->setCurrentIndex(2);
  // focusWidget() names the child that has the focus within the form, even if the form is not the
  // active window on the machine running the test.
  EXPECT_EQ(form.focusWidget(), form.cxGrid31->view());
  // Enter in a search box searches.
  ASSERT_EQ(form.cxGrid31->recordCount(), 1);
  form.tKhName3->setFocus();
  QTest::keyClicks(form.tKhName3, "zz");
  QTest::keyClick(form.tKhName3, Qt::Key_Return);
  EXPECT_EQ(form.cxGrid31->recordCount(), 0);
  form.cxPage->setCurrentIndex(1);
  EXPECT_EQ(form.focusWidget(), form.cxGrid21->view());
  form.hide();
}

TEST_F(KhjhScreen, ThePickersSelectedGroupWidensPast1300PixelsAndTheHandlerTakesTheFocusAfterIt) {
  form.FormActivate();
  form.show();
  // The picker is a kept form: the one measured here is the one btnAddOldClick opens later, which
  // is why it is hidden again first.
  auto& picker = forms::get<TF_Khjhgl_Add>();
  picker.show();
  QGroupBox* selected = nullptr;
  for (QGroupBox* g : picker.findChildren<QGroupBox*>())
    if (g->title() == "所选商品") selected = g;
  ASSERT_TRUE(selected);
  // 1300 still belongs to the narrow case; 1366 is the first width tried beyond it.
  const struct {
    int width, group;
  } cases[] = {{1200, 488}, {1300, 488}, {1366, 583}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    picker.resize(c.width, 700);
    QCoreApplication::processEvents();
    ASSERT_EQ(picker.width(), c.width);
    EXPECT_EQ(selected->maximumWidth(), c.group);
  }
  picker.hide();
  pickOnOpen("G2", {{0, "1"}});
  form.btnAddOldClick();
  EXPECT_EQ(form.focusWidget(), form.comUser);
  form.hide();
}

TEST_F(KhjhScreen, ReturnSaleAndCancelsFromTheQuery) {
  lendThroughTheWindow();
  form.cxPage->setCurrentIndex(2);
  form.tdate31->setDate(QDate(2000, 1, 1));
  form.btnSearch3Click();
  messages->clear();
  // The search shows the document table, where no single line is selected; both actions need one
  // and refuse.
  form.btn_KhhhClick();
  form.btn_JzxsClick();
  EXPECT_EQ(messages->texts(), QStringList({"商品还货操作只能在“明细表”进行。", "商品还货操作只能在“明细表”进行。"}));

  selectLine("借货");
  // Replaces the picking script. The dialog is confirmed with the quantities it proposes, which
  // are all 3 lent: the stock returns to 10 and red M to 6.
  onModal = [this](QWidget& w) {
    if (auto* d = dynamic_cast<TF_Khjhgl_Hh*>(&w)) {
      messages->answer(msg::Answer::Yes);
      d->btnOKClick();
    }
  };
  form.btn_KhhhClick();
  EXPECT_EQ(stock("G2").current, 10);
  EXPECT_EQ(cell("G2", "M"), 6);
  EXPECT_TRUE(lastLog().startsWith("增加还货单HH"));

  // The same line again, now fully returned, so neither a return nor a sale may start from it.
  selectLine("借货");
  messages->clear();
  form.btn_KhhhClick();
  form.btn_JzxsClick();
  EXPECT_EQ(messages->texts(), QStringList({"该商品已经还货结束，无需还货！", "该商品已经还货结束，不能销售！"}));

  // A cancel in the line table is refused; in the document table the HH
  // goes and the line is open again.
  messages->clear();
  form.btn_unCheckClick();
  EXPECT_EQ(messages->last(), "取消审核操作只能在“单据表”进行。");
  form.rDjb->setChecked(true);
  for (int r = 0; r < form.cxGrid31->recordCount(); ++r)
    if (form.cxGrid31->model()->value(r, "gl_djh").toString().startsWith("HH")) form.cxGrid31->setCurrentRow(r);
  messages->answer(msg::Answer::Yes);
  form.btn_unCheckClick();
  EXPECT_EQ(count("SELECT count(*) FROM qmx_khjh WHERE gl_djh LIKE 'HH%'"), 0);
  // Cancelling the return puts the goods back with the customer: red M is 3 once more and the line
  // can be sold.
  EXPECT_EQ(cell("G2", "M"), 3);

  // Now sold: the dialog checks its figures first.
  std::vector<std::pair<QString, QString>> typed = {{"abc", "150"}, {"-1", "0"}, {"60", "abc"}, {"60", "100"}};
  for (const auto& [price, paid] : typed) {
    onModal = [&](QWidget& w) {
      if (auto* d = dynamic_cast<TF_Khjhgl_Xs*>(&w)) {
        // Checked at each opening, so a refused attempt must not have changed the line.
        EXPECT_EQ(d->tyfje->text(), "150") << "3 at the sale price 50";
        d->tdj->setText(price);
        d->tsfje->setText(paid);
        d->comJsfs->setCurrentIndex(1);
        messages->answer(msg::Answer::Yes);
        d->btnOKClick();
      }
    };
    messages->clear();
    selectLine("借货");
    form.btn_JzxsClick();
  }
  const auto sale = db().query("SELECT gl_djh, ls_yfje, ls_sfje FROM qmx_lsxsd");
  ASSERT_EQ(sale.size(), 1);
  // 3 at the typed price of 60, not at the proposed 50. Only 100 of it is paid.
  EXPECT_EQ(sale.number(0, "ls_yfje"), 180);
  EXPECT_EQ(sale.number(0, "ls_sfje"), 100);
  // Still 7: the goods left the stock with the loan, and the sale must not take them a second
  // time.
  EXPECT_EQ(stock("G2").current, 7);
  testsupport::expectLedgersAgree(db());
}

// Printing reads the template the program folder ships.
class KhjhPrint : public KhjhScreen {
 protected:
  void SetUp() override {
    KhjhScreen::SetUp();
    pdf = folder->file("tmp/print.pdf");
    ASSERT_TRUE(QFile::copy(testsupport::sourceDir() + "/assets/files/report/khjh.fr3",
                            folder->file("report/khjh.fr3")));
    db().exec("UPDATE qmx_khxx SET kh_tele='13800001111', kh_address='江南路8号' WHERE kh_sn='100001'");
    // Takes the place of showing the report: the template's name and a PDF are kept for the
    // checks.
    form.showReport = [this](report::Report& r) {
      shownFile = r.fileName();
      r.exportPdf(pdf);
    };
  }
  // Reads the last print and removes its file, so that a later print which writes nothing cannot
  // pass with the old text.
  QString printed() {
    const QString text = pdftools::text(pdf);
    QFile::remove(pdf);
    return text;
  }
  QString pdf, shownFile;
};

TEST_F(KhjhPrint, TheLoanPrintsFromItsTemplateWhileEnteredPendingAndAudited) {
  const QString customer = text("SELECT kh_name FROM qmx_khxx WHERE kh_sn='100001'");
  const QString warehouse = text("SELECT ck_name FROM qmx_ckxx WHERE ck_sn='100001'");
  form.FormActivate();
  EXPECT_TRUE(form.btnPrin->isHidden()) << "nothing to print without lines";
  pickOnOpen("G2", {{0, "3"}});
  form.btnAddOldClick();
  // With lines entered the button would show; this setting alone hides it before the save.
  // Changing a setting does nothing by itself, so setButtons is called after each change.
  settings::csBcqdy = "1";
  form.setButtons();
  EXPECT_TRUE(form.btnPrin->isHidden());
  settings::csBcqdy.clear();
  form.setButtons();
  ASSERT_FALSE(form.btnPrin->isHidden());
  form.tnote->setText("  试穿  ");
  const QString no = form.docNo();
  form.btnPrinClick();
  EXPECT_TRUE(shownFile.endsWith("report/khjh.fr3"));
  const QString entered = printed();
  for (const QString& part : {QString("客户借货单"), no, customer, warehouse, QString("13800001111"),
                              QString("江南路8号"), QString("试穿"), QString("G2"), QString("操作员：小王")})
    EXPECT_TRUE(entered.contains(part)) << part.toStdString() << "\n" << entered.toStdString();
  EXPECT_EQ(lastLog(), "打印客户借货单");

  // Saved pending, then audited: both print what is stored.
  messages->answer(msg::Answer::Yes);
  // From here on the entry widgets belong to a new loan, so customer, warehouse and note can only
  // come from the stored document.
  form.btnOKClick();
  form.cxPage->setCurrentIndex(1);
  ASSERT_EQ(form.cxGrid21->recordCount(), 1);
  // Prints the pending loan; btnChakan2Click below does the same for the audited one on the query
  // tab.
  form.btnChaKan1Click();
  const QString pending = printed();
  for (const QString& part : {no, customer, warehouse, QString("试穿")})
    EXPECT_TRUE(pending.contains(part)) << part.toStdString() << "\n" << pending.toStdString();
  messages->answer(msg::Answer::Yes);
  form.checkSelected();
  form.cxPage->setCurrentIndex(2);
  form.tdate31->setDate(QDate(2000, 1, 1));
  form.btnSearch3Click();
  ASSERT_EQ(form.cxGrid31->recordCount(), 1);
  form.btnChakan2Click();
  EXPECT_TRUE(printed().contains(no));
}

TEST_F(KhjhPrint, TheQueryListsPrintExportAndShowTheirCells) {
  lendThroughTheWindow();
  form.cxPage->setCurrentIndex(2);
  form.tdate31->setDate(QDate(2000, 1, 1));
  form.btnSearch3Click();
  const QString no = form.cxGrid31->model()->value(0, "gl_djh").toString();
  const QString period = "统计日期：2000-01-01至" + QDate::currentDate().toString("yyyy-MM-dd");
  struct Case {
    bool lines;
    const char* title;
    const char* shown;  // a text only this list prints
  };
  // Each list is printed and exported under its own radio button. The title and the extra text
  // show that the right one was taken, since period and number appear in both.
  for (const Case& c : {Case{false, "客户借货单据表", "借"}, Case{true, "借货商品明细表", "G2"}}) {
    SCOPED_TRACE(c.title);
    (c.lines ? form.rMxb : form.rDjb)->setChecked(true);
    form.btn_Prin3Click();
    const QString list = printed();
    for (const QString& part : {QString(c.title), period, no, QString::fromUtf8(c.shown)})
      EXPECT_TRUE(list.contains(part)) << part.toStdString() << "\n" << list.toStdString();
    const QString file = folder->file(c.lines ? "tmp/lines.xls" : "tmp/documents.xls");
    form.askExportPath = [&] { return file; };
    form.btn_Export3Click();
    // The export writes the newer format and adds an x to the chosen name: tmp/lines.xls becomes
    // tmp/lines.xlsx.
    const sheet::Table t = sheet::readSheet(file + "x");
    EXPECT_EQ(t.columns.value(0), "单据号");
    ASSERT_GE(t.rows.size(), 1u);
    EXPECT_EQ(t.rows[0].value(0).toString(), no);
  }

  // The cells of the selected loan line, as the colour x size window reads them.
  form.rDjb->setChecked(true);
  form.cxGrid32->setCurrentRow(0);
  QString table, goods, tid;
  // linkMx3Click does not return until TF_Detail is closed. The timer fires inside that wait,
  // reads what was handed over while it is still set, and closes the window; without it the test
  // would hang.
  QTimer::singleShot(0, [&] {
    table = state::detailTable;
    goods = state::curGoodsSn;
    tid = state::formParam;
    forms::get<TF_Detail>().reject();
  });
  form.linkMx3Click();
  EXPECT_EQ(table, "qmx_khjhspmx");
  EXPECT_EQ(goods, "G2");
  // The window is told which cells to show by the line's own id, together with the table and the
  // goods.
  EXPECT_EQ(tid, form.cxGrid32->model()->value(0, "id").toString());
  // The table name must not linger, or the next opening of the window could read the loan's cells.
  EXPECT_TRUE(state::detailTable.isEmpty());
}

}  // namespace
