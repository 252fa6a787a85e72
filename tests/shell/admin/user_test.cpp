/*
 * Runs the employee and department screens against a real test database and checks both what they
 * show and what they write. A test activates a form, registers a script for the dialog it is about
 * to open, then clicks; the script works inside that click, so it must be registered beforehand.
 * Login, settings and state::openerTag are shared state that the forms consult, which is why tests
 * set them first and activate a form again after changing them. Results are read back by SQL, from
 * the shown rows or from the recorded messages.
 */
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTemporaryDir>

#include "core/state/settings.h"
#include "core/state/state.h"
#include "platform/ui/codecombo.h"
#include "platform/ui/combobox.h"
#include "platform/ui/forms.h"
#include "shell/admin/dept.h"
#include "shell/admin/dept_sele.h"
#include "shell/admin/user.h"
#include "shell/admin/user2.h"
#include "shell/admin/user_add.h"
#include "shell/admin/user_modi.h"
#include "shell/admin/user_search.h"
#include "tests/shell/admin/adminfixture.h"
#include "tests/report/pdftools.h"
#include "tests/support/operatorlists.h"

namespace {

// Adds four employees to the built-in 默认员工 (100001), so an unfiltered list has five rows. Their
// flags differ on purpose: 李四 has only u_cg, 王五 has u_xs and u_kc, 赵六 has none, and 停用甲 has all of
// them but is disabled by u_jy. Only 王五 is bound to one warehouse; ck_sn -1 stands for all
// warehouses.
class UserTest : public AdminTest {
 protected:
  void SetUp() override {
    AdminTest::SetUp();
    settings::resetDefaults();
    const char* ins =
        "insert into qmx_user (u_sn,u_name,u_jm,u_duty,u_tele,u_address,u_cg,u_xs,u_kc,u_jy,ck_sn,ck_name) "
        "values (?,?,?,?,?,?,?,?,?,?,?,?)";
    db().exec(ins, {"100002", "李四", "LS", "采购", "13800000001", "东街", 1, 0, 0, 0, "-1", "所有仓库"});
    db().exec(ins, {"100003", "王五", "WW", "销售", "13900000002", "西街", 0, 1, 1, 0, "100002", "二号库"});
    db().exec(ins, {"100004", "赵六", "ZL", "库管", "", "南街", 0, 0, 0, 0, "-1", "所有仓库"});
    db().exec(ins, {"100005", "停用甲", "TYJ", "", "", "", 1, 1, 1, 1, "-1", "所有仓库"});
  }
  // Settings are global, so a test that turns on csShtc would otherwise pass it on to whatever
  // runs next.
  void TearDown() override {
    settings::resetDefaults();
    AdminTest::TearDown();
  }
  // Goes through shownRows, so the names come back in list order and without the rows a search or
  // filter hides.
  QStringList names(lists::ListScreen& l) {
    QStringList out;
    for (int r : l.shownRows()) out << l.dataset().text(r, "u_name");
    return out;
  }
};

}  // namespace

TEST_F(UserTest, EmployeeAddWritesEveryColumnAndTheThresholdOnlyByProfit) {
  TF_User& list = forms::get<TF_User>();
  list.FormActivate();
  scripts["TF_User_Add"] = [](QWidget& w) {
    auto& d = static_cast<TF_User_Add&>(w);
    EXPECT_FALSE(d.edtZdlr->isEnabled());
    EXPECT_TRUE(d.chkCg->isChecked() && d.chkXs->isChecked() && d.chkKc->isChecked());
    d.edtName->setText(" 孙七 ");
    d.edtDuty->setText("店员(兼)");
    d.comTcfs->setCurrentIndex(1);
    EXPECT_TRUE(d.edtZdlr->isEnabled());
    // The threshold can be edited only while the second commission basis is chosen. The 50 typed
    // here must not reach the table once the first basis is chosen again.
    d.edtZdlr->setValue(50);
    d.comTcfs->setCurrentIndex(0);  // back to the sales amount: threshold 0
    d.edtTc->setValue(5);
    d.chkKc->setChecked(false);
    EXPECT_TRUE(d.btnOKClick());
  };
  list.btnAddClick();
  EXPECT_TRUE(messages->texts().isEmpty());
  const db::ResultSet r = db().query("select * from qmx_user where u_name=?", {"孙七"});
  ASSERT_EQ(r.size(), 1);
  // The highest number in use is 100005, so the new employee gets 100006. The name is found
  // without its outer spaces, and its code SQ is made from the initials of 孙七.
  EXPECT_EQ(r.text(0, "u_sn"), "100006");
  EXPECT_EQ(r.text(0, "u_jm"), "SQ");
  EXPECT_EQ(r.text(0, "u_duty"), "店员(兼)");
  EXPECT_EQ(r.text(0, "u_tctxt"), "按销售额提成");
  EXPECT_DOUBLE_EQ(r.number(0, "u_zdlr"), 0);
  EXPECT_DOUBLE_EQ(r.number(0, "u_tc"), 5);
  EXPECT_EQ(r.text(0, "u_kc"), "0");
  EXPECT_EQ(r.text(0, "ck_sn"), "-1");
  EXPECT_EQ(r.text(0, "u_cgpl"), "0");
  EXPECT_TRUE(list.focusRow("u_name", "孙七"));  // the shared query shows it

  // Refusals leave the dialog open.
  for (const QString& name : {QString("  "), QString("李四")}) {
    // Starts as true, so the check below passes only if the script ran and OK refused. The blank
    // name fails as missing, the second because 李四 exists.
    bool accepted = true;
    scripts["TF_User_Add"] = [&](QWidget& w) {
      auto& d = static_cast<TF_User_Add&>(w);
      d.edtName->setText(name);
      accepted = d.btnOKClick();
    };
    list.btnAddClick();
    EXPECT_FALSE(accepted);
  }
  EXPECT_EQ(messages->texts(), (QStringList{"员工姓名必须填写！", "员工姓名不能重复！"}));
}

// The rename must match whole names. 王五一 begins with 王五 and has to survive both as a column value
// and as an item of a comma list, so "王五一,王五," becomes "王五一,王武,". The supplier name 王五 in the same
// row, and the employee name in qmx_goodslistmx, stay as they were.
TEST_F(UserTest, RenamingAnEmployeeRenamesTheNamedTablesAndNothingElse) {
  db().exec("insert into qmx_goodslist (u_name,ghs_name) values ('王五','王五')");
  db().exec("insert into qmx_goodslist (u_name) values ('王五一')");
  db().exec("insert into qmx_xjyh (u_name) values ('王五')");
  db().exec("insert into qmx_zcmx (u_name) values ('王五')");
  db().exec("insert into qmx_goodslistmx (u_name) values ('王五')");
  db().exec("insert into qmx_khxx (kh_sn,kh_name,kh_uname) values ('100002','甲','王五一,王五,')");
  TF_User& list = forms::get<TF_User>();
  list.FormActivate();
  ASSERT_TRUE(list.focusRow("u_name", "王五"));
  scripts["TF_User_Modi"] = [](QWidget& w) {
    auto& d = static_cast<TF_User_Modi&>(w);
    EXPECT_EQ(d.edtDuty->text(), "销售");
    EXPECT_FALSE(d.chkCg->isChecked());
    EXPECT_TRUE(d.chkXs->isChecked());
    d.edtName->setText("王武");
    EXPECT_TRUE(d.btnOKClick());
  };
  list.btnModiClick();
  EXPECT_EQ(text("select count(*) from qmx_goodslist where u_name='王武'"), "1");
  EXPECT_EQ(text("select count(*) from qmx_goodslist where u_name='王五一'"), "1");
  EXPECT_EQ(text("select ghs_name from qmx_goodslist where u_name='王武'"), "王五");
  EXPECT_EQ(text("select count(*) from qmx_xjyh where u_name='王武'"), "1");
  EXPECT_EQ(text("select count(*) from qmx_zcmx where u_name='王武'"), "1");
  EXPECT_EQ(text("select u_name from qmx_goodslistmx"), "王五");
  EXPECT_EQ(text("select kh_uname from qmx_khxx where kh_sn='100002'"), "王五一,王武,");
  // 王五 and 王武 have the same initials, so WW is right for both names.
  EXPECT_EQ(text("select u_jm from qmx_user where u_sn='100003'"), "WW");
  EXPECT_EQ(list.currentText("u_name"), "王武");
}

TEST_F(UserTest, EmployeeListSearchesDisablesAndDeletes) {
  TF_User& list = forms::get<TF_User>();
  list.FormActivate();
  EXPECT_EQ(list.grid()->recordCountText(), "合计人数：5");
  EXPECT_FALSE(list.grid()->isColumnVisible("ck_name"));
  // The search also matches the initials in u_jm and ignores case, so ww finds WW.
  list.setSearchText("ww");
  EXPECT_EQ(names(list), QStringList{"王五"});
  list.button("全部")->click();
  EXPECT_EQ(names(list).size(), 5);

  // The search dialog: a name and a phone list employees matching either.
  scripts["TF_User_Search"] = [](QWidget& w) {
    auto& d = static_cast<TF_User_Search&>(w);
    d.edtName->setText("李");
    // 1390 is found in 王五's number 13900000002 but not in 李四's 13800000001, who is listed for his
    // name instead.
    d.edtTele->setText("1390");
    d.btnOKClick();
  };
  list.button("查找")->click();
  EXPECT_EQ(names(list), (QStringList{"李四", "王五"}));
  EXPECT_EQ(list.shownTable().size(), 2);
  // With both fields left empty the dialog sets no condition, and all five come back.
  scripts["TF_User_Search"] = [](QWidget& w) { static_cast<TF_User_Search&>(w).btnOKClick(); };
  list.button("查找")->click();
  EXPECT_EQ(names(list).size(), 5);

  ASSERT_TRUE(list.focusRow("u_name", "赵六"));
  // Brings the check mark in line with the current row. 赵六 is still enabled, so triggering the
  // item disables him.
  list.preparePopup();
  EXPECT_FALSE(list.miDisable->isChecked());
  list.miDisable->trigger();
  EXPECT_EQ(text("select u_jy from qmx_user where u_sn='100004'"), "1");

  // One expense row is enough to make 李四 count as used. The built-in and the used employee are
  // refused without a question, so only the third delete needs an answer.
  db().exec("insert into qmx_yyfy (u_sn) values ('100002')");
  ASSERT_TRUE(list.focusRow("u_sn", "100001"));
  list.button("删除")->click();
  ASSERT_TRUE(list.focusRow("u_sn", "100002"));
  list.button("删除")->click();
  ASSERT_TRUE(list.focusRow("u_sn", "100004"));
  messages->answer(msg::Answer::Yes);
  list.button("删除")->click();
  EXPECT_EQ(messages->texts(), (QStringList{"系统内置员工，不能删除！", "该员工已发生过业务，不能删除！",
                                            "您确定要删除当前员工吗！"}));
  EXPECT_EQ(text("select count(*) from qmx_user where u_sn='100004'"), "0");
}

// Operator zhang is number 100002 and appears only in the list of 三号库. He sees 赵六, who is moved
// there, and the employees with ck_sn -1, but not 王五 in 二号库. The administrator sees all five,
// although 三号库 does not list him either.
TEST_F(UserTest, WarehouseBindingShowsOnlyTheOperatorsWarehouses) {
  db().exec("insert into qmx_ckxx (ck_sn,ck_name,ck_asn) values ('100002','二号库','100001,')");
  db().exec("insert into qmx_ckxx (ck_sn,ck_name,ck_asn) values ('100003','三号库','100002,')");
  db().exec("update qmx_user set ck_sn='100003',ck_name='三号库' where u_sn='100004'");
  settings::csShtc = "1";
  login("zhang", "100002");
  TF_User& list = forms::get<TF_User>();
  list.FormActivate();
  EXPECT_TRUE(list.grid()->isColumnVisible("ck_name"));
  EXPECT_EQ(names(list), (QStringList{"默认员工", "李四", "赵六", "停用甲"}));
  login("admin", "100001");
  // The rows still reflect zhang until the form is activated again.
  list.FormActivate();
  EXPECT_EQ(names(list).size(), 5);
}

// Operator number 10 is also a piece of longer numbers such as 100001, so a plain substring search
// would let him in by mistake. The employee list and the warehouse box of the add dialog must
// agree for each list tried.
TEST_F(UserTest, ABoundOperatorsListsNeedHimAsAWholeItemOfTheWarehouseList) {
  db().exec("insert into qmx_ckxx (ck_sn,ck_name,ck_asn) values ('100002','二号库','')");
  settings::csShtc = "1";
  loginAs("zhang", "10", "100002");
  for (const testsupport::OperatorList& c : testsupport::kOperatorTenLists) {
    SCOPED_TRACE(c.list);
    db().exec("update qmx_ckxx set ck_asn=? where ck_sn='100002'", {QString::fromLatin1(c.list)});
    TF_User& list = forms::get<TF_User>();
    list.FormActivate();
    EXPECT_EQ(names(list).contains("王五"), c.names) << "王五 works in 二号库";
    TF_User_Add& d = forms::get<TF_User_Add>();
    d.FormActivate();
    EXPECT_EQ(d.comCk->findText("二号库") >= 0, c.names);
  }
}

TEST_F(UserTest, WarehouseBoxAndItsLabelShowOnlyWithWarehouseBinding) {
  TF_User_Add& d = forms::get<TF_User_Add>();
  QLabel* label = nullptr;
  for (QLabel* l : d.findChildren<QLabel*>())
    if (l->text() == "绑定仓库：") label = l;
  ASSERT_NE(label, nullptr);
  // The last, empty value checks that both are hidden again after having been shown.
  for (const char* bound : {"", "1", ""}) {
    SCOPED_TRACE(bound);
    settings::csShtc = bound;
    d.FormActivate();
    // isHidden reads the widget's own state, whereas isVisible would also depend on the window
    // being shown.
    EXPECT_EQ(label->isHidden(), !*bound);
    EXPECT_EQ(d.comCk->isHidden(), !*bound);
  }
}

TEST_F(UserTest, PickerRefillsItsOpenersListByTag) {
  QComboBox comUser;
  struct Case {
    const char* tag;
    const char* picked;
    QString selected;  // empty: none
    QStringList offered;
  };
  // The picker offers every enabled employee, but the opener's box is refilled only with those
  // flagged for its tag. Under cgrk, 王五 can be picked yet lacks u_cg, so the box offers 默认员工 and
  // 李四 and selects nobody.
  const Case cases[] = {
      {"jh", "李四", "李四", {"默认员工", "李四"}},
      {"cgrk", "王五", "", {"默认员工", "李四"}},
      {"spck", "王五", "王五", {"默认员工", "王五"}},
      {"kcpd", "王五", "王五", {"默认员工", "王五"}},
      {"bsby", "赵六", "", {"默认员工", "王五"}},  // no flag at all
  };
  // With all three flags set, 默认员工 belongs to the box under each tag in the table.
  db().exec("update qmx_user set u_cg=1,u_xs=1,u_kc=1 where u_sn='100001'");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    state::openerTag = c.tag;
    scripts["TF_User2"] = [&](QWidget& w) {
      auto& p = static_cast<TF_User2&>(w);
      EXPECT_FALSE(p.focusRow("u_name", "停用甲"));  // disabled: not offered
      ASSERT_TRUE(p.focusRow("u_name", QString::fromUtf8(c.picked)));
      p.confirmKey();
    };
    // The pick counts as made even when the chosen employee is not in the refilled box.
    EXPECT_TRUE(TF_User2::pick(&comUser));
    QStringList offered;
    for (int i = 0; i < comUser.count(); ++i) offered << comUser.itemText(i);
    EXPECT_EQ(offered, c.offered);
    EXPECT_EQ(comUser.currentText(), c.selected);
  }
  // Another tag, or closing without a choice, leaves the list alone.
  comUser.clear();
  state::openerTag = "fyjsr_add";
  scripts["TF_User2"] = [](QWidget& w) { static_cast<TF_User2&>(w).confirmKey(); };
  EXPECT_FALSE(TF_User2::pick(&comUser));
  state::openerTag = "jh";
  // The script does nothing, so the window closes without a choice even though the tag is a known
  // one.
  scripts["TF_User2"] = [](QWidget&) {};
  EXPECT_FALSE(TF_User2::pick(&comUser));
  EXPECT_EQ(comUser.count(), 0);
}

TEST_F(UserTest, PickerSearchesAsTypedAndOffersAddOnlyWithTheRight) {
  TF_User2& p = forms::get<TF_User2>();
  p.FormActivate();
  EXPECT_FALSE(p.btnAdd->isHidden());
  // 街 occurs only in addresses, while ls below matches the initials of 李四.
  p.searchBox()->setText("街");
  EXPECT_EQ(names(p), (QStringList{"李四", "王五", "赵六"}));
  p.searchBox()->setText("ls");
  EXPECT_EQ(names(p), QStringList{"李四"});
  // The 0 in fourth place withdraws one right from the role and hides both buttons. Login and
  // activation come after the update so that the form works with the changed role.
  db().exec("update qmx_role set qtcz=? where r_sn='100002'", {"11101111111111111111"});
  login("zhang", "100002");
  p.FormActivate();
  EXPECT_TRUE(p.btnAdd->isHidden());
  EXPECT_TRUE(p.btnModi->isHidden());
}

TEST_F(UserTest, DepartmentsAndTheActionItemOfTheirList) {
  db().exec("insert into qmx_dept (de_sn,de_name) values ('100002','财务部')");
  db().exec("insert into qmx_yyfy (de_sn) values ('100002')");
  // This row already carries the number the new department will get, 100003, so the later rename
  // to 办公室 must reach it too.
  db().exec("insert into qmx_goodslist (ghs_sn,ghs_name) values ('100003','行政部')");
  TF_Dept& list = forms::get<TF_Dept>();
  list.FormActivate();
  ASSERT_TRUE(list.focusRow("de_sn", "100001"));
  list.button("删除")->click();
  ASSERT_TRUE(list.focusRow("de_sn", "100002"));
  list.button("删除")->click();
  bool accepted = true;
  scripts["TF_Dept_Sele"] = [&](QWidget& w) {
    auto& d = static_cast<TF_Dept_Sele&>(w);
    d.edtName->setText(" ");
    accepted = d.btnOKClick();
  };
  list.btnAddClick();
  EXPECT_FALSE(accepted);
  EXPECT_EQ(messages->texts(), (QStringList{"该部门是系统内置部门，不能删除！", "该部门已经在使用，不能删除！",
                                            "部门名称必须填写！"}));

  // The expense dialog's list: its action item opens the list, a new
  // department is added and chosen, the list comes back with it selected.
  QComboBox comDept;
  TF_Dept::bindDeptCombo(&comDept, "fyjsr_add");
  // Two departments plus the action item, which is recognized by its code -1.
  EXPECT_EQ(comDept.count(), 3);
  EXPECT_EQ(comboCode(&comDept, 2), "-1");
  EXPECT_EQ(comDept.itemText(2), "添加新部门...");
  scripts["TF_Dept"] = [](QWidget& w) {
    auto& f = static_cast<TF_Dept&>(w);
    EXPECT_EQ(state::openerTag, "fyjsr_add");
    f.btnAddClick();
    ASSERT_TRUE(f.focusRow("de_name", "行政部"));
    f.btnModiClick();
    f.btnOKClick();
  };
  // The dialog opens twice within one visit to the list: first to add 行政部, then to rename it to
  // 办公室.
  int step = 0;
  scripts["TF_Dept_Sele"] = [&](QWidget& w) {
    auto& d = static_cast<TF_Dept_Sele&>(w);
    d.edtName->setText(step++ == 0 ? "行政部" : "办公室");
    d.btnOKClick();
  };
  comDept.setCurrentIndex(2);
  // Setting the index in code does not emit activated, which Qt sends only for a user's choice, so
  // the test emits it itself.
  emit comDept.activated(2);
  EXPECT_TRUE(state::openerTag.isEmpty());
  EXPECT_EQ(comDept.currentText(), "办公室");
  EXPECT_EQ(comboCode(&comDept), "100003");
  EXPECT_EQ(comDept.count(), 4);
  EXPECT_EQ(text("select ghs_name from qmx_goodslist where ghs_sn='100003'"), "办公室");
}

TEST_F(UserTest, EmployeeReportPrintsTheFilteredRowsInItsColumns) {
  TF_User& list = forms::get<TF_User>();
  list.FormActivate();
  list.setSearchText("街");
  // The report takes its rows from shownTable, so the search above also limits the print. The
  // fixed date makes the printed date line predictable.
  const report::Report r = report::makeListReport("员工信息", TF_User::reportColumns(), list.shownTable(),
                                                  QDate(2026, 3, 15));
  QTemporaryDir dir;
  const QString pdf = dir.filePath("user.pdf");
  r.exportPdf(pdf);
  const QString page = pdftools::text(pdf, 1);
  EXPECT_TRUE(page.contains("员工信息"));
  EXPECT_TRUE(page.contains("打印日期：2026-03-15"));
  // The headings must appear in this order; the gaps between them may be any white space in the
  // extracted text.
  EXPECT_TRUE(QRegularExpression("员工姓名\\s+职务\\s+提成比例\\s+联系电话\\s+联系地址\\s+备注").match(page).hasMatch())
      << page.toStdString();
  EXPECT_TRUE(page.contains("李四") && page.contains("王五") && page.contains("赵六"));
  EXPECT_FALSE(page.contains("默认员工"));
}
