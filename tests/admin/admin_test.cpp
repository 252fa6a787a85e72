/*
 * Drives the operator list and its add and modify dialogs as a user would, then checks the
 * messages and the rows of qmx_admin. Each test puts a function into scripts under a dialog's
 * class name; clicking a list button shows that dialog, and the fixture's modal runner calls the
 * function instead of waiting for input. The script must therefore be registered before the click,
 * and what it found out is read after the click returns.
 */
#include <QAction>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>

#include "platform/ui/codecombo.h"
#include "platform/ui/forms.h"
#include "shell/admin.h"
#include "shell/admin_add.h"
#include "shell/admin_modi.h"
#include "shell/rules/operatorlogin.h"
#include "tests/admin/adminfixture.h"

namespace {

// What a script types into an operator dialog. A null name leaves the name field alone and an
// empty role keeps the selected one; both passwords are written even when empty.
struct Entry {
  QString name;
  QString role;
  QString pwd;
  QString pwd2;
};

// The entry is captured by value because the function runs later, inside the click; accepted is a
// plain pointer, so its target must outlive that click. One test registers the function for
// TF_Admin_Modi as well, so the cast relies on that dialog deriving from TF_Admin_Add.
std::function<void(QWidget&)> fillAndSave(const Entry& e, bool* accepted = nullptr) {
  return [e, accepted](QWidget& w) {
    auto& d = static_cast<TF_Admin_Add&>(w);
    if (!e.name.isNull()) d.edtName->setText(e.name);
    if (!e.role.isEmpty()) d.comRole->setCode(e.role);
    d.edtPwd->setText(e.pwd);
    d.edtPwd2->setText(e.pwd2);
    const bool ok = d.btnOKClick();
    if (accepted) *accepted = ok;
  };
}

}  // namespace

TEST_F(AdminTest, OperatorAddChecksInOrderAndStoresTheLoginHash) {
  TF_Admin& list = forms::get<TF_Admin>();
  list.FormActivate();
  struct Case {
    Entry entry;
    QString message;
  };
  // Each entry breaks one rule only: a name of blanks, two different passwords under a free name,
  // a taken name with equal passwords. The single expected message shows which rule stopped it.
  const Case refused[] = {
      {{" ", "", "", ""}, "用户名称必须填写！"},
      {{"li", "", "x", "y"}, "两次密码输入不一致！"},
      {{"zhang", "", "", ""}, "用户名称不能重复！"},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.message.toStdString());
    messages->clear();
    // Starts as true so that a script that never ran fails the check below.
    bool accepted = true;
    scripts["TF_Admin_Add"] = fillAndSave(c.entry, &accepted);
    list.button("增加")->click();
    EXPECT_FALSE(accepted);
    EXPECT_EQ(messages->texts(), QStringList{c.message});
  }
  messages->clear();
  // Blanks around name and password are dropped: " pw(1 " equals its repetition "pw(1", and the
  // row is found as 'li'. The login with "pw" must fail, so the part from the bracket on counts as
  // well.
  scripts["TF_Admin_Add"] = fillAndSave({" li ", "100002", " pw(1 ", "pw(1"});
  list.button("增加")->click();
  EXPECT_TRUE(messages->texts().isEmpty());
  EXPECT_EQ(text("select r_sn from qmx_admin where a_name='li'"), "100002");
  EXPECT_TRUE(operatorlogin::checkLogin(db(), "li", "pw(1").has_value());
  EXPECT_FALSE(operatorlogin::checkLogin(db(), "li", "pw").has_value());
  EXPECT_TRUE(list.focusRow("a_name", "li"));
}

// An operator of role 100002 tries three ways to reach role 100001: adding, modifying and pasting
// a copy. Each gives the same message, the number of administrators stays 1, and the empty
// password still logs in, so the "x" typed into the dialog was not stored.
TEST_F(AdminTest, OnlyAnAdministratorMakesOrEditsAdministrators) {
  login("zhang", "100002");
  TF_Admin& list = forms::get<TF_Admin>();
  list.FormActivate();
  bool accepted = true;
  scripts["TF_Admin_Add"] = fillAndSave({"boss", "100001", "", ""}, &accepted);
  list.btnAddClick();
  EXPECT_FALSE(accepted);
  ASSERT_TRUE(list.focusRow("a_sn", "100001"));
  scripts["TF_Admin_Modi"] = fillAndSave({"admin", "", "x", "x"}, &accepted);
  list.btnModiClick();
  EXPECT_FALSE(accepted);
  // Nor through a copy of an administrator.
  list.copyClick();
  list.miPaste->trigger();
  EXPECT_EQ(messages->texts(), QStringList(3, "只有系统管理员才能使用此功能！"));
  EXPECT_EQ(text("select count(*) from qmx_admin where r_sn='100001'"), "1");
  EXPECT_TRUE(operatorlogin::checkLogin(db(), "admin", "").has_value());
}

TEST_F(AdminTest, NobodyDisablesHimselfNorTheLastAdministrator) {
  db().exec("insert into qmx_admin (a_sn,a_name,r_sn,a_pwd,a_jy,a_jyt) values ('100003','boss','100001','',0,0)");
  TF_Admin& list = forms::get<TF_Admin>();
  list.FormActivate();
  // Ticks the disable box of the given operator, optionally changes the role, and returns whether
  // the dialog accepted it. The role is left alone in the calls below.
  auto disable = [&](const QString& sn, const QString& role = {}) {
    bool accepted = false;
    scripts["TF_Admin_Modi"] = [&](QWidget& w) {
      auto& d = static_cast<TF_Admin_Modi&>(w);
      d.chkJy->setChecked(true);
      if (!role.isEmpty()) d.comRole->setCode(role);
      accepted = d.btnOKClick();
    };
    EXPECT_TRUE(list.focusRow("a_sn", sn));
    list.btnModiClick();
    return accepted;
  };
  EXPECT_FALSE(disable("100001"));  // himself
  EXPECT_TRUE(disable("100003"));
  // With 'boss' disabled one step earlier, 100001 is the only enabled administrator. Logging in as
  // 'boss' makes the target somebody else, so this refusal can't come from the rule about oneself.
  login("boss", "100001");
  EXPECT_FALSE(disable("100001"));  // the last enabled administrator
  EXPECT_EQ(messages->texts(), QStringList(2, "系统管理员不能修改！"));
  EXPECT_EQ(text("select a_jyt from qmx_admin where a_sn='100001'"), "0");
  EXPECT_EQ(text("select a_jyt from qmx_admin where a_sn='100003'"), "1");
}

TEST_F(AdminTest, OperatorModifyKeepsAnEmptyPasswordAndRenamesWarehouseEntries) {
  db().exec("insert into qmx_admin (a_sn,a_name,r_sn,a_pwd,a_jy,a_jyt) values ('100003','zhangsan','100002','',0,0)");
  // The names are a comma-ended list. Renaming zhang to li must replace the whole entry whatever
  // its case, so "ZHANG,zhangsan," becomes "li,zhangsan,", while zhangsan, which merely begins
  // with the same letters, stays in both rows.
  db().exec("insert into qmx_ckxx (ck_sn,ck_name,ck_aname) values ('100002','二号库','ZHANG,zhangsan,')");
  db().exec("insert into qmx_ckxx (ck_sn,ck_name,ck_aname) values ('100003','三号库','zhangsan,')");
  TF_Admin& list = forms::get<TF_Admin>();
  list.FormActivate();
  ASSERT_TRUE(list.focusRow("a_name", "zhang"));
  scripts["TF_Admin_Modi"] = [](QWidget& w) {
    auto& d = static_cast<TF_Admin_Modi&>(w);
    EXPECT_EQ(d.edtName->text(), "zhang");
    EXPECT_EQ(d.comRole->code(), "100002");
    EXPECT_DOUBLE_EQ(d.edtZreoje->value(), 1.5);
    // The stored password is not shown. Saving with the field empty keeps the old hash, which is
    // why "a-(1" still opens the renamed account below.
    EXPECT_TRUE(d.edtPwd->text().isEmpty());
    EXPECT_TRUE(d.comRole->isEnabled());
    d.edtName->setText("li");
    d.chkPos->setChecked(true);
    EXPECT_TRUE(d.btnOKClick());
  };
  list.btnModiClick();
  EXPECT_TRUE(messages->texts().isEmpty());
  EXPECT_TRUE(operatorlogin::checkLogin(db(), "li", "a-(1").has_value());
  EXPECT_EQ(text("select a_pos from qmx_admin where a_sn='100002'"), "1");
  EXPECT_EQ(text("select ck_aname from qmx_ckxx where ck_sn='100002'"), "li,zhangsan,");
  EXPECT_EQ(text("select ck_aname from qmx_ckxx where ck_sn='100003'"), "zhangsan,");
  EXPECT_EQ(list.currentText("a_name"), "li");

  // The built-in operator's role cannot be changed.
  ASSERT_TRUE(list.focusRow("a_sn", "100001"));
  scripts["TF_Admin_Modi"] = [](QWidget& w) { EXPECT_FALSE(static_cast<TF_Admin_Modi&>(w).comRole->isEnabled()); };
  list.btnModiClick();
}

TEST_F(AdminTest, CopiedOperatorLogsInWithTheSourcesPassword) {
  TF_Admin& list = forms::get<TF_Admin>();
  list.FormActivate();
  list.preparePopup();
  // Paste is enabled only once something was copied, and preparePopup is what brings the menu item
  // up to date.
  EXPECT_FALSE(list.miPaste->isEnabled());
  ASSERT_TRUE(list.focusRow("a_name", "zhang"));
  list.menuItem("复制操作员(&Y)")->trigger();
  list.preparePopup();
  EXPECT_TRUE(list.miPaste->isEnabled());
  list.miPaste->trigger();
  EXPECT_TRUE(messages->texts().isEmpty());
  const db::ResultSet r = db().query("select * from qmx_admin where a_sn='100003'");
  ASSERT_EQ(r.size(), 1);
  // The copy's name is the prefix, the source's name and the new code, here 100003, which keeps
  // repeated pastes of one operator apart.
  EXPECT_EQ(r.text(0, "a_name"), "复制 zhang100003");
  EXPECT_EQ(r.text(0, "r_sn"), "100002");
  EXPECT_DOUBLE_EQ(r.number(0, "a_zreoje"), 1.5);
  EXPECT_EQ(r.text(0, "a_jyt"), "0");
  EXPECT_TRUE(operatorlogin::checkLogin(db(), "复制 zhang100003", "a-(1").has_value());

  // A paste whose name is taken is refused; a new activation clears the flag.
  db().exec("update qmx_admin set a_name='复制 zhang100004' where a_sn='100001'");
  // The next code is 100004, so this paste builds the very name just given to row 100001. The
  // count stays 3: two operators from the fixture and the first copy.
  list.miPaste->trigger();
  EXPECT_EQ(messages->texts(), QStringList{"用户名称不能重复！"});
  EXPECT_EQ(text("select count(*) from qmx_admin"), "3");
  list.FormActivate();
  list.preparePopup();
  EXPECT_FALSE(list.miPaste->isEnabled());
}

TEST_F(AdminTest, OperatorDeleteAndListOrderAndSearch) {
  db().exec("insert into qmx_admin (a_sn,a_name,r_sn,a_pwd,a_jy,a_jyt) values ('100003','Off_1','100002','',1,1)");
  db().exec("insert into qmx_admin (a_sn,a_name,r_sn,a_pwd,a_jy,a_jyt) values ('100004','wang','100002','',0,0)");
  // Role 999999 has no row in qmx_role, and the list leaves this operator out: four of the five
  // rows are shown.
  db().exec("insert into qmx_admin (a_sn,a_name,r_sn,a_pwd,a_jy,a_jyt) values ('100005','ghost','999999','',0,0)");
  // A document bearing zhang's name is what makes him undeletable further down.
  db().exec("insert into qmx_jhd (j_sn,a_name) values ('JH1','zhang')");
  TF_Admin& list = forms::get<TF_Admin>();
  list.FormActivate();
  QStringList names;
  for (int r : list.shownRows()) names << list.dataset().text(r, "a_name");
  // The disabled Off_1 comes last although its code 100003 is lower than wang's 100004.
  EXPECT_EQ(names, (QStringList{"admin", "zhang", "wang", "Off_1"}));
  EXPECT_EQ(list.grid()->recordCountText(), "数量：4");

  // The search is a literal, case-insensitive substring of name or code.
  list.setSearchText("off_");
  EXPECT_EQ(list.shownRows().size(), 1u);
  list.setSearchText("10000");
  EXPECT_EQ(list.shownRows().size(), 4u);
  // As a LIKE pattern "n_" would match the "ng" in zhang and wang; taken literally it matches
  // nothing.
  list.setSearchText("n_");  // no LIKE wildcard
  EXPECT_EQ(list.shownRows().size(), 0u);
  list.setSearchText("");

  ASSERT_TRUE(list.focusRow("a_name", "zhang"));
  list.button("删除")->click();
  ASSERT_TRUE(list.focusRow("a_sn", "100001"));
  list.button("删除")->click();
  ASSERT_TRUE(list.focusRow("a_name", "wang"));
  // Only wang's deletion gets as far as the question; the two before it are refused without one,
  // so a single answer is enough.
  messages->answer(msg::Answer::Yes);
  list.button("删除")->click();
  EXPECT_EQ(messages->texts(), (QStringList{"该操作员已发生过业务，不能删除！", "内置系统管理员不能删除！",
                                            "您确定要删除当前操作员吗！"}));
  EXPECT_EQ(text("select count(*) from qmx_admin where a_sn='100004'"), "0");
  EXPECT_EQ(list.shownRows().size(), 3u);
}
