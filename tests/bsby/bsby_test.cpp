// The loss and overflow window through its real widgets: a loss picked
// through the picker and the colour x size dialog, saved pending, audited
// from the pending tab and cancelled from the query tab; an overflow saved
// and audited at once; the save's refusals, the dialog's, the kind that
// stays while lines exist; the query's stocktake-loss rule; prints read
// back from real PDFs.
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <gtest/gtest.h>

#include "core/state/settings.h"
#include "core/state/state.h"
#include "coreui/documents/docprint.h"
#include "coreui/documents/pendingtab.h"
#include "coreui/matrixmodel.h"
#include "platform/base/messages.h"
#include "platform/grid/gridview.h"
#include "platform/ui/codecombo.h"
#include "platform/ui/windowing.h"
#include "stock/bsby/bsby.h"
#include "stock/bsby/bsby_add.h"
#include "stock/bsby/bsby_queries.h"
#include "stock/bsby/bsby_query.h"
#include "stock/bsby/bsby_sele.h"
#include "tests/report/pdftools.h"
#include "tests/stock/stock_window_fixture.h"
#include "tests/support/gridtexts.h"
#include "tests/stock/stocktake_fixture.h"

namespace {

// Drives the real window over a warehouse that starts with ten pieces of S, all red M, at an
// average cost of 12.5. The expected stock and amounts in the tests below follow from those
// numbers.
class Bsby : public StockWindowTest<TF_Bsby, StockControlTest> {
 protected:
  void stockShop() override { stocked("S", 10, 12.5, {{kRed, kM, 10}}); }
  // Whatever a test posted, audited or cancelled, the ledgers must still agree at its end. The
  // check needs the database, so it runs before the base class tears down.
  void TearDown() override {
    testsupport::expectLedgersAgree(db());
    StockWindowTest::TearDown();
  }
  // The dialog's input grid: the cell of a colour row and a size column
  // (sizes in id order: L, M).
  static void type(TF_Bsby_Sele& e, int row, int col, const QString& text) {
    // The model's first row and column are not input cells, so both indexes shift by one: row 0
    // and column 1 (red, M) become index 1, 2.
    e.inputModel()->setData(e.inputModel()->index(row + 1, col + 1), text, Qt::EditRole);
  }
  // The picker takes S once: red M `qty` with a note.
  void pickS(const QString& qty) {
    // The script is looked up by the dialog's class name, which is what makes the static_cast
    // valid. It stays registered after this helper returns, so qty is captured by value; a later
    // pickS replaces it.
    scripts["TF_Bsby_Add"] = [qty](QWidget& w) {
      auto& picker = static_cast<TF_Bsby_Add&>(w);
      // Stands in for running the line dialog and reports, as the dialog would, whether it was
      // accepted. The picker keeps no line when this is false.
      picker.runEditor = [qty](LineEditor& editor) {
        auto& e = static_cast<TF_Bsby_Sele&>(editor);
        type(e, 0, 1, qty);
        e.tnote->setText("受潮");
        e.btnOKClick();
        return e.result() == QDialog::Accepted;
      };
      // Choosing the goods runs the editor above; only then does the picker's OK have a line to
      // move into the document.
      picker.btnSeleClick();
      picker.btnOKClick();
    };
    form->btnAddOldClick();
  }
};

TEST_F(Bsby, ALossSavedPendingIsAuditedFromThePendingTabAndCancelledFromTheQueryTab) {
  // With this setting the save leaves the document pending; the overflow test below uses "1" to
  // have it audited at once.
  settings::csShdj = "False";
  pickS("3");
  const QString no = form->docNo();
  ASSERT_TRUE(no.startsWith("BS")) << no.toStdString();
  // The picked line is already stored under the document's number before the document itself is
  // saved.
  const auto line = db().query("SELECT bs_sl, bs_dj, bs_zje, bs_note, tid, id FROM qmx_bssp WHERE gl_djh=?", {no});
  ASSERT_EQ(line.size(), 1);
  EXPECT_DOUBLE_EQ(line.number(0, "bs_dj"), 12.5) << "priced at the warehouse's average cost";
  EXPECT_DOUBLE_EQ(line.number(0, "bs_zje"), 37.5);
  EXPECT_EQ(line.text(0, "bs_note"), "受潮");
  // A line carries its own id in tid, and the cells in qmx_bsspmx point to their line by the same
  // number.
  EXPECT_EQ(line.text(0, "tid"), line.text(0, "id"));

  // With a line the kind stays a loss.
  form->comDjlx->setCurrentIndex(1);
  // Disabling a combo box stops the user but not setCurrentIndex, so the window itself must put
  // the index back. The number must not change either, or the stored lines would lose their
  // document.
  EXPECT_EQ(form->comDjlx->currentIndex(), 0);
  EXPECT_FALSE(form->comDjlx->isEnabled());
  EXPECT_EQ(form->docNo(), no);

  // The handler and the note go into the header.
  const QString handler = form->handlerBox()->code();
  ASSERT_FALSE(handler.isEmpty());
  form->noteBox()->setText("仓库漏水");
  // The answer is queued before the click, since the question is asked and answered inside it.
  messages->answer(msg::Answer::Yes);
  form->btnOKClick();
  EXPECT_TRUE(messages->texts()[0].startsWith("单据保存后处于“未审核”状态")) << messages->last().toStdString();
  EXPECT_EQ(count("SELECT count(*) FROM qmx_bsd WHERE gl_djh=? AND bs_status=0 AND u_sn=? AND ck_sn=? AND "
                  "bs_note='仓库漏水'",
                  {no, handler, kA}),
            1);
  EXPECT_EQ(count("SELECT count(*) FROM qmx_log WHERE log_note=?", {"增加未审核商品报损单" + no + "，共1种商品"}), 1);
  // A pending document leaves the goods ledger alone; the entry appears only with the audit.
  EXPECT_EQ(count("SELECT count(*) FROM qmx_goodslist WHERE gl_djh=?", {no}), 0);
  EXPECT_TRUE(form->comDjlx->isEnabled()) << "a new document may choose its kind again";

  form->tabs()->setCurrentIndex(1);
  PendingTab& p = *form->pendingTab();
  ASSERT_EQ(p.headerGrid()->recordCount(), 1);
  messages->clear();
  messages->answer(msg::Answer::Yes);
  p.btnRChkClick();
  EXPECT_EQ(p.headerGrid()->recordCount(), 0);
  const auto gl = db().query("SELECT gl_sl, gl_zje, gl_sysl, ghs_name, gl_bz FROM qmx_goodslist WHERE gl_djh=?", {no});
  ASSERT_EQ(gl.size(), 1);
  // A loss enters the ledger negative: 3 pieces at 12.5 give -3 and -37.5, and the stock falls
  // from 10 to 7, in total as well as in the red M cell.
  EXPECT_DOUBLE_EQ(gl.number(0, "gl_sl"), -3);
  EXPECT_DOUBLE_EQ(gl.number(0, "gl_zje"), -37.5);
  EXPECT_EQ(gl.text(0, "ghs_name") + "/" + gl.text(0, "gl_bz"), "商品报损/受潮");
  EXPECT_DOUBLE_EQ(stock("S", kA), 7);
  EXPECT_DOUBLE_EQ(cell("S", kA, kM), 7);
  EXPECT_DOUBLE_EQ(number("SELECT fy_je FROM qmx_yyfy WHERE gl_djh=? AND fy_lx='费用'", {no}), -37.5);

  form->tabs()->setCurrentWidget(form->queryTab());
  LossQueryTab& q = *form->queryTab();
  ASSERT_EQ(q.upper->recordCount(), 1);
  EXPECT_EQ(q.lower->recordCount(), 1);
  messages->clear();
  messages->answer(msg::Answer::Yes);
  // Cancelling undoes the audit but keeps the document: the stock returns to 10, the expense row
  // goes, and the loss is back in the pending list.
  q.btn_UnChkClick();
  EXPECT_EQ(q.upper->recordCount(), 0);
  EXPECT_DOUBLE_EQ(stock("S", kA), 10);
  EXPECT_DOUBLE_EQ(cell("S", kA, kM), 10);
  EXPECT_EQ(count("SELECT count(*) FROM qmx_yyfy WHERE gl_djh=?", {no}), 0);
  form->tabs()->setCurrentIndex(1);
  EXPECT_EQ(form->pendingTab()->headerGrid()->recordCount(), 1);
}

// Losses and overflows live in separate tables with separate ids, so a row is identified by its
// kind together with its id. Acting on the id alone would hit the wrong document here.
TEST_F(Bsby, OnePendingListHoldsBothKindsEachRowActingOnItsOwnKind) {
  correction("BS2603060001", {{"S", 2, 12.5, {{kRed, kM, 2}}}});
  correction("BY2603060001", {{"S", 1, 12.5, {{kRed, kM, 1}}}});
  correction("BY2603060002", {{"S", 3, 12.5, {{kRed, kM, 3}}}});
  // The loss and the first overflow share their header id.
  ASSERT_EQ(number("SELECT id FROM qmx_bsd WHERE gl_djh='BS2603060001'"),
            number("SELECT id FROM qmx_byd WHERE gl_djh='BY2603060001'"));
  form->tabs()->setCurrentIndex(1);
  PendingTab& p = *form->pendingTab();
  grid::GridView& h = *p.headerGrid();
  ASSERT_EQ(h.recordCount(), 3);
  // Reads one column from top to bottom, so the checks cover the order of the rows as well as
  // their values.
  const auto column = [](grid::GridView& g, const char* c) {
    QStringList out;
    for (int r = 0; r < g.recordCount(); ++r) out << g.model()->value(r, c).toString();
    return out;
  };
  EXPECT_EQ(column(h, "gl_djh"), (QStringList{"BS2603060001", "BY2603060001", "BY2603060002"}));
  EXPECT_EQ(column(h, "djlx"), (QStringList{"商品报损", "商品报溢", "商品报溢"}));
  EXPECT_EQ(column(h, "doc_date"), (QStringList{"2026-03-06", "2026-03-06", "2026-03-06"}));
  h.setCurrentRow(1);
  // Reloads the line grid for the row just made current; the selection and the lines checked next
  // depend on it.
  p.setShspList();
  EXPECT_EQ(p.selected().prefix, "BY");
  ASSERT_EQ(p.lineGrid()->recordCount(), 1);
  EXPECT_EQ(p.lineGrid()->model()->value(0, "line_sl").toDouble(), 1);
  EXPECT_EQ(p.lineGrid()->model()->value(0, "line_note").toString(), "破损");

  // 删除单据 on the overflow leaves the loss of the same id.
  messages->answer(msg::Answer::Yes);
  p.btn_DeleClick();
  EXPECT_EQ(count("SELECT count(*) FROM qmx_byd WHERE gl_djh='BY2603060001'"), 0);
  EXPECT_EQ(count("SELECT count(*) FROM qmx_bsd WHERE gl_djh='BS2603060001'"), 1);
  EXPECT_EQ(column(h, "gl_djh"), (QStringList{"BS2603060001", "BY2603060002"}));

  // The colour x size view lists both kinds' cells at their line price.
  p.setView(PendingTab::View::Cells);
  grid::GridView& c = *p.cellGrid();
  ASSERT_EQ(c.recordCount(), 2);
  EXPECT_EQ(column(c, "djlx"), (QStringList{"商品报损", "商品报溢"}));
  // Two pieces of the loss and three of the remaining overflow at 12.5 give 25 and 37.5. The
  // deleted overflow must no longer appear.
  EXPECT_EQ(column(c, "zje"), (QStringList{"25", "37.5"}));
  EXPECT_EQ(column(c, "line_dj"), (QStringList{"12.5", "12.5"}));

  // The overflow audited from the list by its own kind; the loss stays.
  p.setView(PendingTab::View::Documents);
  // After the deletion row 1 is BY2603060002, no longer the overflow selected before.
  h.setCurrentRow(1);
  p.setShspList();
  messages->answer(msg::Answer::Yes);
  p.btnRChkClick();
  EXPECT_EQ(count("SELECT count(*) FROM qmx_byd WHERE gl_djh='BY2603060002' AND by_status=1"), 1);
  // Pending documents have not moved the stock, so this audit takes it from 10 to 13, and auditing
  // the loss of 2 below brings it to 11.
  EXPECT_DOUBLE_EQ(stock("S", kA), 13);
  EXPECT_EQ(column(h, "gl_djh"), QStringList{"BS2603060001"});
  // 审核全部 takes the loss.
  messages->answer(msg::Answer::Yes);
  p.btn_CheckClick();
  EXPECT_DOUBLE_EQ(stock("S", kA), 11);
  EXPECT_EQ(h.recordCount(), 0);
}

TEST_F(Bsby, AnOverflowChosenWithoutLinesIsAuditedAtItsSave) {
  settings::csShdj = "1";
  // Without lines the kind may still change, and the document takes a new number with the BY
  // prefix.
  form->comDjlx->setCurrentIndex(1);
  const QString no = form->docNo();
  ASSERT_TRUE(no.startsWith("BY")) << no.toStdString();
  EXPECT_EQ(form->windowTitle(), "商品报损/报溢");
  EXPECT_FALSE(form->findChildren<QLabel*>().isEmpty());
  // The window title is shared by both kinds, so the chosen kind is looked for among the labels.
  bool titled = false;
  for (QLabel* l : form->findChildren<QLabel*>()) titled |= l->text() == "商品报溢";
  EXPECT_TRUE(titled);
  pickS("3");
  messages->answer(msg::Answer::Yes);
  form->btnOKClick();
  EXPECT_TRUE(messages->texts()[0].startsWith("单据保存后将直接审核")) << messages->last().toStdString();
  EXPECT_EQ(count("SELECT count(*) FROM qmx_byd WHERE gl_djh=? AND by_status=1", {no}), 1);
  // An overflow mirrors a loss: plus 3 in the ledger, 13 in stock, and 37.5 booked as income
  // instead of expense.
  EXPECT_DOUBLE_EQ(number("SELECT gl_sl FROM qmx_goodslist WHERE gl_djh=?", {no}), 3);
  EXPECT_DOUBLE_EQ(stock("S", kA), 13);
  EXPECT_DOUBLE_EQ(number("SELECT fy_je FROM qmx_yyfy WHERE gl_djh=? AND fy_lx='收入'", {no}), 37.5);
  EXPECT_EQ(count("SELECT count(*) FROM qmx_log WHERE log_note LIKE '增加未审核%'"), 0);
  // The next opening starts a loss again.
  form->FormActivate();
  EXPECT_EQ(form->comDjlx->currentIndex(), 0);
  EXPECT_TRUE(form->docNo().startsWith("BS"));
}

TEST_F(Bsby, TheSaveAndTheDialogRefuseBeforeAnythingIsWritten) {
  settings::csShdj = "False";
  messages->clear();
  form->btnOKClick();
  EXPECT_EQ(messages->texts(), QStringList{"请选择商品！"});

  // A zero total keeps the dialog open and writes nothing.
  scripts["TF_Bsby_Add"] = [this](QWidget& w) {
    auto& picker = static_cast<TF_Bsby_Add&>(w);
    // No quantity is typed, so the total is zero. The refused dialog is not accepted, the editor
    // returns false, and the picker's OK then has nothing to add.
    picker.runEditor = [this](LineEditor& editor) {
      auto& e = static_cast<TF_Bsby_Sele&>(editor);
      EXPECT_TRUE(e.windowTitle().startsWith("商品信息(商品报损)(商品编号:S")) << e.windowTitle().toStdString();
      messages->clear();
      e.btnOKClick();
      EXPECT_EQ(messages->texts(), QStringList{"数量不能为0，重新输入！"});
      return e.result() == QDialog::Accepted;
    };
    picker.btnSeleClick();
    picker.btnOKClick();
  };
  form->btnAddOldClick();
  EXPECT_EQ(form->rowCount(), 0);
  pickS("2");
  ASSERT_EQ(form->rowCount(), 1);
  struct Case {
    const char* what;
    std::function<void()> spoil;
    const char* message;
  };
  // Each case removes one required choice from an otherwise complete document, so the message can
  // only come from that choice.
  const Case cases[] = {
      {"no handler", [this] { form->handlerBox()->setCurrentIndex(-1); }, "请选择经办人！"},
      {"no warehouse", [this] { form->warehouseBox()->setCurrentIndex(-1); }, "请选择仓库！"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both codes are kept before the case spoils one and put back afterwards; otherwise the
    // missing handler would still be missing in the warehouse case.
    const QString handler = form->handlerBox()->code(), warehouse = form->warehouseBox()->code();
    c.spoil();
    messages->clear();
    form->btnOKClick();
    EXPECT_EQ(messages->texts(), QStringList{c.message});
    EXPECT_EQ(count("SELECT count(*) FROM qmx_bsd"), 0);
    form->handlerBox()->setCode(handler);
    form->warehouseBox()->setCode(warehouse);
  }

  // The line's dialog changes its quantity at the line's price.
  scripts["TF_Bsby_Sele"] = [](QWidget& w) {
    // Here the form opens the line dialog directly, without the picker, so the script is
    // registered under the dialog's own class.
    auto& e = static_cast<TF_Bsby_Sele&>(w);
    EXPECT_EQ(e.tnote->text(), "受潮");
    type(e, 0, 1, "4");
    // The apostrophe is there on purpose: it must be gone from the stored note.
    e.tnote->setText("霉变'");
    e.btnOKClick();
  };
  form->entryGrid()->setCurrentRow(0);
  form->btnModiClick();
  const auto l = db().query("SELECT bs_sl, bs_zje, bs_note FROM qmx_bssp WHERE gl_djh=?", {form->docNo()});
  EXPECT_DOUBLE_EQ(l.number(0, "bs_sl"), 4);
  // Four pieces at the line's price of 12.5. The cells must be replaced rather than added to, or
  // their sum would be 6 instead of 4.
  EXPECT_DOUBLE_EQ(l.number(0, "bs_zje"), 50);
  EXPECT_FALSE(l.text(0, "bs_note").contains("'")) << l.text(0, "bs_note").toStdString();
  EXPECT_DOUBLE_EQ(number("SELECT sum(t_sl) FROM qmx_bsspmx WHERE gl_djh=?", {form->docNo()}), 4);
}

TEST_F(Bsby, PricesAndAmountsShowOnlyWithTheCostRight) {
  // One document stays pending and the other is audited, so the pending tab and the query tab each
  // have exactly one row to show.
  correction("BS2603060001", {{"S", 2, 12.5, {{kRed, kM, 2}}}});
  correction("BS2603060002", {{"S", 1, 12.5, {{kRed, kM, 1}}}});
  auditAny("BS2603060002");
  for (const bool cost : {false, true}) {
    SCOPED_TRACE(cost);
    // The same window is activated again after the right changes, so columns hidden in the first
    // round must come back in the second. Quantities stay visible in both.
    settings::canSeeCost = cost;
    form->FormActivate();
    form->tabs()->setCurrentIndex(1);
    PendingTab& p = *form->pendingTab();
    p.setView(PendingTab::View::Documents);
    ASSERT_EQ(p.lineGrid()->recordCount(), 1);
    EXPECT_TRUE(p.lineGrid()->isColumnVisible("line_sl"));
    EXPECT_EQ(p.lineGrid()->isColumnVisible("line_dj"), cost);
    EXPECT_EQ(p.lineGrid()->isColumnVisible("line_zje"), cost);
    p.setView(PendingTab::View::Cells);
    ASSERT_EQ(p.cellGrid()->recordCount(), 1);
    EXPECT_EQ(p.cellGrid()->isColumnVisible("zje"), cost);

    form->tabs()->setCurrentWidget(form->queryTab());
    LossQueryTab& q = *form->queryTab();
    q.arrive();
    // The period is set explicitly so that it covers the documents' date of 2026-03-06 whatever
    // day the test runs.
    q.tdate1->setDate(QDate(2026, 3, 1));
    q.tdate2->setDate(QDate(2026, 3, 31));
    q.btnSearch2Click();
    ASSERT_EQ(q.lower->recordCount(), 1);  // the document's lines
    EXPECT_TRUE(q.lower->isColumnVisible("sl"));
    EXPECT_EQ(q.lower->isColumnVisible("dj"), cost);
    EXPECT_EQ(q.lower->isColumnVisible("zje"), cost);
  }
}

TEST_F(Bsby, TheLossSummaryLeavesOutTheStocktakesLossesOrShowsOnlyThem) {
  correction("BS2603060001", {{"S", 1, 12.5, {{kRed, kM, 1}}}});
  correction("BS2603060002", {{"S", 2, 12.5, {{kRed, kM, 2}}}});
  correction("BY2603060001", {{"S", 4, 12.5, {{kRed, kM, 4}}}});
  db().exec("UPDATE qmx_bsd SET bs_note=? WHERE gl_djh='BS2603060002'", {stock::kStocktakeLossNote});
  // The overflow gets the stocktake note too, to show that the note matters only for losses.
  db().exec("UPDATE qmx_byd SET by_note=?", {stock::kStocktakeLossNote});
  for (const char* no : {"BS2603060001", "BS2603060002", "BY2603060001"}) auditAny(no);
  stock::LossFilter f;
  f.base.from = "2026-03-01";
  f.base.to = "2026-03-31";
  struct Case {
    const char* prefix;
    stock::QueryMode mode;
    bool only;
    int rows;
    double qty;  // the first row's sl
  };
  // The ordinary loss has 1 piece and the stocktake's has 2, so the quantity tells which one a
  // summary counted. The other loss views list both whatever the flag says, and the overflow
  // summary gives 4 either way.
  const Case cases[] = {
      {"BS", stock::QueryMode::Summary, false, 1, 1},   {"BS", stock::QueryMode::Summary, true, 1, 2},
      {"BS", stock::QueryMode::Documents, false, 2, 0}, {"BS", stock::QueryMode::Details, true, 2, 0},
      {"BS", stock::QueryMode::Cells, false, 2, 0},     {"BY", stock::QueryMode::Summary, true, 1, 4},
      {"BY", stock::QueryMode::Summary, false, 1, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(QString("%1 mode %2 only %3").arg(c.prefix).arg(int(c.mode)).arg(c.only).toStdString());
    f.stocktakeOnly = c.only;
    const auto r = db().query(stock::lossQuery(c.prefix, c.mode, f));
    ASSERT_EQ(r.size(), c.rows);
    // Zero means the case checks only the number of rows.
    if (c.qty) {
      EXPECT_DOUBLE_EQ(r.number(0, "sl"), c.qty);
    }
  }
  // The goods' lines under the summary add up to it.
  f.stocktakeOnly = false;
  // Only the ordinary loss is left; the stocktake's line must be missing here as it is from the
  // summary.
  EXPECT_EQ(db().query(stock::lossesOfGoods("BS", "S", f)).size(), 1);
  // The colour x size view takes any date; the others keep to the period.
  f.base.from = f.base.to = "2026-04-01";
  // No document is dated 2026-04-01, so the two rows show that this view ignores the period, while
  // the document list comes back empty.
  EXPECT_EQ(db().query(stock::lossQuery("BS", stock::QueryMode::Cells, f)).size(), 2);
  EXPECT_EQ(db().query(stock::lossQuery("BS", stock::QueryMode::Documents, f)).size(), 0);
}

TEST_F(Bsby, AStoredLossPrintsFromTheTemplateOfTheCostRightAndTheQueryListItsTitle) {
  for (const char* f : {"bsby.fr3", "bsby2.fr3"})
    ASSERT_TRUE(QFile::copy(testsupport::sourceDir() + "/assets/files/report/" + f,
                            folder->file(QString("report/") + f)));
  const QString no = "BS2603060001";
  correction(no, {{"S", 3, 12.5, {{kRed, kM, 3}}}});
  auditAny(no);
  struct Case {
    bool cost;
    const char* file;
    bool pricesShown;
  };
  int n = 0;
  // The right to see costs selects the template: bsby.fr3 prints prices and bsby2.fr3 leaves them
  // out.
  for (const Case& c : {Case{true, "bsby.fr3", true}, Case{false, "bsby2.fr3", false}}) {
    SCOPED_TRACE(c.file);
    settings::canSeeCost = c.cost;
    // Each case builds its own window after the right is set, so nothing carries over from the
    // previous round.
    TF_Bsby w;
    QString used;
    const QString pdf = folder->file(QString("tmp/%1.pdf").arg(++n));
    // Takes the place of showing the report: it notes which template was loaded and writes a PDF
    // that can be read back. The counter gives each round its own file, so a stale one cannot
    // pass.
    w.lossPrinter()->showReport = [&](report::Report& r) {
      used = QFileInfo(r.fileName()).fileName();
      r.exportPdf(pdf);
    };
    w.queryTab()->viewDocument(no);
    EXPECT_EQ(used, c.file);
    const QString text = pdftools::text(pdf);
    for (const QString& part : {no, QString("商品报损单"), QString("主仓库"), QString("张三"), QString("破损")})
      EXPECT_TRUE(text.contains(part)) << part.toStdString() << "\n" << text.toStdString();
    // 37.50 is the line's amount, 3 pieces at 12.5, and stands for the prices as a whole.
    EXPECT_EQ(text.contains("37.50"), c.pricesShown) << text.toStdString();
  }
  settings::canSeeCost = true;
  const QString pdf = folder->file("tmp/list.pdf");
  // The windows of the loop are gone, so the fixture's own window needs its printer redirected as
  // well.
  form->lossPrinter()->showReport = [&](report::Report& r) { r.exportPdf(pdf); };
  LossQueryTab& q = *form->queryTab();
  q.canPrint = true;
  q.arrive();
  q.tdate1->setDate(QDate(2026, 3, 1));
  q.tdate2->setDate(QDate(2026, 3, 31));
  q.btnSearch2Click();
  ASSERT_EQ(q.upper->recordCount(), 1);
  q.btn_PrinClick();
  const QString text = pdftools::text(pdf);
  EXPECT_TRUE(text.contains("商品报损单据表")) << text.toStdString();
  EXPECT_TRUE(text.contains(no)) << text.toStdString();
  // Every number and date as the list shows it, none cut over two lines.
  EXPECT_EQ(pdftools::missing(text, testsupport::shownTexts(*q.upper)).join(" | ").toStdString(), "") << text.toStdString();
}

}  // namespace
