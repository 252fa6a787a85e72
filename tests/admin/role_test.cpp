/*
 * Checks how the role editor's tick tree becomes one string of '1' and '0' per module in qmx_role,
 * and how roles are loaded, refused and deleted. The editor opens from the role list through the
 * fixture's modal runner, so its script is registered before each click. The last test fixes the
 * modules and positions on which the stored strings depend.
 */
#include <QPushButton>
#include <QCheckBox>
#include <QLineEdit>

#include "core/services/righttree.h"
#include "core/state/state.h"
#include "coreui/lists/checktree.h"
#include "platform/ui/forms.h"
#include "shell/role.h"
#include "shell/role_add.h"
#include "shell/xtwh.h"
#include "tests/admin/adminfixture.h"

namespace {

// The order matters: tests index this list beside the expected lengths, and it must equal the
// order of righttree::modules(). Index 4, tjgl, is also the module number passed to the tree.
const QStringList kModules = {"cggl", "xsgl", "kcgl", "wlzk", "tjgl", "rcgl", "qtcz"};

// Saves the editor with that name after the step, from the role list.
std::function<void(QWidget&)> editRole(const QString& name, std::function<void(TF_Role_Add&)> step = {}) {
  // The step runs before the name is typed and saved, so its ticks are part of what is stored.
  return [name, step](QWidget& w) {
    auto& d = static_cast<TF_Role_Add&>(w);
    if (step) step(d);
    d.edtName->setText(name);
    d.btnOKClick();
  };
}

}  // namespace

TEST_F(AdminTest, RoleAddedWithEverythingTickedStoresFullStrings) {
  TF_Role& list = forms::get<TF_Role>();
  list.FormActivate();
  scripts["TF_Role_Add"] = editRole("  店长 ");
  list.btnAddClick();
  EXPECT_TRUE(messages->texts().isEmpty());
  EXPECT_TRUE(state::editMode.isEmpty());
  const db::ResultSet r = db().query("select * from qmx_role where r_name=?", {"店长"});
  ASSERT_EQ(r.size(), 1);
  EXPECT_EQ(r.text(0, "r_sn"), "100003");
  // One length per entry of kModules. All rights are ticked in a new role, so each string is full
  // of ones at its module's length.
  const int lengths[] = {15, 17, 17, 15, 20, 14, 20};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(r.text(0, kModules[i]), QString(lengths[i], '1')) << kModules[i].toStdString();
  // The list shows the new role at once.
  EXPECT_TRUE(list.focusRow("r_name", "店长"));
}

TEST_F(AdminTest, UntickingOneCaptionClearsOnlyItsPositionUnderItsOwnRoot) {
  // "库存成本统计" stands under 库存管理 (7) and 统计报表 (8); untick the second.
  TF_Role& list = forms::get<TF_Role>();
  list.FormActivate();
  scripts["TF_Role_Add"] = editRole("统计员", [](TF_Role_Add& d) {
    ASSERT_TRUE(d.chkAll->isChecked());
    // "全选" follows the ticks: unticked with one right, ticked again with it.
    d.tree->setChecked(4, 7, false);
    EXPECT_FALSE(d.chkAll->isChecked());
    d.tree->setChecked(4, 7, true);
    EXPECT_TRUE(d.chkAll->isChecked());
    d.tree->setChecked(4, 7, false);
    // Module 4 has 20 positions and one was cleared. Unticking the "全选" box from code must not run
    // its own clear-all, which would leave 0 here.
    EXPECT_EQ(d.tree->states(4).count('1'), 19);  // the box's change ticked nothing else
  });
  list.btnAddClick();
  const db::ResultSet r = db().query("select * from qmx_role where r_name=?", {"统计员"});
  ASSERT_EQ(r.size(), 1);
  // Position 7 counts from zero, so the eighth character is the '0'. The same caption under kcgl
  // keeps its right, as the next check shows.
  EXPECT_EQ(r.text(0, "tjgl"), "11111110111111111111");
  EXPECT_EQ(r.text(0, "kcgl"), QString(17, '1'));

  // Unticking "全选" clears the whole tree.
  scripts["TF_Role_Add"] = editRole("空角色", [](TF_Role_Add& d) { d.chkAll->setChecked(false); });
  list.btnAddClick();
  EXPECT_EQ(text("select qtcz from qmx_role where r_name=?", {"空角色"}), QString(20, '0'));
}

TEST_F(AdminTest, RoleModifyLoadsShortStringsAndSavesThemFullLength) {
  // Strings shorter than the module: missing positions load as unticked, so '101' is saved as 101
  // and twelve zeros, and the empty qtcz as twenty zeros. In the other direction, the fixture's
  // twenty ones for xsgl are cut to 17.
  db().exec("update qmx_role set cggl='101',qtcz='' where r_sn='100002'");
  TF_Role& list = forms::get<TF_Role>();
  list.FormActivate();
  ASSERT_TRUE(list.focusRow("r_sn", "100002"));
  scripts["TF_Role_Add"] = [](QWidget& w) {
    auto& d = static_cast<TF_Role_Add&>(w);
    EXPECT_EQ(d.edtName->text(), "营业员");
    EXPECT_FALSE(d.chkAll->isChecked());
    // Saving under its own name must not count as a duplicate; the refusal below needs another
    // role's name.
    d.btnOKClick();  // its own unchanged name
  };
  list.btnModiClick();
  EXPECT_TRUE(messages->texts().isEmpty());
  EXPECT_EQ(text("select cggl from qmx_role where r_sn='100002'"), "101000000000000");
  EXPECT_EQ(text("select qtcz from qmx_role where r_sn='100002'"), QString(20, '0'));
  EXPECT_EQ(text("select xsgl from qmx_role where r_sn='100002'"), QString(17, '1'));

  // Another role's name is refused and the editor stays open.
  bool accepted = true;
  scripts["TF_Role_Add"] = [&](QWidget& w) {
    auto& d = static_cast<TF_Role_Add&>(w);
    d.edtName->setText("系统管理员");
    accepted = d.btnOKClick();
  };
  list.btnModiClick();
  EXPECT_FALSE(accepted);
  EXPECT_EQ(messages->texts(), QStringList{"角色名称已经存在，请重新输入！"});
}

TEST_F(AdminTest, RoleMessagesInTheirCases) {
  TF_Role& list = forms::get<TF_Role>();
  list.FormActivate();
  bool accepted = true;
  scripts["TF_Role_Add"] = [&](QWidget& w) {
    auto& d = static_cast<TF_Role_Add&>(w);
    d.edtName->setText("   ");
    accepted = d.btnOKClick();
  };
  list.btnAddClick();
  EXPECT_FALSE(accepted);
  scripts["TF_Role_Add"] = editRole("营业员");
  list.btnAddClick();

  ASSERT_TRUE(list.focusRow("r_sn", "100001"));
  list.button("修改")->click();
  // Role 100001 is both built in and used by admin, and the message about use wins. Once admin is
  // moved to role 100002, the same click gives the built-in refusal instead.
  list.button("删除")->click();  // in use comes first
  db().exec("update qmx_admin set r_sn='100002' where a_sn='100001'");
  list.button("删除")->click();
  // Role 100002 now has both operators, so it is refused as in use.
  ASSERT_TRUE(list.focusRow("r_sn", "100002"));
  list.button("删除")->click();
  EXPECT_EQ(messages->texts(), (QStringList{"角色名称必须填写！", "角色名称已经存在，请重新输入！", "系统管理员不能修改！",
                                            "该角色已在使用，不能删除！", "系统管理员不能删除！",
                                            "该角色已在使用，不能删除！"}));

  // An unused role goes after Yes, stays after No.
  db().exec("insert into qmx_role (r_sn,r_name) values ('100003','临时')");
  // The row was inserted behind the list's back, so the list must query again before it can be
  // focused.
  list.reopen();
  ASSERT_TRUE(list.focusRow("r_sn", "100003"));
  messages->clear();
  messages->answer(msg::Answer::No);
  list.button("删除")->click();
  EXPECT_EQ(text("select count(*) from qmx_role where r_sn='100003'"), "1");
  messages->answer(msg::Answer::Yes);
  list.button("删除")->click();
  EXPECT_EQ(messages->texts(), (QStringList{"您确定要删除选中的角色吗？", "您确定要删除选中的角色吗？"}));
  EXPECT_EQ(text("select count(*) from qmx_role where r_sn='100003'"), "0");
  EXPECT_FALSE(list.focusRow("r_sn", "100003"));
}

TEST_F(AdminTest, RoleManagementIsTheAdministratorsAlone) {
  TF_Xtwh hub;
  login("zhang", "100002");
  EXPECT_FALSE(hub.openItem("btnRole"));
  EXPECT_EQ(messages->texts(), QStringList{"只有系统管理员才能使用此功能！"});
  // The refusal comes before a window is shown, so the runner recorded nothing.
  EXPECT_TRUE(shownWindows.isEmpty());
  login("admin", "100001");
  EXPECT_TRUE(hub.openItem("btnRole"));
  EXPECT_EQ(shownWindows, QStringList{"TF_Role"});
  EXPECT_EQ(forms::get<TF_Role>().shownRows().size(), 2u);
}

// Rights are stored by position alone, so moving or inserting an entry would change what the
// strings already saved in qmx_role grant. The sizes and the two sampled captions catch such a
// shift.
TEST(RightTree, SevenModulesWithTheirPositions) {
  QStringList keys;
  QList<int> sizes;
  for (const righttree::Module& m : righttree::modules()) {
    keys << m.key;
    sizes << int(m.positions.size());
  }
  EXPECT_EQ(keys, kModules);
  EXPECT_EQ(sizes, (QList<int>{15, 17, 17, 15, 20, 14, 20}));
  // Index 14 is the fifteenth character of the stored string.
  EXPECT_EQ(righttree::module("qtcz")->positions[14], "清除日志");
  EXPECT_EQ(righttree::module("rcgl")->positions[9], "库存变动查询");
}
