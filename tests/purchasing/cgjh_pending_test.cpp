// The purchase receipt's pending tab and audit dialog through their real
// widgets: the search and its views, line corrections, deletes, the audit
// of all listed documents and the audit dialog, which is whole or absent.
#include "purchasing/cgjh_pending.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTemporaryDir>

#include "core/state/settings.h"
#include "core/state/state.h"
#include "coreui/documents/pendingtab.h"
#include "coreui/matrixmodel.h"
#include "platform/base/messages.h"
#include "platform/grid/gridview.h"
#include "platform/sheet/sheet.h"
#include "platform/ui/codecombo.h"
#include "platform/ui/windowing.h"
#include "purchasing/cgjh.h"
#include "purchasing/cgjh_add.h"
#include "purchasing/cgjh_check.h"
#include "purchasing/cgjh_sele.h"
#include "tests/support/crash.h"
#include "tests/support/fixture.h"
#include "tests/support/ledger_check.h"

namespace {

// Quantity in one size. The colour is not stored because savePending() uses 01 throughout.
struct Cell {
  const char* size;
  double qty;
};
// One product line for savePending(); its quantity is not given but is the sum of its cells.
struct Line {
  const char* goods;
  double price;
  std::vector<Cell> cells;
};

// Fixture around a receipt form and its pending tab. savePending() enters and saves a document
// through the form, and the tests then search, correct, delete or audit it in the tab. Dialogs
// never wait for input: a modal runner installed by the test operates them, and questions are
// answered from a queue filled beforehand. Results are read both from the grids and from the
// tables, and most audits end by comparing the ledgers with each other.
class CgjhPending : public testsupport::ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    state::curOperatorName = "张三";
    state::curRoleSn = state::kAdminRole;
    // The second name has an underscore so that the search can be tested for taking it literally.
    db().exec(
        "insert into qmx_ghsxx (ghs_sn,ghs_name,ghs_jm,ghs_forbid) values ('200001','华南布行','HNBX',0),"
        "('200002','北方_服饰','BFFS',0)");
    // The third column ties warehouse 200002 to operator A9, whom the search test uses for the
    // restricted view.
    db().exec("insert into qmx_ckxx (ck_sn,ck_name,ck_asn) values ('200001','二号仓',''),('200002','三号仓','A9')");
    db().exec("insert into qmx_user (u_sn,u_name,u_cg,u_jy) values ('200001','李四',1,0)");
    db().exec("insert into qmx_color (color_sn,color_name) values ('01','红')");
    db().exec("insert into qmx_cm (cm_sn,cm_name) values ('M','M'),('L','L')");
    // All prices of a product are equal, 5 for G1 and 8 for G2, and stock starts at zero, so the
    // figures after an audit come from the test's documents alone.
    db().exec(
        "insert into qmx_goods (g_sn,g_name,g_jm,g_pjjj,g_scjj,g_jj,g_kc,g_gdcbj,g_cgpl,g_jy,cmz_sn,colorz_sn) "
        "values ('G1','衬衫','CS',5,5,5,0,0,0,0,'Z1','C1'),('G2','外套','WT',8,8,8,0,0,0,0,'Z1','C1')");
    db().exec("insert into qmx_cmz2 (cmz_sn,cm_sn) values ('Z1','M'),('Z1','L')");
    db().exec("insert into qmx_colorz2 (colorz_sn,color_sn) values ('C1','01')");
    settings::csShdj = "0";
    settings::csSprk = "0";
    settings::csCgje = "0";
    // Selects what happens when a document is settled for less than its payable amount: "1" writes
    // the gap as a discount line, "0" spreads it over the lines.
    settings::csXsjgts = "1";
    form = std::make_unique<TF_Cgjh>();
    form->FormActivate();
  }
  void TearDown() override {
    // Runners capture locals of the test body, which no longer exist here, so the runner is
    // removed before the form is destroyed.
    windowing::setModalRunner(nullptr);
    form.reset();
    state::curOperatorName.clear();
    state::curRoleSn.clear();
    state::curOperatorSn.clear();
    settings::resetDefaults();
    ProgramFolderTest::TearDown();
  }

  // Saves a pending receipt through the entry tab; returns its header id.
  qint64 savePending(const QString& supplier, const QString& warehouse, const std::vector<Line>& lines, int settle = 1,
                     double paid = -1) {
    // Starts a new document first; the lines below are stored under the number it yields.
    form->initTab();
    form->warehouseBox()->setCode(warehouse);
    form->setPartner(supplier, db().scalar("select ghs_name from qmx_ghsxx where ghs_sn=?", {supplier}).toString());
    const posting::LineDecimals d = posting::LineDecimals::current();
    const QString date = form->dateBox()->date().toString("yyyy-MM-dd");
    for (const Line& l : lines) {
      posting::LineInput in;
      in.goodsSn = l.goods;
      posting::LineAmounts a;
      // Price and taxed price are the same because these lines carry no tax.
      a.price = a.taxedPrice = l.price;
      double qty = 0;
      for (const Cell& c : l.cells) {
        in.cells.push_back({"01", c.size, c.qty});
        qty += c.qty;
      }
      // Derives the amounts from price and quantity: 10 pieces at 50 give 500, rounded to the
      // decimals in force.
      in.amounts = posting::withQuantity(a, qty, d);
      in.received = qty;
      form->store().addLine(form->docNo(), date, in);
    }
    // The lines went straight into the store, so the form has to load them and then recompute its
    // totals. Both must come before the paid amount is typed, or the form would save figures from
    // an empty document.
    form->openGridViewData(form->docNo());
    form->updateBottomJe();
    // Index 0 regards the document as settled by the paid amount; index 1 leaves the unpaid rest
    // owed to the supplier.
    form->settleBox()->setCurrentIndex(settle);
    // A negative amount means that the box keeps what the form put there.
    if (paid >= 0) form->paidBox()->setText(QString::number(paid));
    messages->answer(msg::Answer::Yes);
    form->btnOKClick();
    // The newest header is taken as the saved one. If saving were refused this would return an
    // older id, or 0 when there is none.
    return db().scalar("select max(id) from qmx_jhd").toLongLong();
  }
  // Looked up each time instead of remembered, since an audit can give a pending document another
  // number.
  QString number(qint64 headerId) { return db().scalar("select j_sn from qmx_jhd where id=?", {headerId}).toString(); }
  PendingTab& tab() { return *form->pendingTab(); }
  QStringList listed() {
    QStringList out;
    const grid::ResultModel* m = tab().headerGrid()->model();
    for (int r = 0; r < m->rowCount(); ++r) out << m->value(r, "j_sn").toString();
    return out;
  }
  int count(const QString& sql, const db::Params& p = {}) { return db().scalar(sql, p).toInt(); }
  // Types into the line grid's cell, as the operator does.
  void typeLine(int row, const QString& column, const QString& text) {
    grid::GridView* g = tab().lineGrid();
    QAbstractItemModel* m = g->view()->model();
    const int col = g->model()->columnIndex(column);
    ASSERT_TRUE(m->setData(m->index(row, col), text, Qt::EditRole));
    QCoreApplication::processEvents();
  }

  std::unique_ptr<TF_Cgjh> form;
};

TEST_F(CgjhPending, SearchKeysOrderAndWarehouseBinding) {
  const QString a = number(savePending("200001", "200001", {{"G1", 5, {{"M", 2}}}}));
  const QString b = number(savePending("200002", "200002", {{"G2", 8, {{"L", 1}}}}));
  const QString c = number(savePending("200001", "200002", {{"G1", 5, {{"M", 1}}}, {"G2", 8, {{"M", 1}}}}));
  // The underscore sits in the note of a alone; the other notes are made equal and plain so that
  // they can't match by accident.
  db().exec("update qmx_jhd set j_note=? where j_sn=?", {"急_单", a});
  db().exec("update qmx_jhd set j_note='普通' where j_sn<>?", {a});

  struct Case {
    QString partner, doc;
    QStringList expected;
  };
  // When both keys are given, both must match: 华南 finds a and c, 三号 finds b and c, so c remains.
  // An underscore in the partner key finds the supplier name of b, and in the document key the
  // note of a.
  const Case cases[] = {
      {"", "", {a, b, c}},
      {"全部供货商", "", {a, b, c}},
      {"HNBX", "", {a, c}},
      {"200002", "", {b}},
      {"华南", "三号", {c}},
      // Wildcards are literal.
      {"", "_", {a}},
      {"_", "", {b}},
      {"%", "", {}},
  };
  for (const Case& k : cases) {
    tab().partnerBox()->setText(k.partner);
    tab().docKeyBox()->setText(k.doc);
    tab().btnSearch2Click();
    EXPECT_EQ(listed(), k.expected) << k.partner.toStdString() << "/" << k.doc.toStdString();
  }
  tab().partnerBox()->clear();
  tab().docKeyBox()->clear();
  // Changing the order reloads the list by itself, with no search click.
  tab().orderBox()->setCurrentIndex(1);
  EXPECT_EQ(listed(), (QStringList{c, b, a}));
  EXPECT_EQ(tab().headerGrid()->recordCountText(), "记录数：3");
  // The footer adds up the payable amounts: 2 × 5, 1 × 8 and 5 + 8, together 31.
  EXPECT_DOUBLE_EQ(tab().headerGrid()->summaryValue("j_yfje").toDouble(), 10 + 8 + 13);

  // Operators bound to warehouses see only their warehouses' documents.
  settings::csCgyh = "1";
  // The restriction is tested with an ordinary role, because the fixture's default is the
  // administrator. Operator A9 is tied to warehouse 200002, which holds b and c; a lies in 200001
  // and disappears.
  state::curRoleSn = "200001";
  state::curOperatorSn = "A9";
  tab().btnSearch2Click();
  EXPECT_EQ(listed(), (QStringList{c, b}));
}

TEST_F(CgjhPending, TheSupplierPanelPutsItsChoiceIntoTheSearch) {
  const QString a = number(savePending("200001", "200001", {{"G1", 5, {{"M", 2}}}}));
  const QString b = number(savePending("200002", "200002", {{"G2", 8, {{"L", 1}}}}));
  // Lower-case start of the short code BFFS, which only the second supplier has.
  tab().partnerBox()->setText("bf");
  tab().partnerTyped();
  PartnerPanel* panel = tab().partnerPanel();
  ASSERT_TRUE(panel->shown());
  ASSERT_EQ(panel->grid()->recordCount(), 1);
  // OK fills in the supplier's name and also runs the search, so the list narrows to b without a
  // further click.
  panel->btnGhsOKClick();
  EXPECT_FALSE(panel->shown());
  EXPECT_EQ(tab().partnerBox()->text(), "北方_服饰");
  EXPECT_EQ(listed(), QStringList{b});

  tab().btnPartnerClick();
  // Opened by the button, the panel ignores the name still standing in the search box and lists
  // every supplier that is not forbidden.
  EXPECT_EQ(panel->grid()->recordCount(), count("select count(*) from qmx_ghsxx where ghs_forbid=0"));
  panel->allTick()->setChecked(true);
  EXPECT_FALSE(panel->shown());
  EXPECT_EQ(tab().partnerBox()->text(), "全部供货商");
  EXPECT_EQ(listed(), (QStringList{a, b}));
}

TEST_F(CgjhPending, ColourSizeViewListsPendingCellsAndRefusesHeaderCommands) {
  const QString a = number(savePending("200001", "200001", {{"G1", 5, {{"M", 6}, {"L", 4}}}}));
  savePending("200002", "200002", {{"G2", 8, {{"L", 2}}}});
  // An audited document's cells are not listed.
  const QString audited = number(savePending("200001", "200001", {{"G2", 8, {{"M", 9}}}}));
  form->checkDj(audited);

  tab().setView(PendingTab::View::Cells);
  EXPECT_TRUE(tab().goodsKeyBox()->isVisibleTo(&tab()));
  grid::GridView* g = tab().cellGrid();
  // The cells are 6, 4 and 2, together 12 pieces worth 30 + 20 + 16 = 66.
  EXPECT_EQ(g->recordCount(), 3);
  EXPECT_DOUBLE_EQ(g->summaryValue("t_sl").toDouble(), 12);
  EXPECT_DOUBLE_EQ(g->summaryValue("zje").toDouble(), 6 * 5 + 4 * 5 + 2 * 8);
  // Short code of G2, typed in lower case; one of the pending cells belongs to it.
  tab().goodsKeyBox()->setText("wt");
  tab().btnSearch2Click();
  EXPECT_EQ(g->recordCount(), 1);
  tab().goodsKeyBox()->clear();
  // The document key also finds the warehouse name, here that of the first document with its two
  // cells.
  tab().docKeyBox()->setText("二号");
  tab().btnSearch2Click();
  ASSERT_EQ(g->recordCount(), 2);
  EXPECT_EQ(g->model()->value(0, "gl_djh").toString(), a);
  EXPECT_EQ(g->model()->value(0, "cm_name").toString(), "L");

  // These commands work on a selected or listed document, which the cell view does not offer.
  const std::vector<std::function<void()>> commands = {[&] { tab().btn_ChaKanClick(); }, [&] { tab().btn_DeleClick(); },
                                                       [&] { tab().btn_CheckClick(); },  [&] { tab().btn_DateClick(); },
                                                       [&] { tab().btnCkHtClick(); },    [&] { tab().btn_PrinClick(); },
                                                       [&] { tab().btn_LxdyClick(); }};
  for (const auto& command : commands) {
    messages->clear();
    // With Yes waiting, a command that wrongly went on to its question would carry it out, and the
    // count of pending documents below would show it.
    messages->answer(msg::Answer::Yes);
    command();
    EXPECT_EQ(messages->last(), "该操作只能在“单据表”进行。");
  }
  EXPECT_EQ(count("select count(*) from qmx_jhd where j_status=0"), 2);
}

TEST_F(CgjhPending, LineCorrectionsKeepTheHeaderInStepAndTheLastLineTakesTheDocument) {
  const qint64 id = savePending("200001", "200001", {{"G1", 5, {{"M", 2}}}, {"G2", 8, {{"L", 1}}}});
  const QString no = number(id);
  tab().btnSearch2Click();
  EXPECT_EQ(tab().linesPartner()->text(), "华南布行");
  EXPECT_EQ(tab().lineGrid()->recordCount(), 2);

  // Each edit recalculates the line and the header: 2 × 100 with 13 percent tax is 226, and the
  // untouched G2 line adds 8 to make 234. The header grid has to show the new total without
  // another search.
  typeLine(0, "jh_dj", "100");
  typeLine(0, "jh_tax", "13");
  EXPECT_DOUBLE_EQ(db().scalar("select jh_zje from qmx_jhsp where g_sn='G1'").toDouble(), 226);
  EXPECT_DOUBLE_EQ(db().scalar("select j_yfje from qmx_jhd where id=?", {id}).toDouble(), 234);
  EXPECT_DOUBLE_EQ(tab().headerGrid()->model()->value(0, "j_yfje").toDouble(), 234);
  messages->clear();
  // Text that is no number is refused with a message and the stored factor stays 1.
  typeLine(0, "jh_dzl", "x1");
  EXPECT_FALSE(messages->last().isEmpty());
  EXPECT_DOUBLE_EQ(db().scalar("select jh_dzl from qmx_jhsp where g_sn='G1'").toDouble(), 1);
  // The cell is edited as typed text, so a factor keeps all its decimals.
  {
    QTableView* v = tab().lineGrid()->view();
    const QModelIndex cell = v->model()->index(0, tab().lineGrid()->model()->columnIndex("jh_dzl"));
    // Qt's standard editor for a double is a spin box with two decimals, which would cut 0.875; a
    // line edit keeps the text. The pointer deletes the editor before its parent viewport goes.
    std::unique_ptr<QWidget> editor(v->itemDelegate()->createEditor(v->viewport(), QStyleOptionViewItem(), cell));
    EXPECT_NE(qobject_cast<QLineEdit*>(editor.get()), nullptr);
  }
  typeLine(0, "jh_dzl", "0.875");
  EXPECT_DOUBLE_EQ(db().scalar("select jh_dzl from qmx_jhsp where g_sn='G1'").toDouble(), 0.875);
  // Back to no discount, so that the deletions below start from plain figures.
  typeLine(0, "jh_dzl", "1");

  // Another operator's document under the same number stays whatever
  // happens to this one.
  db().exec(
      "insert into qmx_jhd (j_sn,j_status,a_name,j_jhrq,ghs_sn,ck_sn) values "
      "(?,0,'王五','2000-01-01','200001','200001')",
      {no});
  db().exec("insert into qmx_jhsp (j_sn,g_sn,jh_sl,jh_zje,a_name) values (?,'G2',1,8,'王五')", {no});
  // A line's cells hang on its tid, which is the line's own id; the cells inserted next copy it.
  db().exec("update qmx_jhsp set tid=id where a_name='王五'");
  db().exec(
      "insert into qmx_jhspmx (gl_djh,g_sn,cm_sn,color_sn,t_sl,a_name,tid) "
      "select j_sn,g_sn,'M','01',1,a_name,id from qmx_jhsp where a_name='王五'");

  tab().btnSearch2Click();
  // Selected by id because the number no longer identifies one document.
  ASSERT_TRUE(tab().selectHeader(id));
  // Two and not three: lines belong to a document through number and operator together.
  EXPECT_EQ(tab().lineGrid()->recordCount(), 2);
  messages->answer(msg::Answer::Yes);
  tab().btnDeleClick();
  EXPECT_EQ(messages->last(), "您确定要删除当前选中的商品吗！");
  EXPECT_EQ(tab().lineGrid()->recordCount(), 1);
  // The first line, worth 226, is gone and the header falls to the 8 of the remaining one.
  EXPECT_DOUBLE_EQ(db().scalar("select j_yfje from qmx_jhd where id=?", {id}).toDouble(), 8);

  // Deleting the last line takes the header with it and logs this under its own text. Every delete
  // is limited to the operator's rows, so the other document of the same number must survive with
  // its cells.
  messages->answer(msg::Answer::Yes);
  tab().btnDeleClick();
  EXPECT_EQ(count("select count(*) from qmx_jhd where id=?", {id}), 0);
  EXPECT_EQ(count("select count(*) from qmx_jhsp where a_name='张三'"), 0);
  EXPECT_EQ(count("select count(*) from qmx_jhspmx where a_name='张三'"), 0);
  EXPECT_EQ(count("select count(*) from qmx_log where log_note=?", {"因删除单据的所有商品而删除采购进货单：" + no}), 1);
  EXPECT_EQ(count("select count(*) from qmx_jhd where a_name='王五'"), 1);
  EXPECT_EQ(count("select count(*) from qmx_jhspmx where a_name='王五'"), 1);
  // The remaining header is selected with its lines.
  EXPECT_EQ(listed(), QStringList{no});
  EXPECT_EQ(tab().lineGrid()->recordCount(), 1);
  EXPECT_TRUE(tab().deleteLineButton()->isEnabled());
}

TEST_F(CgjhPending, TheLineEditorAndThePickerChangeTheSelectedPendingDocument) {
  const qint64 id = savePending("200001", "200001", {{"G1", 5, {{"M", 2}}}});
  tab().btnSearch2Click();
  const qint64 line = tab().selectedLineId();
  ASSERT_NE(line, 0);
  // Set to a known value so that the test can see it replaced while a dialog is open and restored
  // afterwards.
  state::docFormTag = "cgjh";
  windowing::setModalRunner([&](QWidget& d) {
    auto* editor = dynamic_cast<TF_Cgjh_Sele*>(&d);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(state::docFormTag, "cgjhsh");
    EXPECT_EQ(state::editMode, "cgjh_modish");
    EXPECT_EQ(editor->gsn->text(), "G1");
    MatrixModel* m = editor->inputModel();
    // Row 1, column 2 is the first colour in the second size. The existing 2 in size M are left
    // alone, so the line grows from 2 to 5.
    m->setData(m->index(1, 2), "3", Qt::EditRole);  // 红 L
    editor->tgpjjj->setText("10");
    // QLineEdit sends textEdited only for input by the user and not for setText(), so the signal
    // is sent by hand to make the editor take the new price.
    emit editor->tgpjjj->textEdited("10");
    editor->btnOKClick();
  });
  tab().btnTab2ModiClick();
  EXPECT_EQ(state::docFormTag, "cgjh");
  EXPECT_TRUE(state::editMode.isEmpty());
  // 2 + 3 pieces at the new price of 10 make 50, in the line and in the header alike.
  EXPECT_DOUBLE_EQ(db().scalar("select jh_sl from qmx_jhsp where id=?", {line}).toDouble(), 5);
  EXPECT_DOUBLE_EQ(db().scalar("select jh_zje from qmx_jhsp where id=?", {line}).toDouble(), 50);
  EXPECT_EQ(count("select count(*) from qmx_jhspmx where tid=?", {line}), 2);
  EXPECT_DOUBLE_EQ(db().scalar("select j_yfje from qmx_jhd where id=?", {id}).toDouble(), 50);
  // The reload after the edit must return to the same line, or the next command would hit another
  // one.
  EXPECT_EQ(tab().selectedLineId(), line);

  windowing::setModalRunner([&](QWidget& d) {
    auto* picker = dynamic_cast<TF_Cgjh_Add*>(&d);
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(state::docFormTag, "cgjhsh");
    // Puts a line straight into the scratch list instead of picking it; OK then moves it into the
    // selected document.
    posting::LineInput in;
    in.goodsSn = "G2";
    posting::LineAmounts a;
    a.price = a.taxedPrice = 8;
    in.amounts = posting::withQuantity(a, 1, posting::LineDecimals::current());
    in.cells = {{"01", "M", 1}};
    posting::DocumentStore::forPrefix(db(), "CJ").addScratch(in);
    picker->btnOKClick();
  });
  tab().btnAddClick();
  EXPECT_EQ(tab().lineGrid()->recordCount(), 2);
  // 50 from the edited line plus 8 for the new one. The count below shows that the line joined the
  // existing header and did not open a second.
  EXPECT_DOUBLE_EQ(db().scalar("select j_yfje from qmx_jhd where id=?", {id}).toDouble(), 58);
  EXPECT_EQ(count("select count(*) from qmx_jhd where j_status=0"), 1);
}

TEST_F(CgjhPending, RightsGateTheCommands) {
  const qint64 id = savePending("200001", "200001", {{"G1", 5, {{"M", 2}}}});
  struct Case {
    const char* cggl;  // positions 6 audit, 13 add lines, 14 delete
    bool audit, add, remove;
  };
  // Each string takes away what the other allows: the first lacks positions 13 and 14, the second
  // position 6.
  const Case cases[] = {
      {"111111111111001", true, false, false},
      {"111110111111111", false, true, true},
  };
  bool dialogShown = false;
  // Only notes that the dialog appeared and never confirms it, so the document is still pending
  // for the second case.
  windowing::setModalRunner([&](QWidget&) { dialogShown = true; });
  for (const Case& c : cases) {
    db().exec("delete from qmx_role where r_sn='200001'");
    db().exec("insert into qmx_role (r_sn,r_name,cggl) values ('200001','采购员',?)", {c.cggl});
    state::curRoleSn = "200001";
    dialogShown = false;
    // The new role is in the database by now; the buttons and the menu are read after this search,
    // which brings them in line with it.
    tab().btnSearch2Click();
    SCOPED_TRACE(c.cggl);
    EXPECT_EQ(tab().addLineButton()->isEnabled(), c.add);
    EXPECT_EQ(tab().deleteLineButton()->isEnabled(), c.remove);
    EXPECT_EQ(tab().headerMenu()->actions()[0]->isEnabled(), c.audit);
    tab().btnRChkClick();
    EXPECT_EQ(dialogShown, c.audit);
    if (!c.remove) {
      messages->clear();
      messages->answer(msg::Answer::Yes);
      tab().btn_DeleClick();
      tab().btnDeleClick();
      // No entry at all means that the command stopped before asking, not that its question was
      // answered.
      EXPECT_TRUE(messages->entries().isEmpty());
      EXPECT_EQ(count("select count(*) from qmx_jhd where id=?", {id}), 1);
    }
    if (!c.audit) {
      messages->answer(msg::Answer::Yes);
      // The command for all listed documents needs the audit right as well, so the prepared Yes
      // must have no effect.
      tab().btn_CheckClick();
      EXPECT_EQ(count("select count(*) from qmx_jhd where j_status=1"), 0);
    }
  }
}

// Two operators have a pending document under one number. The one audited first keeps it, and the
// other is moved to a new number together with its lines, so that ledger entries under the old
// number belong to a single document.
TEST_F(CgjhPending, TheAuditedHeaderKeepsItsNumberWhenAnotherOperatorSharesIt) {
  const qint64 mine = savePending("200001", "200001", {{"G1", 5, {{"M", 2}}}});
  const QString no = number(mine);
  db().exec(
      "insert into qmx_jhd (j_sn,j_status,a_name,j_jhrq,ghs_sn,ck_sn,u_sn,j_yfje,j_sfje,j_jsfs,j_kmmc) "
      "values (?,0,'王五',?,'200001','200001','200001',8,8,1,'现金')",
      {no, db().scalar("select j_jhrq from qmx_jhd where id=?", {mine})});
  // Read straight after the insert, when the newest header is the other operator's.
  const qint64 theirs = db().scalar("select max(id) from qmx_jhd").toLongLong();
  db().exec(
      "insert into qmx_jhsp (j_sn,g_sn,jh_dj,jh_sl,jh_dzl,jh_tax,jh_taxdj,jh_je,jh_taxje,jh_zje,jh_rksl,a_name) "
      "values (?,'G2',8,1,1,0,8,8,0,8,1,'王五')",
      {no});
  db().exec("update qmx_jhsp set tid=id where a_name='王五'");
  db().exec(
      "insert into qmx_jhspmx (gl_djh,g_sn,cm_sn,color_sn,t_sl,a_name,tid) "
      "select j_sn,g_sn,'L','01',1,a_name,id from qmx_jhsp where a_name='王五'");
  tab().btnSearch2Click();
  // The later of the two is audited on purpose, so that keeping the number can't be explained by
  // age.
  ASSERT_TRUE(tab().selectHeader(theirs));
  EXPECT_EQ(tab().lineGrid()->recordCount(), 1);
  windowing::setModalRunner([](QWidget& d) { static_cast<TF_Cgjh_Check&>(d).btnOKClick(); });
  tab().btnRChkClick();
  EXPECT_EQ(db().scalar("select j_sn from qmx_jhd where id=?", {theirs}).toString(), no);
  EXPECT_EQ(db().scalar("select j_status from qmx_jhd where id=?", {theirs}).toInt(), 1);
  const QString moved = number(mine);
  EXPECT_NE(moved, no);
  EXPECT_EQ(db().scalar("select j_status from qmx_jhd where id=?", {mine}).toInt(), 0);
  // Header and lines must move together, because lines are found by number and operator.
  EXPECT_EQ(count("select count(*) from qmx_jhsp where j_sn=? and a_name='张三'", {moved}), 1);
  EXPECT_EQ(count("select count(*) from qmx_goodslist where gl_djh=?", {no}), 1);
  // The list shows the moved document under its new number without a new search.
  EXPECT_EQ(listed(), QStringList{moved});
  testsupport::expectLedgersAgree(db());
}

TEST_F(CgjhPending, AuditAllAuditsEveryListedDocumentAfterOneQuestion) {
  const QString first = number(savePending("200001", "200001", {{"G1", 5, {{"M", 6}, {"L", 4}}}}));
  savePending("200002", "200001", {{"G2", 8, {{"L", 2}}}});
  savePending("200001", "200002", {{"G1", 5, {{"M", 1}}}});
  tab().btnSearch2Click();
  ASSERT_EQ(tab().headerGrid()->recordCount(), 3);
  messages->clear();
  // No must leave every document pending, which is checked before the same command is given with
  // Yes.
  messages->answer(msg::Answer::No);
  tab().btn_CheckClick();
  EXPECT_EQ(count("select count(*) from qmx_jhd where j_status=1"), 0);

  messages->clear();
  messages->answer(msg::Answer::Yes);
  tab().btn_CheckClick();
  // One question covers all three documents; the answer is not asked for again for each.
  EXPECT_EQ(messages->entries().size(), 1u);
  EXPECT_EQ(messages->last(),
            "您的操作将审核当前列表中所有未审核的单据，确认吗？\r\n\r\n（如需审核某个单据，请按右键！）");
  EXPECT_EQ(count("select count(*) from qmx_jhd where j_status=1 and j_checker='张三'"), 3);
  EXPECT_EQ(tab().headerGrid()->recordCount(), 0);
  EXPECT_EQ(tab().lineGrid()->recordCount(), 0);
  EXPECT_FALSE(tab().addLineButton()->isEnabled());

  // The goods ledger has one row for the product with 6 + 4 = 10 pieces worth 50, while the detail
  // table keeps a row for each size.
  const db::ResultSet gl = db().query("select gl_sl, gl_dj, gl_zje from qmx_goodslist where gl_djh=?", {first});
  ASSERT_EQ(gl.size(), 1);
  EXPECT_DOUBLE_EQ(gl.number(0, "gl_sl"), 10);
  EXPECT_DOUBLE_EQ(gl.number(0, "gl_zje"), 50);
  EXPECT_EQ(count("select count(*) from qmx_goodslistmx where gl_djh=?", {first}), 2);
  // The third document also brings in G1 in size M, but to the other warehouse, so 6 stands here
  // and not 7.
  EXPECT_DOUBLE_EQ(db().scalar("select t_sl from qmx_tkc where g_sn='G1' and cm_sn='M' and ck_sn='200001'").toDouble(),
                   6);
  // Money paid out is booked as a negative amount.
  EXPECT_DOUBLE_EQ(db().scalar("select xj_je from qmx_xjyh where gl_djh=?", {first}).toDouble(), -50);
  EXPECT_EQ(count("select count(*) from qmx_log where log_note=?", {"审核采购进货单" + first + "，共1种商品"}), 1);
  testsupport::expectLedgersAgree(db());
}

TEST_F(CgjhPending, AuditAllWritesOffWhatADocumentSettledByThePaidAmountWasNotPaid) {
  // 10 pieces at 50 make 500 payable, of which 450 is paid under settlement 0, so 50 has to be
  // written off.
  const qint64 id = savePending("200001", "200001", {{"G1", 50, {{"M", 6}, {"L", 4}}}}, 0, 450);
  tab().btnSearch2Click();
  messages->answer(msg::Answer::Yes);
  tab().btn_CheckClick();
  const db::ResultSet h = db().query("select j_status, j_yfje, j_sfje, j_yhje from qmx_jhd where id=?", {id});
  ASSERT_EQ(h.size(), 1);
  EXPECT_EQ(h.text(0, "j_status"), "1");
  EXPECT_DOUBLE_EQ(h.number(0, "j_yfje"), 500);
  EXPECT_DOUBLE_EQ(h.number(0, "j_sfje"), 450);
  EXPECT_DOUBLE_EQ(h.number(0, "j_yhje"), 50);
  // The gap is booked as a line with the reserved goods number and the amount -50. The lines then
  // add up to the 450 paid, and nothing stays owed to the supplier.
  EXPECT_DOUBLE_EQ(db().scalar("select jh_zje from qmx_jhsp where g_sn='00000000'").toDouble(), -50);
  EXPECT_DOUBLE_EQ(db().scalar("select ghs_lwje from qmx_ghsxx where ghs_sn='200001'").toDouble(), 0);
  testsupport::expectLedgersAgree(db());
}

TEST_F(CgjhPending, ADocumentWhoseLinesAnotherOperatorDeletedIsNotAudited) {
  const qint64 id = savePending("200001", "200001", {{"G1", 5, {{"M", 2}}}});
  tab().btnSearch2Click();
  // Deleted behind the tab's back and without a new search, so the tab still offers the document
  // as it was.
  db().exec("delete from qmx_jhspmx");
  db().exec("delete from qmx_jhsp");
  bool shown = false;
  windowing::setModalRunner([&](QWidget& d) {
    shown = true;
    static_cast<TF_Cgjh_Check&>(d).btnOKClick();
  });
  // Both ways to an audit are tried, the dialog for one document and the command for the whole
  // list. Neither may change the status or write to the goods or cash ledger.
  tab().btnRChkClick();
  EXPECT_TRUE(shown);
  messages->answer(msg::Answer::Yes);
  tab().btn_CheckClick();
  EXPECT_EQ(count("select count(*) from qmx_jhd where id=? and j_status=0", {id}), 1);
  EXPECT_EQ(count("select count(*) from qmx_goodslist"), 0);
  EXPECT_EQ(count("select count(*) from qmx_xjyh where gl_djh is not null and gl_djh<>''"), 0);
}

TEST_F(CgjhPending, TheAuditDialogSettlesAsTheOperatorLeavesIt) {
  settings::canSeeCost = true;
  struct Case {
    int settle;
    const char* gapMode;
    double payable, paid, discount, linesTotal, supplierOwes;
  };
  // All three start at 500 payable with 450 paid. A discount line leaves payable at 500 and adds
  // -50 to the lines; spreading lowers the payable amount itself to 450; settlement 1 changes
  // neither and leaves 50 owed.
  const Case cases[] = {
      {0, "1", 500, 450, 50, 450, 0},  // the gap as a discount line
      {0, "0", 450, 450, 0, 450, 0},   // the gap spread over the lines
      {1, "1", 500, 450, 0, 500, 50},  // the rest stays owed
  };
  // Longer than the 100 characters that are stored, to show that the note is cut and the audit not
  // refused.
  const QString longNote = QString(150, QChar(0x5907));
  for (const Case& c : cases) {
    db().exec("delete from qmx_ysyfk");
    // Set before the document is saved, so saving and auditing work under the same mode.
    settings::csXsjgts = c.gapMode;
    const qint64 id = savePending("200001", "200001", {{"G1", 50, {{"M", 6}, {"L", 4}}}});
    tab().btnSearch2Click();
    ASSERT_TRUE(tab().selectHeader(id));
    // Runs while btnRChkClick() is waiting for the dialog. It checks what is shown for the
    // document before it changes the settlement and confirms.
    windowing::setModalRunner([&](QWidget& d) {
      auto& check = static_cast<TF_Cgjh_Check&>(d);
      EXPECT_EQ(check.windowTitle(), "单据审核确认");
      EXPECT_EQ(check.lsn->text(), number(id));
      EXPECT_EQ(check.lyfje->text(), "500元");
      EXPECT_EQ(check.lghs->text(), "华南布行");
      check.tsfje->setText(QString::number(c.paid));
      check.cbJsfs->setCurrentIndex(c.settle);
      check.tnote->setText(longNote);
      check.btnOKClick();
    });
    tab().btnRChkClick();
    SCOPED_TRACE(c.settle);
    SCOPED_TRACE(c.gapMode);
    const db::ResultSet h = db().query("select * from qmx_jhd where id=?", {id});
    ASSERT_EQ(h.size(), 1);
    EXPECT_EQ(h.text(0, "j_status"), "1");
    EXPECT_EQ(h.text(0, "j_checker"), "张三");
    EXPECT_DOUBLE_EQ(h.number(0, "j_yfje"), c.payable);
    EXPECT_DOUBLE_EQ(h.number(0, "j_sfje"), c.paid);
    EXPECT_DOUBLE_EQ(h.number(0, "j_yhje"), c.discount);
    EXPECT_EQ(h.text(0, "j_jsfs"), QString::number(c.settle));
    EXPECT_EQ(h.text(0, "j_note"), longNote.left(100));
    // Adds up every line under the number, including the discount line where there is one: 500 -
    // 50 in the first case.
    EXPECT_DOUBLE_EQ(db().scalar("select sum(jh_zje) from qmx_jhsp where j_sn=?", {number(id)}).toDouble(),
                     c.linesTotal);
    EXPECT_DOUBLE_EQ(db().scalar("select ghs_lwje from qmx_ghsxx where ghs_sn='200001'").toDouble(), c.supplierOwes);
    // The audited document leaves the pending list without a new search.
    EXPECT_EQ(tab().headerGrid()->recordCount(), 0);
    testsupport::expectLedgersAgree(db());
  }
}

// The dialog's audit of a receipt settled by the paid amount with the gap
// spread over its lines, run under `crashes`: whole or absent every time.
void auditUnderCrashes(db::Database& db, qint64 id,
                       const std::function<void(const crash::Operation&, const crash::Invariant&)>& crashes) {
  CgjhCheckValues v;
  v.paid = 450;
  v.settle = 0;
  v.account = "现金";
  v.note = "审核";
  // Taken once and shared by all runs, so that they differ from each other only in where they are
  // interrupted.
  const posting::PostingContext ctx = posting::PostingContext::current();
  const crash::Operation op = [&](db::Database& d) { auditCheckedReceipt(d, id, v, ctx); };
  // The log line carries its time: the log is checked by its count.
  QStringList tables = db.tables();
  // A time would differ between two otherwise equal runs and make their snapshots unequal.
  tables.removeAll("qmx_log");
  const int logs = db.scalar("select count(*) from qmx_log").toInt();
  const crash::Snapshot before = crash::snapshot(db, tables);
  const crash::Snapshot after = crash::outcomeOf(db, op, tables);
  // If the audit changed nothing, before and after would be the same state and the comparison in
  // each run would prove nothing.
  ASSERT_NE(before, after);
  crashes(op, [&](db::Database& d, const crash::Run& run) {
    const crash::Snapshot now = crash::snapshot(d, tables);
    crash::expectWholeOrAbsent(now, before, after, run);
    // The log has to agree with the rest: one more entry if the audit went through, none if the
    // tables are as before.
    EXPECT_EQ(d.scalar("select count(*) from qmx_log").toInt(), logs + (now == before ? 0 : 1)) << run.number;
    testsupport::expectLedgersAgree(d);
  });
}

TEST_F(CgjhPending, TheAuditDialogsAuditIsWholeOrAbsentWhicheverStatementFails) {
  // Spreading the gap changes existing lines as well as adding ledger rows, so an interruption has
  // more places to leave a half-finished state.
  settings::csXsjgts = "0";
  // 6 × 50 + 4 × 40 = 460 against 450 paid leaves a gap of 10 to spread over two lines.
  const qint64 id = savePending("200001", "200001", {{"G1", 50, {{"M", 6}}}, {"G2", 40, {{"L", 4}}}});
  auditUnderCrashes(db(), id, [&](const crash::Operation& op, const crash::Invariant& check) {
    // Breaks the audit at one statement after another and calls the check after each run.
    crash::failEachStatement(db(), op, check);
  });
  // The run that no failure reached audited it.
  EXPECT_EQ(count("select count(*) from qmx_jhd where j_status=1"), 1);
}

TEST_F(CgjhPending, TheAuditDialogsAuditIsWholeOrAbsentWhereverKilled) {
  settings::csXsjgts = "0";
  const qint64 id = savePending("200001", "200001", {{"G1", 50, {{"M", 6}}}, {"G2", 40, {{"L", 4}}}});
  auditUnderCrashes(db(), id, [&](const crash::Operation& op, const crash::Invariant& check) {
    // Stops the audit at random moments instead of at a chosen statement, which also covers the
    // time between statements.
    crash::killAtRandom(db(), op, check, 30);
  });
}

TEST_F(CgjhPending, TheContractIsShownAndGoesWithItsDocument) {
  const qint64 id = savePending("200001", "200001", {{"G1", 5, {{"M", 2}}}});
  const QString no = number(id);
  // The contract and the receipt refer to each other: the contract holds the document number, and
  // the header gets the contract number just below.
  db().exec(
      "insert into qmx_htgl (ht_sn,ghs_sn,gl_djh,ht_path,ht_fujian,ht_fjname) values "
      "('900001','200001',?,'远程FTP服务器','x.pdf','合同.pdf')",
      {no});
  db().exec("update qmx_jhd set ht_sn='900001' where id=?", {id});
  tab().btnSearch2Click();
  // The button follows the setting only when the settings are applied again, so this is called
  // before each look at it.
  tab().applySettings();
  EXPECT_FALSE(tab().contractButton()->isVisibleTo(&tab()));
  settings::csHt = "1";
  tab().applySettings();
  ASSERT_TRUE(tab().contractButton()->isVisibleTo(&tab()));
  QString shown;
  // The contract number is handed to the dialog through this global, so it is read while the
  // dialog is open.
  windowing::setModalRunner([&](QWidget&) { shown = state::detailTable; });
  tab().btnCkHtClick();
  EXPECT_EQ(shown, "900001");

  messages->answer(msg::Answer::Yes);
  // Deleting the receipt must take the contract record along, as it would otherwise point to a
  // number that is gone.
  tab().btn_DeleClick();
  EXPECT_EQ(count("select count(*) from qmx_jhd"), 0);
  EXPECT_EQ(count("select count(*) from qmx_htgl"), 0);
  EXPECT_EQ(count("select count(*) from qmx_log where log_note=?", {"删除采购进货单：" + no}), 1);
}

TEST_F(CgjhPending, ExportWritesTheGridOfTheView) {
  savePending("200001", "200001", {{"G1", 5, {{"M", 6}, {"L", 4}}}});
  QTemporaryDir dir;
  tab().btnSearch2Click();
  // The chosen name ends in .xls, but the file is written as .xlsx and read back under that name.
  tab().askExportPath = [&] { return dir.filePath("待审核.xls"); };
  tab().btn_ExportClick();
  sheet::Table t = sheet::readSheet(dir.filePath("待审核.xlsx"));
  EXPECT_EQ(t.columns.value(0), "单据号");
  EXPECT_EQ(t.columns.value(7), "优惠金额");
  tab().setView(PendingTab::View::Cells);
  // A name without an extension gets .xlsx as well.
  tab().askExportPath = [&] { return dir.filePath("颜色尺码"); };
  tab().btn_ExportClick();
  t = sheet::readSheet(dir.filePath("颜色尺码.xlsx"));
  // The headings show that the export follows the current view: colour is a column of the cell
  // list, and not a heading of the document list.
  EXPECT_EQ(t.columns.value(6), "颜色");
  // At least the two cells saved above, sizes M and L.
  EXPECT_GE(t.rows.size(), 2u);
}

}  // namespace
