// The purchase receipt through its real widgets: scans, cell edits, the
// save's checks and amounts, and audits that end in the ledgers.
#include <QDateEdit>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableWidget>
#include <QTableView>
#include <QTest>

#include "platform/grid/gridview.h"
#include <gtest/gtest.h>

#include "core/state/settings.h"
#include "coreui/documents/pendingtab.h"
#include "core/state/state.h"
#include "platform/base/errors.h"
#include "platform/base/messages.h"
#include "platform/grid/gridview.h"
#include "platform/ui/codecombo.h"
#include "coreui/documents/partnerpanel.h"
#include "coreui/matrixmodel.h"
#include "platform/ui/windowing.h"
#include "purchasing/cgjh.h"
#include "coreui/datasetmodel.h"
#include "purchasing/cgjh_add.h"
#include "purchasing/cgjh_sele.h"
#include <QCheckBox>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include "tests/support/fixture.h"
#include "tests/support/ledger_check.h"
#include "tests/support/operatorlists.h"

namespace {

// The fixture drives one receipt window over a small seed. G1 has two scan codes, 6900001 for
// colour 01 in M, which is also the product's own code, and 6900002 for 01 in L; G2 and G3 have
// none and are reached through the picker or the editor. Supplier, warehouse and user all carry
// the number 200001 in their own tables, so a check on that number has to name the right column.
class Cgjh : public testsupport::ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    state::curOperatorName = "张三";
    state::curRoleSn = state::kAdminRole;
    db().exec("insert into qmx_ghsxx (ghs_sn,ghs_name) values ('200001','华南布行')");
    db().exec("insert into qmx_ckxx (ck_sn,ck_name) values ('200001','二号仓')");
    db().exec("insert into qmx_user (u_sn,u_name,u_cg) values ('200001','李四',1)");
    db().exec("insert into qmx_color (color_sn,color_name) values ('01','红')");
    db().exec("insert into qmx_cm (cm_sn,cm_name) values ('M','M'),('L','L')");
    db().exec("insert into qmx_goods (g_sn,g_name,g_sptm,g_pjjj,g_scjj,g_jj,g_kc,g_gdcbj,g_cgpl) values "
              "('G1','衬衫','6900001',5,6,12.345,0,0,0)");
    db().exec("insert into qmx_tm (tm_tm,g_sn,color_sn,cm_sn) values ('6900001','G1','01','M'),"
              "('6900002','G1','01','L')");
    // G2 and G3 have an average cost of 0, so lines picked at that cost add nothing to a total and
    // G1 alone decides it.
    db().exec("insert into qmx_goods (g_sn,g_name,g_pjjj,g_scjj,g_jj,g_kc,g_gdcbj,g_cgpl,g_jy) values "
              "('G2','长裤',0,0,7,0,0,0,0),('G3','外套',0,0,9,0,0,0,0)");
    // Without a where clause this reaches all three products: each gets one colour row (01) and
    // the size columns M and L.
    db().exec("update qmx_goods set cmz_sn='S1', colorz_sn='C1', g_jy=0");
    db().exec("insert into qmx_colorz2 (colorz_sn,color_sn) values ('C1','01')");
    db().exec("insert into qmx_cmz2 (cmz_sn,cm_sn) values ('S1','M'),('S1','L')");
    // This baseline saves receipts as pending and receives goods at once, without separate
    // stock-in documents. Tests that need another mode change the setting and then call
    // FormActivate() or initTab() where the window has to take it up.
    settings::csShdj = "0";
    settings::csSprk = "0";
    settings::csCgje = "0";
    settings::csActivatets = "1";
    // The window is made after the seed and the settings. Warehouse and supplier are chosen after
    // FormActivate(), because the save refuses a document that lacks either.
    form = std::make_unique<TF_Cgjh>();
    form->FormActivate();
    form->warehouseBox()->setCode("200001");
    form->setPartner("200001", "华南布行");
  }
  void TearDown() override {
    // A test may leave a runner behind that captures its local variables by reference. Those are
    // gone by now, so the runner is dropped before the window is destroyed, and the window goes
    // before the base class tears down.
    windowing::setModalRunner(nullptr);
    form.reset();
    state::curOperatorName.clear();
    state::curRoleSn.clear();
    settings::resetDefaults();
    ProgramFolderTest::TearDown();
  }
  // The text goes into the box as well as to the handler, because tests check afterwards whether
  // the box was emptied or kept its code.
  void scan(const QString& code) {
    form->barcodeBox()->setText(code);
    form->tSptmKeyDown(code);
  }
  // Types into the entry grid's cell of a column caption, as the operator does.
  void type(int row, const QString& caption, const QString& text) {
    // The column is looked up by its visible caption, so tests do not depend on column order.
    grid::ResultModel* m = form->entryGrid()->model();
    for (int c = 0; c < m->columnCount(); ++c)
      if (m->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString() == caption) {
        // The model answers true even for text the window refuses, such as "12a"; the refusal
        // shows up as a message and an unchanged line, not as a failed setData().
        ASSERT_TRUE(m->setData(m->index(row, c), text, Qt::EditRole));
      }
  }
  // Reads the first row the query returns, so it is meant for tests that hold a single line.
  double line(const char* column) {
    return db().scalar(QStringLiteral("select %1 from qmx_jhsp").arg(QLatin1String(column))).toDouble();
  }
  int count(const char* sql) { return db().scalar(QString::fromUtf8(sql)).toInt(); }
  double number(const QString& sql, const db::Params& p = {}) { return db().scalar(sql, p).toDouble(); }
  // The product picker as an operator uses it: each product picked through
  // the colour x size editor with its (colour, size, quantity) cells, then OK.
  void pickThroughPicker(const std::vector<std::pair<QString, std::vector<std::tuple<int, int, int>>>>& picks) {
    // The runner stands in for running the dialog: it receives the picker when btnAddOldClick()
    // opens it and does the operator's work before returning. The cast to a reference throws if
    // some other dialog opens, so a wrong window cannot pass unnoticed.
    windowing::setModalRunner([picks](QWidget& w) {
      auto& picker = dynamic_cast<TF_Cgjh_Add&>(w);
      std::vector<std::vector<std::tuple<int, int, int>>> fills;
      // Each pick opens a colour x size editor inside the picker. This hook fills it from the
      // front of the queue and removes that entry, so the next editor gets the next product's
      // cells.
      picker.runEditor = [&fills](LineEditor& e) {
        for (const auto& [row, col, qty] : fills.front())
          e.inputModel()->setData(e.inputModel()->index(row + 1, col + 1), QString::number(qty), Qt::EditRole);
        fills.erase(fills.begin());
        e.btnOKClick();
        return e.result() == QDialog::Accepted;
      };
      for (const auto& [goods, cells] : picks) {
        // Column 0 of the product list holds the product number; the matching row is made current
        // because btnSeleClick() takes the current one.
        for (int r = 0; r < picker.goodsJh->rowCount(); ++r)
          if (picker.goodsJh->displayText(r, 0) == goods)
            picker.gridGoodsJh->setCurrentIndex(picker.goodsJh->index(r, 0));
        // Queued just before the click, since the editor runs within btnSeleClick() and reads its
        // cells there.
        fills.push_back(cells);
        picker.btnSeleClick();
      }
      picker.btnOKClick();
    });
    form->btnAddOldClick();
    windowing::setModalRunner(nullptr);
  }

  std::unique_ptr<TF_Cgjh> form;
};

// With csPossk at "0" two scans make two lines of one piece. At "1" three scans of the product's
// own code raise one line to 3, yet each scan still adds a cell row: one line, three cells, three
// grid rows.
TEST_F(Cgjh, ScansAddLinesOrRaiseTheScannedLine) {
  struct Case {
    const char* possk;
    QStringList codes;
    int lines, cells;
    double firstQty;
  };
  const Case cases[] = {
      {"0", {"6900001", "6900001"}, 2, 2, 1},
      {"1", {"6900001", "6900001", "6900001"}, 1, 3, 3},
      // A colour-size code other than the product's own never accumulates.
      {"1", {"6900002", "6900002"}, 2, 2, 1},
  };
  for (const Case& c : cases) {
    // The window stays the same over the cases, so lines and cells are both emptied to let the
    // counts start from zero.
    db().exec("delete from qmx_jhsp");
    db().exec("delete from qmx_jhspmx");
    settings::csPossk = c.possk;
    for (const QString& code : c.codes) scan(code);
    SCOPED_TRACE(c.possk);
    EXPECT_EQ(count("select count(*) from qmx_jhsp"), c.lines);
    EXPECT_EQ(count("select count(*) from qmx_jhspmx"), c.cells);
    EXPECT_EQ(db().scalar("select jh_sl from qmx_jhsp order by id limit 1").toDouble(), c.firstQty);
    EXPECT_EQ(form->rowCount(), c.cells);
    // A line's tid has to equal its own id, since the cells refer to their line by tid.
    EXPECT_EQ(count("select count(*) from qmx_jhsp where tid<>id"), 0);
  }
}

TEST_F(Cgjh, AnUnknownCodeIsRefusedAndThePresetPriceIsRounded) {
  scan("999");
  EXPECT_EQ(messages->last(), "没有找到与该条码匹配的商品，请检查！");
  EXPECT_EQ(count("select count(*) from qmx_jhsp"), 0);
  // With csCgdj at "2" the price comes from g_jj: 12.345 becomes 12.35 at two decimals.
  settings::csCgdj = "2";
  settings::amountDecimals = 2;
  scan("6900001");
  EXPECT_DOUBLE_EQ(line("jh_dj"), 12.35);
}

TEST_F(Cgjh, CellEditsRecomputeTheLineAndRefuseText) {
  settings::csPossk = "1";
  scan("6900001");
  scan("6900001");
  type(0, "单价", "100");
  type(0, "税率", "13");
  // Two pieces at 100 with 13 % tax: 113 each, 226 in total, of which 26 is tax and 200 is net.
  EXPECT_DOUBLE_EQ(line("jh_taxdj"), 113);
  EXPECT_DOUBLE_EQ(line("jh_zje"), 226);
  EXPECT_DOUBLE_EQ(line("jh_taxje"), 26);
  EXPECT_DOUBLE_EQ(line("jh_je"), 200);
  EXPECT_EQ(form->payableBox()->text(), "226");

  // A discount of 0 is turned into 1, meaning no discount, and a negative price below is turned
  // into 0; neither is stored as typed.
  type(0, "折扣", "0");
  EXPECT_DOUBLE_EQ(line("jh_dzl"), 1);
  type(0, "单价", "-5");
  EXPECT_DOUBLE_EQ(line("jh_dj"), 0);

  // A large amount keeps its cents in the boxes (taxed 13 %, two pieces).
  type(0, "单价", "1234567.89");
  // The taxed price is rounded before it is multiplied: 1234567.89 x 1.13 = 1395061.7157, rounded
  // to 1395061.72, times 2 gives 2790123.44. Rounding only at the end would give 2790123.43.
  EXPECT_EQ(form->payableBox()->text(), "2790123.44");
  EXPECT_EQ(form->paidBox()->text(), "2790123.44");
  // Brings the price back to 0, so the check after "12a" can tell an untouched price from a
  // changed one.
  type(0, "单价", "-5");

  messages->clear();
  type(0, "单价", "12a");
  EXPECT_FALSE(messages->last().isEmpty());
  EXPECT_DOUBLE_EQ(line("jh_dj"), 0);
}

// The order of the checks is fixed: lines first, then supplier, handler and warehouse. Each case
// fills in one more field than the case before, so the next check in line is the one that answers.
TEST_F(Cgjh, TheSaveChecksComeInOrderAndChangeNothing) {
  form->btnOKClick();
  EXPECT_EQ(messages->last(), "单据中没有业务发生，不能保存！");
  scan("6900001");
  struct Case {
    QString partner, handler, warehouse, message;
  };
  const Case cases[] = {
      {"", "", "", "请选择供货商！"},
      {"华南布行", "", "", "请选择经办人！"},
      {"华南布行", "200001", "", "请选择仓库！"},
  };
  for (const Case& c : cases) {
    form->partnerBox()->setText(c.partner);
    // Index -1 leaves the box without a choice; 0 takes its first entry.
    form->handlerBox()->setCurrentIndex(c.handler.isEmpty() ? -1 : 0);
    form->warehouseBox()->setCurrentIndex(c.warehouse.isEmpty() ? -1 : 0);
    form->btnOKClick();
    EXPECT_EQ(messages->last(), c.message);
  }
  EXPECT_EQ(count("select count(*) from qmx_jhd"), 0);
}

// Ten pieces at 100 come to 1000, of which 950 is paid. In this mode the missing 50 does not
// become a debt: the payable falls to 950 and the line totals are lowered until they add up to 950
// too.
TEST_F(Cgjh, SettledByPaidTheGapIsSpreadOverTheLines) {
  settings::csXsjgts = "0";
  settings::csActivatets = "0";
  settings::csCgje = "1";
  settings::csPossk = "1";
  // Starts the tab again under the changed settings; the warehouse is then chosen anew.
  form->initTab();
  form->warehouseBox()->setCode("200001");
  for (int i = 0; i < 10; ++i) scan("6900001");
  type(0, "单价", "100");
  EXPECT_EQ(form->payableBox()->text(), "1000");
  form->paidBox()->setText("950");
  // The answer must be in place before the click, because btnOKClick() asks its question while it
  // runs.
  messages->answer(msg::Answer::Yes);
  form->btnOKClick();
  const db::ResultSet h = db().query("select j_yfje, j_sfje, j_status from qmx_jhd");
  ASSERT_EQ(h.size(), 1);
  EXPECT_DOUBLE_EQ(h.number(0, "j_yfje"), 950);
  EXPECT_DOUBLE_EQ(h.number(0, "j_sfje"), 950);
  EXPECT_DOUBLE_EQ(db().scalar("select sum(jh_zje) from qmx_jhsp").toDouble(), 950);
  // The count in this log entry follows the cell rows, not the lines: ten scans raised a single
  // line but left ten cells.
  EXPECT_EQ(db().scalar("select log_note from qmx_log where log_note like '增加未审核进货单%'").toString(),
            "增加未审核进货单" + db().scalar("select j_sn from qmx_jhd").toString() + "，共10种商品");
}

// The same receipt reaches the ledgers in two ways: audited by the save itself when csShdj is "1",
// or saved as pending and audited from the pending tab. Both must end with one 'cj' entry of one
// piece at 5.
TEST_F(Cgjh, AuditsFromTheSaveAndFromThePendingTabPostTheLedgers) {
  struct Case {
    const char* shdj;
    bool viaPendingTab;
  };
  for (const Case c : {Case{"1", false}, Case{"0", true}}) {
    // The ledger is emptied for each case, so the single entry expected below can only come from
    // the case being run.
    db().exec("delete from qmx_goodslist");
    settings::csShdj = c.shdj;
    form->initTab();
    form->warehouseBox()->setCode("200001");
    scan("6900001");
    type(0, "单价", "5");
    messages->answer(msg::Answer::Yes);
    form->btnOKClick();
    if (c.viaPendingTab) {
      // A pending document must not have touched the ledger before its audit.
      EXPECT_EQ(count("select count(*) from qmx_goodslist"), 0);
      // The pending list is filled by its search, so the saved document has to be searched for
      // before it can be checked.
      form->pendingTab()->btnSearch2Click();
      ASSERT_EQ(form->pendingTab()->headerGrid()->recordCount(), 1);
      messages->answer(msg::Answer::Yes);
      form->pendingTab()->btn_CheckClick();
      EXPECT_EQ(form->pendingTab()->headerGrid()->recordCount(), 0);
    }
    SCOPED_TRACE(c.shdj);
    EXPECT_EQ(count("select count(*) from qmx_jhd where j_status=0"), 0);
    EXPECT_EQ(count("select count(*) from qmx_goodslist where gl_flag='cj' and gl_sl=1 and gl_dj=5"), 1);
    testsupport::expectLedgersAgree(db());
  }
}

TEST_F(Cgjh, ClosingUnsavedWithNoDiscardsOnlyThisOperatorsRows) {
  scan("6900001");
  const QString no = form->docNo();
  // A line of another operator under the same document number: a delete by number alone would take
  // it along.
  db().exec("insert into qmx_jhsp (j_sn,g_sn,jh_sl,a_name) values (?,'G1',1,'王五')", {no});
  messages->answer(msg::Answer::No);
  // Closing asks whether to save; No throws away this operator's lines and leaves those of 王五.
  form->closeKey();
  EXPECT_EQ(count("select count(*) from qmx_jhsp where a_name='张三'"), 0);
  EXPECT_EQ(count("select count(*) from qmx_jhsp where a_name='王五'"), 1);
}

}  // namespace

namespace {

// Two pending headers exist, one saved through the window with its line and cell, one inserted
// bare. Deleting the first must take its header, lines and cells and leave the second in both the
// table and the list.
TEST_F(Cgjh, DeletingAPendingDocumentTakesOnlyItsOwnRows) {
  scan("6900001");
  messages->answer(msg::Answer::Yes);
  form->btnOKClick();
  const QString no = db().scalar("select j_sn from qmx_jhd").toString();
  // A header of another number stays.
  db().exec("insert into qmx_jhd (j_sn,j_status,a_name) values ('CJ26010110001',0,'王五')");
  form->pendingTab()->btnSearch2Click();
  // Selected by id, since the list holds two headers and its current row need not be the wanted
  // one.
  form->pendingTab()->selectHeader(db().scalar("select id from qmx_jhd where j_sn=?", {no}).toLongLong());
  // The first round answers No to prove that the question comes before any delete; both headers
  // are still there after it.
  messages->answer(msg::Answer::No);
  form->pendingTab()->btn_DeleClick();
  EXPECT_EQ(messages->last(), "您确定要删除“待审核”单据吗！");
  EXPECT_EQ(count("select count(*) from qmx_jhd"), 2);
  messages->answer(msg::Answer::Yes);
  form->pendingTab()->btn_DeleClick();
  EXPECT_EQ(db().scalar("select count(*) from qmx_jhd where j_sn=?", {no}).toInt(), 0);
  EXPECT_EQ(count("select count(*) from qmx_jhd"), 1);
  EXPECT_EQ(count("select count(*) from qmx_jhspmx"), 0);
  EXPECT_EQ(count("select count(*) from qmx_jhsp"), 0);
  EXPECT_EQ(form->pendingTab()->headerGrid()->recordCount(), 1);
}

}  // namespace

namespace {

// What the window hands its printer, recorded.
struct RecordingPrinter : DocumentPrinter {
  // Not owned: it points to the test's own list, so the calls can still be read after the window
  // has taken over the printer.
  QStringList* calls;
  explicit RecordingPrinter(QStringList* c) : calls(c) {}
  void printEntry(bool preview) override { *calls << (preview ? "preview" : "print"); }
  void exportEntry() override { *calls << "export"; }
  void viewStored(const QString& no) override { *calls << "view " + no; }
  // When set, printStored() first records its call and then throws, so a test can let the print
  // fail after the document has been saved.
  bool failStored = false;
  void printStored(const QString& no) override {
    *calls << "stored " + no;
    if (failStored) throw std::runtime_error("printer gone");
  }
  void printList(const db::ResultSet&) override { *calls << "list"; }
  void printAll(const QStringList&) override { *calls << "all"; }
};

// The products are picked in the order G3, G1, G2, so lines sorted by product number would fail.
// Quantities are sums over cells: G3 has 2, G1 has 1 + 4 = 5, G2 has 3.
TEST_F(Cgjh, PickedLinesLandInPickOrderWithTheirOwnCells) {
  // Colour row 0 is 红; size columns M, L.
  pickThroughPicker({{"G3", {{0, 0, 2}}}, {"G1", {{0, 0, 1}, {0, 1, 4}}}, {"G2", {{0, 1, 3}}}});
  const db::ResultSet lines = db().query("select id, tid, g_sn, jh_sl from qmx_jhsp order by id");
  ASSERT_EQ(lines.size(), 3);
  const QStringList goods{"G3", "G1", "G2"};
  const double qty[] = {2, 5, 3};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(lines.text(i, "g_sn"), goods[i]);
    EXPECT_EQ(lines.value(i, "tid").toLongLong(), lines.value(i, "id").toLongLong());
    EXPECT_DOUBLE_EQ(lines.number(i, "jh_sl"), qty[i]);
  }
  // Joins each cell to its line by tid, product and document number; 1 + 2 + 1 = 4 matches mean
  // that no cell ended up under another product's line.
  EXPECT_EQ(db().scalar("select count(*) from qmx_jhspmx a join qmx_jhsp b on a.tid=b.id and a.g_sn=b.g_sn "
                        "where a.gl_djh=b.j_sn")
                .toInt(),
            4);
  EXPECT_DOUBLE_EQ(number("select t_sl from qmx_jhspmx where g_sn='G1' and cm_sn='L'"), 4);
  // The grid: one row per cell, in line order, with the command buttons.
  ASSERT_EQ(form->rowCount(), 4);
  // G3 fills row 0, the two cells of G1 rows 1 and 2, and G2 row 3.
  EXPECT_EQ(form->goodsAt(0), "G3");
  EXPECT_EQ(form->goodsAt(3), "G2");
  EXPECT_FALSE(form->modifyButton()->isHidden());
  EXPECT_EQ(form->payableBox()->text(), "25");  // the picker prices at the average cost: G1 5 at 5
}

// One line of 5 pieces at 10 with cells M = 2 and L = 3. Deleting M leaves 3 pieces and 30;
// deleting L leaves no cell, so the line goes too and the row buttons hide.
TEST_F(Cgjh, DeletingACellFollowsTheRemainingQuantityAndTheLastTakesTheLine) {
  posting::LineInput in;
  in.goodsSn = "G1";
  posting::LineAmounts a;
  a.price = a.taxedPrice = 10;
  // withQuantity() works out the line's amounts from price and quantity, so the stored line is
  // consistent before the first delete.
  in.amounts = posting::withQuantity(a, 5, posting::LineDecimals::current());
  in.cells = {{"01", "M", 2}, {"01", "L", 3}};
  form->store().addLine(form->docNo(), form->entryDate(), in);
  // The line was written through the store, past the grid, so the grid has to be loaded before a
  // row can be selected.
  form->openGridViewData(form->docNo());
  form->entryGrid()->setCurrentRow(0);
  messages->answer(msg::Answer::No);
  form->btnDelClick();
  EXPECT_EQ(messages->last(), "您确定要删除当前选中的商品吗！");
  EXPECT_EQ(form->rowCount(), 2);
  messages->answer(msg::Answer::Yes);
  form->btnDelClick();
  EXPECT_DOUBLE_EQ(line("jh_sl"), 3);
  EXPECT_DOUBLE_EQ(line("jh_zje"), 30);
  EXPECT_EQ(form->payableBox()->text(), "30");
  // The row is selected again after the delete; L has become row 0.
  form->entryGrid()->setCurrentRow(0);
  messages->answer(msg::Answer::Yes);
  form->btnDelClick();
  EXPECT_EQ(count("select count(*) from qmx_jhsp"), 0);
  EXPECT_TRUE(form->modifyButton()->isHidden());
  EXPECT_TRUE(form->deleteButton()->isHidden());
  EXPECT_TRUE(form->printButton()->isHidden());
}

// The repeat check goes by product, not by code: 6900002 is a different cell of G1 and is still
// refused. A refused repeat empties the box, while an unknown code stays there for the operator to
// correct.
TEST_F(Cgjh, ScanOptionsRefuseARepeatedProductAndKeepTheCodeOfAnUnknownOne) {
  scan("6900001");
  form->refuseRepeatAction()->setChecked(true);
  scan("6900002");  // another cell of the same product
  EXPECT_EQ(messages->last(), "该商品已添加，不能重复添加，\r\n\r\n可以修改已添加商品的数量！");
  EXPECT_TRUE(form->barcodeBox()->text().isEmpty());
  EXPECT_EQ(count("select count(*) from qmx_jhsp"), 1);
  scan("nope");
  EXPECT_EQ(form->barcodeBox()->text(), "nope");
  // With stock-in documents in use nothing counts as received at once.
  settings::csSprk = "1";
  settings::csPossk = "1";
  // Switched off first, as otherwise the second of the two scans below would be refused instead of
  // raising the line to 2.
  form->refuseRepeatAction()->setChecked(false);
  db().exec("delete from qmx_jhsp");
  db().exec("delete from qmx_jhspmx");
  scan("6900001");
  scan("6900001");
  EXPECT_DOUBLE_EQ(line("jh_sl"), 2);
  EXPECT_DOUBLE_EQ(line("jh_rksl"), 0);
}

// The supplier's number is kept apart from the text in the box. Text typed after a pick changes
// what is shown but not the number that the save writes.
TEST_F(Cgjh, TheSupplierIsTheOnePickedNotTheTextTyped) {
  db().exec("insert into qmx_ghsxx (ghs_sn,ghs_name,ghs_jm,ghs_forbid) values ('200002','北方纺织','BFFZ',0)");
  // Activated again after the new supplier was inserted, and the warehouse is chosen once more.
  form->FormActivate();
  form->warehouseBox()->setCode("200001");
  // Two lower-case letters are enough: they match the start of the short code BFFZ whatever the
  // case, and the list narrows to one supplier.
  form->partnerBox()->setText("bf");
  form->tghsKeyUp();
  ASSERT_TRUE(form->partnerPanel()->shown());
  EXPECT_EQ(form->partnerPanel()->grid()->recordCount(), 1);
  form->confirmKey();  // F5 while the picker is shown takes its row
  EXPECT_FALSE(form->partnerPanel()->shown());
  EXPECT_EQ(form->partnerBox()->text(), "北方纺织");
  EXPECT_EQ(form->partnerSn(), "200002");
  form->partnerBox()->setText("随便写的");
  scan("6900001");
  messages->answer(msg::Answer::Yes);
  form->btnOKClick();
  EXPECT_EQ(db().scalar("select ghs_sn from qmx_jhd").toString(), "200002");
}

// One fee other than 0 is enough to record who pays: packing 5 with freight 0 still gives 对方付运费.
// With both at 0 the payer stays empty, even when the tick is set.
TEST_F(Cgjh, TheHeaderCarriesFeesInvoiceNumbersAndAccount) {
  struct Case {
    const char* name;
    QString freight, packing;
    bool wePay;
    QString payer;
  };
  const Case cases[] = {
      {"we pay", "30", "5", true, "我方付运费"},
      {"the supplier pays", "0", "5", false, "对方付运费"},
      {"no fees, tick ignored", "0", "0", true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Removes the header saved by the case before, so the query further down finds exactly one.
    db().exec("delete from qmx_jhd");
    form->initTab();
    form->warehouseBox()->setCode("200001");
    form->setPartner("200001", "华南布行");
    scan("6900001");
    form->freightBox()->setText(c.freight);
    form->packingBox()->setText(c.packing);
    form->wePayTick()->setChecked(c.wePay);
    form->partnerNoBox()->setText(" GY-01 ");
    form->invoiceNoBox()->setText("FP9");
    form->invoiceAmountBox()->setText("12.5");
    form->noteBox()->setText(" 急 ");
    messages->answer(msg::Answer::Yes);
    form->btnOKClick();
    const db::ResultSet h = db().query("select * from qmx_jhd");
    ASSERT_EQ(h.size(), 1);
    EXPECT_EQ(h.text(0, "j_yffs"), c.payer);
    EXPECT_DOUBLE_EQ(h.number(0, "j_yf"), c.freight.toDouble());
    EXPECT_DOUBLE_EQ(h.number(0, "j_bzf"), c.packing.toDouble());
    // Blanks around the supplier's document number and around the note are cut off before they are
    // stored.
    EXPECT_EQ(h.text(0, "j_sn2"), "GY-01");
    EXPECT_EQ(h.text(0, "j_fpno"), "FP9");
    EXPECT_DOUBLE_EQ(h.number(0, "j_fpje"), 12.5);
    EXPECT_EQ(h.text(0, "j_note"), "急");
    // No account was chosen in this test, so this is the one the window offers by itself.
    EXPECT_EQ(h.text(0, "j_kmmc"), "现金");
    // Stock-in documents are off in the fixture's settings, so the saved receipt counts as
    // received at once.
    EXPECT_EQ(h.text(0, "j_crk"), "1");
  }
  // A fee that is no number stops the save before anything is written.
  db().exec("delete from qmx_jhd");
  scan("6900001");
  form->freightBox()->setText("三十");
  form->btnOKClick();
  EXPECT_FALSE(messages->last().isEmpty());
  EXPECT_EQ(count("select count(*) from qmx_jhd"), 0);
}

// With csSprk at "1" goods are normally received by a later document, so the header is marked "0"
// and the received quantity stays 0. The direct-receive tick overrides that for one document: "1",
// and the scanned piece counts as received.
TEST_F(Cgjh, DirectReceiveMarksTheDocumentReceived) {
  settings::csSprk = "1";
  form->FormActivate();
  form->warehouseBox()->setCode("200001");
  form->setPartner("200001", "华南布行");
  ASSERT_FALSE(form->directReceiveTick()->isHidden());
  struct Case {
    bool ticked;
    const char* crk;
    double received;
  };
  for (const Case c : {Case{false, "0", 0}, Case{true, "1", 1}}) {
    db().exec("delete from qmx_jhd");
    scan("6900001");
    form->directReceiveTick()->setChecked(c.ticked);
    messages->answer(msg::Answer::Yes);
    form->btnOKClick();
    EXPECT_EQ(db().scalar("select j_crk from qmx_jhd").toString(), c.crk);
    // The subquery finds a single number because the header of the case before was deleted; its
    // lines are still in the table and are left out this way.
    EXPECT_DOUBLE_EQ(number("select max(jh_rksl) from qmx_jhsp where j_sn=(select j_sn from qmx_jhd)"), c.received);
  }
}

// A number is shown before the save and can be used up by someone else meanwhile. The save must
// then take another one and move this operator's lines and cells along, without touching the other
// header.
TEST_F(Cgjh, AnotherWorkstationsSavedNumberMovesThisDocumentToTheNext) {
  scan("6900001");
  scan("6900002");
  const QString no = form->docNo();
  {
    // A second connection plays the other workstation. The block closes it again before this
    // window saves.
    db::Database other;
    openAnotherWorkstation(other);
    other.exec("insert into qmx_jhd (j_sn,j_status,a_name,ghs_sn,ck_sn,j_jhrq) values (?,0,'王五','200001','200001',?)",
               {no, form->entryDate()});
  }
  messages->answer(msg::Answer::Yes);
  form->btnOKClick();
  const QString mine = db().scalar("select j_sn from qmx_jhd where a_name='张三'").toString();
  // The number has changed, and both lines and both cells have to follow it; rows left under the
  // old number would belong to the other operator's document.
  EXPECT_NE(mine, no);
  EXPECT_EQ(db().scalar("select count(*) from qmx_jhsp where j_sn=? and a_name='张三'", {mine}).toInt(), 2);
  EXPECT_EQ(db().scalar("select count(*) from qmx_jhspmx where gl_djh=?", {mine}).toInt(), 2);
  EXPECT_EQ(db().scalar("select count(*) from qmx_jhd where j_sn=? and a_name='王五'", {no}).toInt(), 1);
}

// The day is part of the document number, so a new date means a new number. Answering No has to
// put back both the date and the number.
TEST_F(Cgjh, AFutureDateIsAskedForAndNoKeepsTheNumber) {
  scan("6900001");
  const QString no = form->docNo();
  const QDate today = QDate::currentDate();
  messages->answer(msg::Answer::No);
  form->dateBox()->setDate(today.addDays(3));
  const QString d = today.addDays(3).toString("yyyy-MM-dd");
  EXPECT_EQ(messages->last(), "您选择的日期：" + d + "，\r\n\r\n大于计算机的当前日期：" + today.toString("yyyy-MM-dd") +
                                  "，\r\n\r\n确认继续吗？");
  EXPECT_EQ(form->dateBox()->date(), today);
  EXPECT_EQ(form->docNo(), no);
  messages->answer(msg::Answer::Yes);
  form->dateBox()->setDate(today.addDays(3));
  // The six characters after CJ are the day: a number such as CJ26121610001 holds 261216.
  EXPECT_EQ(form->docNo().mid(2, 6), today.addDays(3).toString("yyMMdd"));
  // The stored line carries the new number as well, so the document and its rows stay together.
  EXPECT_EQ(db().scalar("select j_sn from qmx_jhsp").toString(), form->docNo());
  EXPECT_EQ(form->rowCount(), 1);
  // A past date is not asked about.
  messages->clear();
  form->dateBox()->setDate(today.addDays(-2));
  EXPECT_TRUE(messages->last().isEmpty());
  EXPECT_EQ(form->docNo().mid(2, 6), today.addDays(-2).toString("yyMMdd"));
}

// A renumbering that fails keeps number, date and lines; the failure reaches
// the operator: a refusal as its message, a database error through the
// error handler.
TEST_F(Cgjh, AFailedDateChangeKeepsTheDocumentAndReachesTheOperator) {
  struct Case {
    const char* name;
    const char* breakIt;  // the statement that makes the renumbering fail
    const char* message;  // the refusal shown; null: a database error
  };
  const QDate today = QDate::currentDate(), earlier = today.addDays(-2);
  // The last five digits are already at 99999, so this day has no next number to give out.
  const QString full = "CJ" + earlier.toString("yyMMdd") + "99999";
  // The dropped table is not put back between cases, so that case has to stay last.
  const std::vector<Case> cases = {
      {"the day's numbers are used up", "insert into qmx_jhd (j_sn) values (?)", "当日单据编号已用完！"},
      {"a table the renumbering writes is gone", "drop table qmx_jhspmx", nullptr},
  };
  scan("6900001");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString no = form->docNo();
    // Only the insert has a placeholder to fill; the drop statement runs without parameters.
    db().exec(c.breakIt, c.message ? db::Params{full} : db::Params{});
    std::vector<QString> handled;
    // The date change is started by the date box, so a failure reaches the program's error handler
    // instead of this test. A recording handler is installed for that one step and removed right
    // after, because it captures a local list.
    errors::setExceptionHandler([&handled](std::exception_ptr e) { handled.push_back(errors::textOf(e)); });
    messages->clear();
    form->dateBox()->setDate(earlier);
    errors::setExceptionHandler(nullptr);
    EXPECT_EQ(form->docNo(), no);
    EXPECT_EQ(form->dateBox()->date(), today);
    EXPECT_EQ(form->rowCount(), 1);
    if (c.message) {
      EXPECT_EQ(messages->last(), c.message);
      EXPECT_TRUE(handled.empty());
      // Frees the day's numbers again, so the next case can only fail for its own reason.
      db().exec("delete from qmx_jhd where j_sn=?", {full});
    } else {
      EXPECT_EQ(handled.size(), 1u);
    }
  }
}

// The recorded calls must match in content and order: print, preview and export from the buttons,
// then the stored print that the save starts while csCs016 is "1". A click on the empty grid must
// not reach the printer.
TEST_F(Cgjh, PrintCommandsReachThePrinterAndFollowTheGrid) {
  QStringList calls;
  form->setPrinter(std::make_unique<RecordingPrinter>(&calls));
  settings::csCs016 = "1";
  form->FormActivate();
  form->warehouseBox()->setCode("200001");
  form->setPartner("200001", "华南布行");
  EXPECT_TRUE(form->printButton()->isHidden());
  form->btnPrin_WClick();  // nothing to print yet
  EXPECT_TRUE(calls.isEmpty());
  scan("6900001");
  EXPECT_FALSE(form->printButton()->isHidden());
  form->btnPrin_WClick();
  form->btnPrin_XClick();
  form->btnExportClick();
  messages->answer(msg::Answer::Yes);
  form->btnOKClick();
  const QString saved = db().scalar("select j_sn from qmx_jhd").toString();
  EXPECT_EQ(calls, (QStringList{"print", "preview", "export", "stored " + saved}));
  // A print that fails after the save leaves the document saved once and
  // the tab on a new one.
  auto failing = std::make_unique<RecordingPrinter>(&calls);
  // The second printer fails on purpose. The exception leaves btnOKClick(), but by then the header
  // is written and the tab has been started afresh, so a second click cannot save the same
  // document twice.
  failing->failStored = true;
  form->setPrinter(std::move(failing));
  scan("6900001");
  messages->answer(msg::Answer::Yes);
  EXPECT_THROW(form->btnOKClick(), std::runtime_error);
  // One header from the save that printed and one from the save whose print failed.
  EXPECT_EQ(count("select count(*) from qmx_jhd"), 2);
  EXPECT_EQ(form->rowCount(), 0);
  EXPECT_TRUE(form->saveButton()->isEnabled());
  // Printing before the save is off: the button stays hidden with rows.
  settings::csBcqdy = "1";
  form->FormActivate();
  scan("6900001");
  EXPECT_TRUE(form->printButton()->isHidden());
}

// A role whose rights are all "0" is tried first, then the administrator, on the same window. Each
// FormActivate() must work out visibility anew in both directions, or fields hidden for the first
// role would stay hidden.
TEST_F(Cgjh, RightsAndParametersShowWhatTheOperatorMaySee) {
  db().exec("insert into qmx_role (r_sn,r_name,cggl,qtcz) values ('200009','收货员',?,?)",
            {QString("0").repeated(20), QString("0").repeated(20)});
  state::curRoleSn = "200009";
  settings::canSeeCost = false;
  settings::csHs = "1";
  settings::csKddy = "1";
  form->FormActivate();
  EXPECT_TRUE(form->newProductButton()->isHidden());
  EXPECT_TRUE(form->barcodePanel()->isHidden());
  EXPECT_TRUE(form->payableBox()->isHidden());
  EXPECT_FALSE(form->entryGrid()->isColumnVisible("jh_dj"));
  EXPECT_FALSE(form->entryGrid()->isColumnVisible("jh_tax"));  // tax columns need the cost right too
  // The freight fields follow csKddy and not the cost right, so this operator sees them although
  // prices and the payable are hidden.
  EXPECT_FALSE(form->freightBox()->parentWidget()->isHidden());
  form->btnAddOldClick();  // refused without the right: no picker opens
  EXPECT_EQ(count("select count(*) from qmx_jhsp"), 0);

  state::curRoleSn = state::kAdminRole;
  settings::canSeeCost = true;
  form->FormActivate();
  EXPECT_FALSE(form->newProductButton()->isHidden());
  EXPECT_TRUE(form->entryGrid()->isColumnVisible("jh_tax"));
  EXPECT_TRUE(form->entryGrid()->isColumnVisible("zje"));
}

// A window whose contract dialog "creates" a contract.
class ContractCgjh : public TF_Cgjh {
 public:
  QString made;
  using TF_Cgjh::TF_Cgjh;

 protected:
  // Plays the contract dialog: with nothing pending it returns the contract just "created",
  // otherwise it keeps the pending one.
  QString openContract(const QString& pending) override { return pending.isEmpty() ? made : pending; }
};

// A contract exists before its document does. The save links them in both directions, the header
// naming the contract and the contract naming the document and the supplier. Closing without
// saving deletes the pending contract instead.
TEST_F(Cgjh, AContractIsLinkedAtTheSaveAndThrownAwayWhenTheDocumentIsNot) {
  db().exec("insert into qmx_htgl (ht_sn,ghs_sn,gl_djh,ht_path,ht_fujian) values ('H1','',''," "'远程FTP服务器','a.pdf'),"
            "('H2','','','远程FTP服务器','b.pdf')");
  settings::csHt = "1";
  // This test uses its own window, so scan(), which works on the fixture's form, cannot serve here
  // and the barcode steps are written out.
  ContractCgjh w;
  w.FormActivate();
  w.warehouseBox()->setCode("200001");
  w.setPartner("200001", "华南布行");
  w.made = "H1";
  w.btnHtClick();
  EXPECT_EQ(w.pendingContract(), "H1");
  w.barcodeBox()->setText("6900001");
  w.tSptmKeyDown("6900001");
  messages->answer(msg::Answer::Yes);
  w.btnOKClick();
  const QString no = db().scalar("select j_sn from qmx_jhd").toString();
  EXPECT_EQ(db().scalar("select ht_sn from qmx_jhd").toString(), "H1");
  EXPECT_EQ(db().scalar("select gl_djh from qmx_htgl where ht_sn='H1'").toString(), no);
  EXPECT_EQ(db().scalar("select ghs_sn from qmx_htgl where ht_sn='H1'").toString(), "200001");
  // The pending contract must be given up after the save, or the next document would be linked to
  // it as well.
  EXPECT_TRUE(w.pendingContract().isEmpty());

  w.made = "H2";
  w.btnHtClick();
  // The document needs a line for the close to ask its question.
  w.tSptmKeyDown("6900001");
  messages->answer(msg::Answer::No);  // close without saving
  EXPECT_TRUE(w.FormClose());
  EXPECT_EQ(count("select count(*) from qmx_htgl where ht_sn='H2'"), 0);
  // H1 already belongs to a saved document, so throwing away H2 must leave it alone.
  EXPECT_EQ(count("select count(*) from qmx_htgl where ht_sn='H1'"), 1);
}

// Ten pieces (6 in M, 4 in L) at 5 make 50. The stock starts at 0, so the ledger entry runs from 0
// pieces and 0 value to 10 pieces, 50 in value and an average cost of 5.
TEST_F(Cgjh, ThePickedReceiptAuditedFromTheSavePostsEveryLedger) {
  settings::csShdj = "1";
  pickThroughPicker({{"G1", {{0, 0, 6}, {0, 1, 4}}}});
  type(0, "单价", "5");
  // The paid amount follows the payable until someone types over it, which is why the cash entry
  // below is the full -50.
  EXPECT_EQ(form->paidBox()->text(), "50");
  messages->answer(msg::Answer::Yes);
  form->btnOKClick();
  const QString no = db().scalar("select j_sn from qmx_jhd").toString();
  EXPECT_EQ(db().scalar("select j_status from qmx_jhd").toInt(), 1);
  const db::ResultSet gl = db().query("select * from qmx_goodslist where gl_djh=?", {no});
  // The ledger gets one entry for the line, while the detail table gets one for each of its two
  // cells.
  ASSERT_EQ(gl.size(), 1);
  EXPECT_DOUBLE_EQ(gl.number(0, "gl_sqsl"), 0);
  EXPECT_DOUBLE_EQ(gl.number(0, "gl_sqje"), 0);
  EXPECT_DOUBLE_EQ(gl.number(0, "gl_kc"), 10);
  EXPECT_DOUBLE_EQ(gl.number(0, "gl_pjjj"), 5);
  EXPECT_DOUBLE_EQ(gl.number(0, "gl_kczje"), 50);
  EXPECT_EQ(db().scalar("select count(*) from qmx_goodslistmx where gl_djh=?", {no}).toInt(), 2);
  const db::ResultSet stock = db().query("select kc_sl, kc_zsl, kc_cbj from qmx_kcsp where g_sn='G1' and ck_sn='200001'");
  ASSERT_EQ(stock.size(), 1);
  EXPECT_DOUBLE_EQ(stock.number(0, "kc_sl"), 10);
  EXPECT_DOUBLE_EQ(stock.number(0, "kc_zsl"), 10);
  EXPECT_DOUBLE_EQ(stock.number(0, "kc_cbj"), 5);
  EXPECT_DOUBLE_EQ(number("select t_sl from qmx_tkc where g_sn='G1' and cm_sn='M'"), 6);
  EXPECT_DOUBLE_EQ(number("select t_sl from qmx_tkc where g_sn='G1' and cm_sn='L'"), 4);
  // Monthly totals are kept under the first seven characters of the date, its year and month.
  const QString month = form->entryDate().left(7);
  EXPECT_DOUBLE_EQ(number("select js_sl from qmx_kcjs where js_rq=? and ck_sn='200001'", {month}), 10);
  EXPECT_DOUBLE_EQ(number("select js_zje from qmx_kcjs where js_rq=? and ck_sn='200001'", {month}), 50);
  EXPECT_DOUBLE_EQ(number("select xj_je from qmx_xjyh where gl_djh=?", {no}), -50);
  // The audit's log entry says 1 for a line with two cells, unlike the entry the save writes,
  // which counted cells.
  EXPECT_EQ(db().scalar("select log_note from qmx_log where log_note like '审核采购进货单%'").toString(),
            "审核采购进货单" + no + "，共1种商品");
  testsupport::expectLedgersAgree(db());
}

// Of 50 payable 30 is paid, so the supplier is owed 20. Cash falls by 30 for the goods, 30 for
// freight and 5 for packing, 65 in all. Unlike in the test that spreads the gap over the lines,
// the unpaid part stays a debt here.
TEST_F(Cgjh, APartPaidReceiptWithFreightWePayPostsTheFeesAndThePayable) {
  settings::csShdj = "1";
  settings::csCgje = "1";
  settings::csKddy = "1";
  form->FormActivate();
  form->warehouseBox()->setCode("200001");
  form->setPartner("200001", "华南布行");
  pickThroughPicker({{"G1", {{0, 0, 6}, {0, 1, 4}}}});
  type(0, "单价", "5");
  form->paidBox()->setText("30");
  form->freightBox()->setText("30");
  form->packingBox()->setText("5");
  form->wePayTick()->setChecked(true);
  messages->answer(msg::Answer::Yes);
  form->btnOKClick();
  const QString no = db().scalar("select j_sn from qmx_jhd").toString();
  EXPECT_EQ(db().scalar("select j_status from qmx_jhd").toInt(), 1);
  EXPECT_DOUBLE_EQ(number("select ghs_lwje from qmx_ghsxx where ghs_sn='200001'"), 20);
  EXPECT_DOUBLE_EQ(number("select sum(xj_je) from qmx_xjyh where gl_djh=?", {no}), -65);
  // Freight and packing are booked as two separate expense entries.
  EXPECT_EQ(db().scalar("select count(*) from qmx_yyfy where gl_djh=?", {no}).toInt(), 2);
  testsupport::expectLedgersAgree(db());
}

}  // namespace

namespace {

TEST_F(Cgjh, TheWindowsKeysReachItsCommandsAndThePicker) {
  std::vector<QString> opened;
  // One runner serves the windows opened below: it notes the class name of each and then acts by
  // kind, as an operator would. It has to be installed before the first key is pressed.
  windowing::setModalRunner([&](QWidget& w) {
    opened.push_back(w.metaObject()->className());
    // inherits() compares class names, so the product and supplier dialogs need no header here.
    if (w.inherits("TF_Spxxgl_Add")) {
      state::curGoodsSn = "G2";  // the product just added
    } else if (auto* e = dynamic_cast<TF_Cgjh_Sele*>(&w)) {
      // Index (1, 2) is colour 01 in size L, the cell checked in the database afterwards.
      e->inputModel()->setData(e->inputModel()->index(1, 2), "5", Qt::EditRole);
      e->btnOKClick();
    } else if (w.inherits("TF_Ghsgl_Add")) {
      db().exec("insert into qmx_ghsxx (ghs_sn,ghs_name,ghs_forbid) values ('200007','新布行',0)");
    }
  });
  // The window is really shown in this test, because keys are sent to its widgets and isVisible()
  // is checked later.
  form->show();
  form->warehouseBox()->setCode("200001");
  QTest::keyClick(form->barcodeBox(), Qt::Key_F9);  // new product, then its colour x size editor
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[0], "TF_Spxxgl_Add");
  EXPECT_EQ(opened[1], "TF_Cgjh_Sele");
  EXPECT_DOUBLE_EQ(number("select jh_sl from qmx_jhsp where g_sn='G2'"), 5);
  EXPECT_DOUBLE_EQ(number("select t_sl from qmx_jhspmx where g_sn='G2' and cm_sn='L'"), 5);
  // Editor and product dialog are told what to do through shared state. It must be empty again
  // afterwards, or the next window opened would take up an old mode or product.
  EXPECT_TRUE(state::editMode.isEmpty());
  EXPECT_TRUE(state::curGoodsSn.isEmpty());

  // A double click's modify: the editor on the selected line.
  form->entryGrid()->setCurrentRow(0);
  form->btnModiClick();
  EXPECT_EQ(opened.back(), "TF_Cgjh_Sele");
  // Still one line: the modify replaced the line instead of adding another.
  EXPECT_EQ(count("select count(*) from qmx_jhsp"), 1);

  // With the supplier picker shown, F8 adds a supplier (listed first) and
  // Esc closes only the picker.
  form->btnSeleGhsClick();
  QTest::keyClick(form->partnerPanel()->searchBox(), Qt::Key_F8);
  EXPECT_EQ(opened.back(), "TF_Ghsgl_Add");
  EXPECT_EQ(form->partnerPanel()->currentSn(), "200007");
  // Esc goes to the innermost thing open: here it closes the picker, and only the next one, sent
  // to the barcode box, reaches the window.
  QTest::keyClick(form->partnerPanel()->searchBox(), Qt::Key_Escape);
  EXPECT_FALSE(form->partnerPanel()->shown());
  EXPECT_TRUE(form->isVisible());
  // Esc on the window with a line asks; Cancel keeps it open.
  messages->answer(msg::Answer::Cancel);
  QTest::keyClick(form->barcodeBox(), Qt::Key_Escape);
  EXPECT_EQ(messages->last(), "当前单据还未保存，是否保存？");
  EXPECT_TRUE(form->isVisible());
  // Hidden instead of closed, because the unsaved line would make a close ask again.
  form->hide();
}

}  // namespace

namespace {

// Both "0" and "False" count as off, so the question speaks of a pending document; "1" announces
// the direct audit. One scanned line serves all three cases because No leaves everything as it
// was.
TEST_F(Cgjh, TheSaveQuestionFollowsTheAuditSettingAndNoWritesNothing) {
  const QString pending = "单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n处于“未审核”状态的采购单，可以在“待审核采\r\n\r\n"
                          "购单”面板中，进行修改及审核操作！";
  const QString audited = "单据保存后将直接审核，是否确认保存？\r\n\r\n保存后如果有问题可以在“进退货查询”功能中取消审核！";
  struct Case {
    const char* shdj;
    QString question;
  };
  scan("6900001");
  for (const Case& c : {Case{"0", pending}, Case{"False", pending}, Case{"1", audited}}) {
    settings::csShdj = c.shdj;
    messages->answer(msg::Answer::No);
    form->btnOKClick();
    EXPECT_EQ(messages->last(), c.question) << c.shdj;
  }
  EXPECT_EQ(count("select count(*) from qmx_jhd"), 0);
  EXPECT_EQ(count("select count(*) from qmx_jhsp"), 1);
  EXPECT_TRUE(form->saveButton()->isEnabled());
}

TEST_F(Cgjh, TheGridMenuFollowsTheRowsAndThePanel) {
  // Writes the menu as one string of four-character captions with + for enabled and - for
  // disabled. prepareGridMenu() is called first, because the state is worked out when the menu is
  // about to open.
  const auto state = [this] {
    form->prepareGridMenu();
    QStringList out;
    for (QAction* a : form->gridMenu()->actions())
      out << a->text().left(4) + (a->isEnabled() ? "+" : "-");
    return out.join(' ');
  };
  EXPECT_EQ(state(), "新增商品+ 修改商品- 删除商品- 打印单据- 隐藏条码+");
  scan("6900001");
  EXPECT_EQ(state(), "新增商品+ 修改商品+ 删除商品+ 打印单据+ 隐藏条码+");
  form->gridMenu()->actions().last()->trigger();  // the panel toggle
  EXPECT_TRUE(form->barcodePanel()->isHidden());
  // The toggle's caption names what the next click will do, so it turns from 隐藏 to 显示 once the
  // panel is hidden.
  EXPECT_EQ(state(), "新增商品+ 修改商品+ 删除商品+ 打印单据+ 显示条码+");
  settings::csBcqdy = "1";
  form->FormActivate();
  scan("6900001");
  // With csBcqdy at "1" printing stays off even with rows present. Activating the window has also
  // brought the barcode panel back, so the caption reads 隐藏 again.
  EXPECT_EQ(state(), "新增商品+ 修改商品+ 删除商品+ 打印单据- 隐藏条码+");
}

TEST_F(Cgjh, TotalsWithTheirOwnDecimalsRoundThePaidAmount) {
  settings::csZjews = "1";
  settings::totalDecimals = "2";
  settings::csCgje = "1";
  scan("6900001");
  form->paidBox()->setText("10.125");
  messages->answer(msg::Answer::Yes);
  form->btnOKClick();
  // 10.125 lies exactly halfway, also in binary, so this checks that halves are rounded up to
  // 10.13 and not to the even 10.12.
  EXPECT_DOUBLE_EQ(number("select j_sfje from qmx_jhd"), 10.13);
}

}  // namespace

namespace {

TEST_F(Cgjh, ABoundOperatorReceivesIntoHisOwnWarehousesOnly) {
  // The warehouse lists its operators as numbers separated by commas; here it names 200005 alone.
  db().exec("update qmx_ckxx set ck_asn='200005,' where ck_sn='200001'");
  db().exec("insert into qmx_role (r_sn,r_name,cggl,qtcz) values ('200009','收货员',?,?)",
            {QString("1").repeated(20), QString("1").repeated(20)});
  state::curRoleSn = "200009";
  state::curOperatorSn = "200005";
  settings::csCgyh = "1";
  form->FormActivate();
  ASSERT_EQ(form->warehouseBox()->count(), 1);
  // No code was set after the activation, so the window chose the one permitted warehouse by
  // itself.
  EXPECT_EQ(form->warehouseBox()->code(), "200001");
  // TearDown() does not reset this value, so it is cleared here for the tests that follow.
  state::curOperatorSn.clear();
}

// Operator 10 must be matched as a complete item. A list holding 100 or 210 contains the same
// characters without naming him, so a plain text search would show him warehouses that are not
// his.
TEST_F(Cgjh, ABoundOperatorsWarehousesAreThoseNamingHimAsAWholeItem) {
  // Emptied in every warehouse first, so only 200001, which gets the list under test, can appear
  // in the box.
  db().exec("update qmx_ckxx set ck_asn=''");
  db().exec("insert into qmx_role (r_sn,r_name,cggl,qtcz) values ('200009','收货员',?,?)",
            {QString("1").repeated(20), QString("1").repeated(20)});
  state::curRoleSn = "200009";
  state::curOperatorSn = "10";
  settings::csCgyh = "1";
  for (const testsupport::OperatorList& c : testsupport::kOperatorTenLists) {
    SCOPED_TRACE(c.list);
    db().exec("update qmx_ckxx set ck_asn=? where ck_sn='200001'", {QString::fromLatin1(c.list)});
    // The box is filled on activation, so each list needs a new one before the count is read: 1 if
    // the list names him, otherwise 0.
    form->FormActivate();
    EXPECT_EQ(form->warehouseBox()->count(), c.names ? 1 : 0);
  }
  state::curOperatorSn.clear();
}

}  // namespace
