/*
 * Drives the warehouse list, its add, change and search dialogs and the rules beneath them, then
 * checks the database rows they leave. A list button opens a dialog, which is handed to the lambda
 * stored in scripts under its class name, so a script is registered before the button is clicked.
 * Questions and refusals end up in messages, where a test reads the last text or puts an answer in
 * place beforehand. Some tests activate a dialog directly or call the warehouses functions, where
 * the list adds nothing to the check.
 */
#include <QCheckBox>
#include <QDate>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "core/datamodule/datamodule.h"
#include "masterdata/places/ckgl.h"
#include "masterdata/places/ckgl_add.h"
#include "masterdata/places/ckgl_modi.h"
#include "masterdata/places/ckgl_search.h"
#include "masterdata/places/rules/warehouses.h"
#include "platform/ui/forms.h"
#include "shell/main/mainform.h"
#include "tests/masterdata_places/placesfixture.h"
#include "tests/report/pdftools.h"

namespace {

// Adds two warehouses to the built-in 100001, which holds both the default and the pos flag at the
// start. Tests count on three rows and on 100004 being the next free code.
class CkglTest : public PlacesTest {
 protected:
  void SetUp() override {
    PlacesTest::SetUp();
    const char* ins =
        "insert into qmx_ckxx (ck_sn,ck_name,ck_jm,ck_fzr,ck_aname,ck_asn,ck_tele,ck_address,ck_default,ck_pos) "
        "values (?,?,?,?,?,?,?,?,?,?)";
    // ck_aname and ck_asn are parallel lists with a comma after each entry, the last included. The
    // codes match the operators of PlacesTest, where li is 100003 and zhang is 100002.
    db().exec(ins, {"100002", "东区库", "DQK", "王", "li,", "100003,", "555", "东街", 0, 0});
    db().exec(ins, {"100003", "西区库", "XQK", "赵", "admin,zhang,", "100001,100002,", "777", "西街", 0, 0});
  }
  // Collects names in display order, so a comparison checks the sorting as well as the filter.
  QStringList names(lists::ListScreen& l) {
    QStringList out;
    for (int r : l.shownRows()) out << l.dataset().text(r, "ck_name");
    return out;
  }
  // Fills the add or change dialog and saves it through its button.
  static void fill(TF_Ckgl_Add& d, const QString& name, const QList<int>& ticks, bool isDefault, bool isPos) {
    d.edtName->setText(name);
    // The ticks are positions under the one root node. Ticks are added and none removed, so the
    // tree has to be filled and in a known state before this runs.
    for (int i : ticks) d.tree->setChecked(0, i, true);
    d.chkDefault->setChecked(isDefault);
    d.chkPos->setChecked(isPos);
  }
  // Joins the codes of the warehouses that have the flag set. Comparing with a single code
  // therefore also proves that no second warehouse kept it.
  QString flagsHolders(const char* column) {
    QStringList out;
    // A column name cannot be bound as a parameter, so it is spliced into the text; pass literals
    // of this table's columns.
    const db::ResultSet r = db().query(QStringLiteral("select ck_sn from qmx_ckxx where %1=1 order by id").arg(column));
    for (int i = 0; i < r.size(); ++i) out << r.text(i, "ck_sn");
    return out.join(',');
  }
};

}  // namespace

TEST_F(CkglTest, NewWarehouseTakesTheTickedOperatorsInTreeOrderBothFlagsAndItsZeroMonthRow) {
  TF_Ckgl& list = forms::get<TF_Ckgl>();
  list.FormActivate();
  bool saved = false;
  // The lambda captures by reference and runs inside btnAddClick, while list and saved are still
  // alive.
  scripts["TF_Ckgl_Add"] = [&](QWidget& w) {
    auto& d = static_cast<TF_Ckgl_Add&>(w);
    ASSERT_EQ(d.tree->topLevelItemCount(), 1);
    EXPECT_EQ(d.tree->topLevelItem(0)->text(0), "选择操作员");
    QStringList shown;
    for (int i = 0; i < d.tree->topLevelItem(0)->childCount(); ++i) shown << d.tree->topLevelItem(0)->child(i)->text(0);
    EXPECT_EQ(shown, QStringList({"admin", "li", "zhang"}));  // by role code
    // The padded name must be stored trimmed. Position 2 is ticked before 0, yet the row must read
    // admin, zhang, because the tree order decides and not the order of ticking.
    fill(d, "  南区库 ", {2, 0}, true, true);
    d.edtFzr->setText("孙");
    saved = d.btnOKClick();
  };
  list.btnAddClick();
  // A failed ASSERT inside the script leaves just the lambda, and a script that is not run fails
  // nothing. This flag catches both cases.
  ASSERT_TRUE(saved);
  EXPECT_TRUE(messages->texts().isEmpty());
  const db::ResultSet r = db().query("select * from qmx_ckxx where ck_name=?", {"南区库"});
  ASSERT_EQ(r.size(), 1);
  // The highest code before the save was 100003, so the new one is 100004.
  EXPECT_EQ(r.text(0, "ck_sn"), "100004");
  EXPECT_EQ(r.text(0, "ck_aname"), "admin,zhang,");
  EXPECT_EQ(r.text(0, "ck_asn"), "100001,100002,");
  EXPECT_EQ(r.text(0, "ck_jm"), "NQK");
  EXPECT_EQ(r.text(0, "ck_fzr"), "孙");
  // Both flags were on 100001 before; saving with the boxes ticked has to take them away there.
  EXPECT_EQ(flagsHolders("ck_default"), "100004");
  EXPECT_EQ(flagsHolders("ck_pos"), "100004");
  // Its zero month row and its placeholder stock row.
  const QString month = QDate::currentDate().toString("yyyy-MM");
  const db::ResultSet m = db().query("select * from qmx_kcjs where ck_sn='100004'");
  ASSERT_EQ(m.size(), 1);
  EXPECT_EQ(m.text(0, "js_rq"), month);
  for (const char* c : {"js_sl", "js_zje", "js_xssl", "js_xsje", "js_cgsl", "js_cgje", "js_xslr", "js_xscb"})
    EXPECT_EQ(m.number(0, c), 0) << c;
  EXPECT_EQ(count("select count(*) from qmx_kcsp where ck_sn='100004' and g_sn='00000000' and kc_sl=0"), 1);
  // The list shows it.
  EXPECT_TRUE(names(list).contains("南区库"));
}

// Both flags are ticked in the refused saves, so a save that cleared the old holders before
// checking its input would show up here.
TEST_F(CkglTest, RefusedSavesWriteNothingAndKeepTheOtherFlags) {
  struct Case {
    const char* name;
    QList<int> ticks;
    const char* message;
  };
  // One case lacks just the name and the other just the operators, so each message can be tied to
  // its own check.
  const Case cases[] = {{"   ", {0}, "仓库名称必须填写！"}, {"新库", {}, "必须选择操作员！"}};
  for (const Case& c : cases) {
    messages->clear();
    TF_Ckgl_Add& d = forms::get<TF_Ckgl_Add>();
    // Activation must drop the tick left by the first case. Otherwise the second, which ticks
    // nothing, would find an operator and be saved.
    d.FormActivate();
    fill(d, c.name, c.ticks, true, true);
    EXPECT_FALSE(d.btnOKClick());
    EXPECT_EQ(messages->last(), c.message);
    EXPECT_EQ(d.edtName->text(), c.name);  // the input stays
    EXPECT_EQ(count("select count(*) from qmx_ckxx"), 3);
    EXPECT_EQ(flagsHolders("ck_default"), "100001");
    EXPECT_EQ(flagsHolders("ck_pos"), "100001");
  }
  // The change dialog refuses the same way.
  messages->clear();
  TF_Ckgl_Modi& m = forms::get<TF_Ckgl_Modi>();
  // The code of the row to edit is set before activation, so that the dialog opens on that
  // warehouse.
  m.editSn = "100002";
  m.FormActivate();
  m.tree->setAllChecked(false);
  m.chkDefault->setChecked(true);
  EXPECT_FALSE(m.btnOKClick());
  EXPECT_EQ(messages->last(), "必须选择操作员！");
  EXPECT_EQ(flagsHolders("ck_default"), "100001");
}

// The ledger is renamed by warehouse code, the cash journal by the old name, since its rows here
// carry no code. The seeded rows include one of each kind that must stay as it is.
TEST_F(CkglTest, ChangeTicksTheStoredOperatorsMovesTheFlagsAndRenamesInTheLedgerAndCashJournal) {
  // Ledger rows of this warehouse, of another one of the same name, and
  // cash journal rows under the name.
  const char* gl = "insert into qmx_goodslist (g_sn,ck_sn,ck_name) values (?,?,?)";
  db().exec(gl, {"G1", "100003", "西区库"});
  db().exec(gl, {"G2", "100003", "西区库"});
  db().exec(gl, {"G3", "100009", "西区库"});
  db().exec("insert into qmx_xjyh (xj_rq,ck_name) values ('2026-01-01','西区库')");
  db().exec("insert into qmx_xjyh (xj_rq,ck_name) values ('2026-01-02','主仓库')");
  TF_Ckgl& list = forms::get<TF_Ckgl>();
  list.FormActivate();
  // The change button works on the focused row, so the focus has to be on 100003 first.
  ASSERT_TRUE(list.focusRow("ck_sn", "100003"));
  scripts["TF_Ckgl_Modi"] = [&](QWidget& w) {
    auto& d = static_cast<TF_Ckgl_Modi&>(w);
    EXPECT_EQ(d.tree->topLevelItem(0)->text(0), "选择负责人");
    EXPECT_EQ(d.edtName->text(), "西区库");
    EXPECT_EQ(d.tree->states(0), "101");  // admin and zhang of "admin,zhang,"
    // Taking li in and zhang out turns 101 into 110, which is stored as admin, li with the codes
    // 100001 and 100003.
    d.tree->setChecked(0, 1, true);
    d.tree->setChecked(0, 2, false);
    d.edtName->setText(" 西区总库 ");
    d.chkPos->setChecked(true);
    EXPECT_TRUE(d.btnOKClick());
  };
  list.btnModiClick();
  EXPECT_TRUE(messages->texts().isEmpty());
  const db::ResultSet r = db().query("select * from qmx_ckxx where ck_sn='100003'");
  EXPECT_EQ(r.text(0, "ck_name"), "西区总库");
  EXPECT_EQ(r.text(0, "ck_jm"), "XQZK");
  EXPECT_EQ(r.text(0, "ck_aname"), "admin,li,");
  EXPECT_EQ(r.text(0, "ck_asn"), "100001,100003,");
  EXPECT_EQ(flagsHolders("ck_pos"), "100003");
  EXPECT_EQ(flagsHolders("ck_default"), "100001");  // box not ticked: left alone
  // G1 and G2 follow the rename. G3 has the same old name but the code 100009, so it keeps it.
  EXPECT_EQ(count("select count(*) from qmx_goodslist where ck_name='西区总库' and ck_sn='100003'"), 2);
  EXPECT_EQ(text("select ck_name from qmx_goodslist where g_sn='G3'"), "西区库");
  EXPECT_EQ(text("select ck_name from qmx_xjyh where xj_rq='2026-01-01'"), "西区总库");
  EXPECT_EQ(text("select ck_name from qmx_xjyh where xj_rq='2026-01-02'"), "主仓库");
  EXPECT_TRUE(names(list).contains("西区总库"));
  // Saved under its own name: the ledger is not touched.
  db().exec(gl, {"G4", "100003", "旧名"});
  // G4 has the right code but a differing name. It would be overwritten if the ledger were updated
  // on a save that does not change the name, and so it shows whether that update ran.
  warehouses::WarehouseInput same;
  same.name = "西区总库";
  same.operators = {"admin"};
  warehouses::modifyWarehouse(db(), "100003", same);
  EXPECT_EQ(text("select ck_name from qmx_goodslist where g_sn='G4'"), "旧名");
  EXPECT_EQ(text("select ck_aname from qmx_ckxx where ck_sn='100003'"), "admin,");
}

// ticksFor returns one flag for each tree node. The order of the stored names does not matter, a
// name without a node is passed over, and of two nodes with the same name one stored entry ticks
// the first.
TEST_F(CkglTest, StoredNamesTickEachTreeNodeAtMostOnce) {
  const QStringList tree{"admin", "li", "zhang"};
  EXPECT_EQ(warehouses::ticksFor("admin,zhang,", tree), std::vector<bool>({true, false, true}));
  EXPECT_EQ(warehouses::ticksFor("zhang,admin,", tree), std::vector<bool>({true, false, true}));
  EXPECT_EQ(warehouses::ticksFor("gone,li,", tree), std::vector<bool>({false, true, false}));
  EXPECT_EQ(warehouses::ticksFor("", tree), std::vector<bool>({false, false, false}));
  EXPECT_EQ(warehouses::ticksFor("li,", {"li", "li"}), std::vector<bool>({true, false}));
}

TEST_F(CkglTest, DeleteChecksTheLedgerBeforeTheBuiltInWarehouseAndKeepsTheMonthRows) {
  TF_Ckgl& list = forms::get<TF_Ckgl>();
  list.FormActivate();
  // With this row both reasons for refusing apply to 100001, so the message shows which check
  // comes first.
  db().exec("insert into qmx_goodslist (g_sn,ck_sn,ck_name) values ('G1','100001','主仓库')");
  db().exec("insert into qmx_kcjs (js_rq,ck_sn,js_sl) values ('2026-01','100002',0)");
  const auto del = [&](const QString& sn) {
    // Clearing first makes sure that the last message read afterwards comes from this attempt.
    messages->clear();
    ASSERT_TRUE(list.focusRow("ck_sn", sn));
    list.button("删除")->click();
  };
  del("100001");
  EXPECT_EQ(messages->last(), "该仓库中有商品，或已发生过业务，不能删除！");
  // With the ledger empty the first check passes and the one for the built-in warehouse is
  // reached.
  db().exec("delete from qmx_goodslist");
  del("100001");
  EXPECT_EQ(messages->last(), "该仓库为系统内置仓库，不能删除！");
  EXPECT_EQ(count("select count(*) from qmx_ckxx where ck_sn='100001'"), 1);
  del("100002");  // answered No
  EXPECT_EQ(messages->last(), "您确定要删除该仓库信息吗！");
  EXPECT_EQ(count("select count(*) from qmx_ckxx where ck_sn='100002'"), 1);
  // The answer must be waiting before the click, because the question is asked and answered within
  // it. Without one the question counts as answered No.
  messages->answer(msg::Answer::Yes);
  ASSERT_TRUE(list.focusRow("ck_sn", "100002"));
  list.button("删除")->click();
  EXPECT_EQ(count("select count(*) from qmx_ckxx where ck_sn='100002'"), 0);
  // The month row seeded above outlives its warehouse, which matters once the code is given out
  // again.
  EXPECT_EQ(count("select count(*) from qmx_kcjs where ck_sn='100002'"), 1);
  EXPECT_FALSE(names(list).contains("东区库"));
}

// Deleting 100004 leaves 100003 as the highest code, so the next add gives out 100004 once more
// and meets the month row of the first. That row has to be reused, not doubled.
TEST_F(CkglTest, AReusedCodeGetsNoSecondMonthRow) {
  // The highest code deleted comes back at the next add with its month row.
  const QDate today(2026, 5, 20);
  warehouses::WarehouseInput in;
  in.name = "临时库";
  in.operators = {"admin"};
  // The day is passed in, which fixes the month looked up below at 2026-05.
  const QString sn = warehouses::addWarehouse(db(), in, today);
  EXPECT_EQ(sn, "100004");
  warehouses::deleteWarehouse(db(), sn);
  EXPECT_EQ(warehouses::addWarehouse(db(), in, today), sn);
  EXPECT_EQ(count("select count(*) from qmx_kcjs where ck_sn=? and js_rq='2026-05'", {sn}), 1);
  // The placeholder stock row must be single after the second add as well.
  EXPECT_EQ(count("select count(*) from qmx_kcsp where ck_sn=? and g_sn='00000000'", {sn}), 1);
}

// The two searches sort in opposite directions, so the order of the names tells which of them
// filled the list.
TEST_F(CkglTest, QuickSearchListsOldestFirstAndTheAdvancedSearchNewestFirst) {
  TF_Ckgl& list = forms::get<TF_Ckgl>();
  list.FormActivate();
  EXPECT_EQ(names(list), QStringList({"主仓库", "东区库", "西区库"}));
  // The typed qk is found inside the short codes DQK and XQK, but not in that of the main
  // warehouse.
  list.setSearchText("qk");  // pinyin initials, lower case
  EXPECT_EQ(names(list), QStringList({"东区库", "西区库"}));
  list.setSearchText("西街");
  EXPECT_EQ(names(list), QStringList({"西区库"}));

  scripts["TF_Ckgl_Search"] = [](QWidget& w) {
    auto& d = static_cast<TF_Ckgl_Search&>(w);
    d.edtName->setText("qk");
    d.btnOKClick();
  };
  list.btnSearchClick();
  // The advanced search empties the quick search box; the old text 西街 would otherwise suggest a
  // filter that no longer applies.
  EXPECT_TRUE(list.searchBox()->text().isEmpty());
  EXPECT_EQ(names(list), QStringList({"西区库", "东区库"}));
  // Conditions join with AND; the texts stay for the next showing.
  scripts["TF_Ckgl_Search"] = [](QWidget& w) {
    auto& d = static_cast<TF_Ckgl_Search&>(w);
    EXPECT_EQ(d.edtName->text(), "qk");
    // Both warehouses match qk, but of the telephones 555 and 777 just the first contains 55.
    d.edtTele->setText("55");
    d.btnOKClick();
  };
  list.btnSearchClick();
  EXPECT_EQ(names(list), QStringList({"东区库"}));
  // Cancelled: the list stays.
  scripts["TF_Ckgl_Search"] = [](QWidget&) {};
  list.btnSearchClick();
  EXPECT_EQ(names(list), QStringList({"东区库"}));
  // "全部" and the quick search list every warehouse oldest first again.
  list.menuItem("全部(&Y)")->trigger();
  EXPECT_EQ(names(list), QStringList({"主仓库", "东区库", "西区库"}));
  scripts["TF_Ckgl_Search"] = [](QWidget& w) {
    auto& d = static_cast<TF_Ckgl_Search&>(w);
    // The name field still holds qk, so clearing the telephone brings back both warehouses, newest
    // first.
    d.edtTele->clear();
    d.btnOKClick();
  };
  list.btnSearchClick();
  EXPECT_EQ(names(list), QStringList({"西区库", "东区库"}));
  list.searchBox()->setText("区");
  list.searchButton()->click();
  EXPECT_EQ(names(list), QStringList({"东区库", "西区库"}));
}

// The report takes its rows from the filtered list: 区 leaves out the main warehouse, which must
// then be missing on paper.
TEST_F(CkglTest, PrintoutListsTheShownWarehousesWithTheirOperators) {
  TF_Ckgl& list = forms::get<TF_Ckgl>();
  list.FormActivate();
  list.setSearchText("区");
  QTemporaryDir dir;
  const QString pdf = dir.filePath("ck.pdf");
  // The report date is a parameter, so the printed text does not depend on the day of the run.
  list.warehouseReport(QDate(2026, 3, 15)).exportPdf(pdf);
  const QString page = pdftools::text(pdf, 1);
  EXPECT_TRUE(page.contains("仓库信息"));
  EXPECT_TRUE(page.contains("报表日期：2026-03-15")) << page.toStdString();
  // Text taken from a PDF has no fixed spacing between columns, so the pattern accepts any run of
  // whitespace but insists on the column order.
  EXPECT_TRUE(QRegularExpression("仓库名称\\s+负责人\\s+联系电话\\s+仓库地址\\s+备注").match(page).hasMatch())
      << page.toStdString();
  EXPECT_TRUE(page.contains("admin,zhang,") && page.contains("东区库"));
  EXPECT_FALSE(page.contains("主仓库"));
}

TEST_F(CkglTest, MainWindowWarehouseButtonOpensTheList) {
  const TF_MainForm::MenuEntry* e = TF_MainForm::entry("btn_Menu6_Btn5");
  ASSERT_TRUE(e && e->target);
  // The cast gives null for a form of another class, so this checks the type of the opened window.
  EXPECT_NE(qobject_cast<TF_Ckgl*>(&e->target()), nullptr);
}
