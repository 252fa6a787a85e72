#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include "coreui/gridlayout.h"
#include "coreui/lists/listscreen.h"
#include "platform/base/usererror.h"
#include "platform/ui/guard.h"
#include "tests/shell/admin/adminfixture.h"

// The list screen keeps a hidden column and a saved layout over reloads.
TEST_F(AdminTest, ListScreenKeepsItsLayoutOverReloads) {
  db().exec("insert into qmx_dept (de_sn,de_name) values ('100002','财务部')");
  {
    lists::ListScreen list("TF_Probe", "probe", "Q_Dept");
    list.setColumns({{"de_sn", "编号"}, {"de_name", "名称"}});
    list.setLayoutName("TF_Probe");
    list.openList("select * from qmx_dept order by id");
    EXPECT_EQ(list.popup()->actions().last()->text(), "定义列表布局(&B)");
    list.grid()->setColumnOrder({"de_name", "de_sn"});
    saveGridLayout("TF_Probe", *list.grid());
    list.closeList();
  }
  lists::ListScreen list("TF_Probe", "probe", "Q_Dept");
  list.setColumns({{"de_sn", "编号"}, {"de_name", "名称"}});
  list.setLayoutName("TF_Probe");
  list.show();
  list.openList("select * from qmx_dept order by id");
  EXPECT_EQ(list.grid()->visibleColumns(), (QStringList{"de_name", "de_sn"}));
  list.setColumnShown("de_sn", false);
  list.reopen();
  EXPECT_EQ(list.grid()->visibleColumns(), QStringList{"de_name"});
  EXPECT_EQ(list.grid()->recordCount(), 2);
  list.close();
}

namespace {

// Departments 100002..100004 in a bare list whose delete rule refuses the
// built-in 100002 and, through its check, 100003.
struct DeptProbe : lists::ListScreen {
  DeptProbe() : ListScreen("TF_Probe", "probe", "Q_Dept") {
    setColumns({{"de_sn", "编号"}, {"de_name", "名称"}});
    setDeleteRule({.keyField = "de_sn",
                   .question = "删除吗？",
                   .builtInCode = "100002",
                   .builtInRefusal = "内置部门不能删除！",
                   .check = [](db::Database&, const QString& sn) {
                     if (sn == "100003") throw UserError("该部门已在使用，不能删除！");
                   },
                   .remove = [](db::Database& db, const QString& sn) {
                     db.exec("delete from qmx_dept where de_sn=?", {sn});
                   }});
  }
  void FormActivate() override { openList("select * from qmx_dept order by de_sn"); }
};

}  // namespace

// The rule's steps stop where they refuse: a refusal asks nothing, a "No"
// deletes nothing, a "Yes" deletes and reads the list again.
TEST_F(AdminTest, DeleteRuleRefusesAsksDeletesAndReloads) {
  db().exec("delete from qmx_dept");
  for (const char* sn : {"100002", "100003", "100004"})
    db().exec("insert into qmx_dept (de_sn,de_name) values (?,?)", {sn, QString("部") + sn});
  struct Case {
    const char* sn;
    msg::Answer answer;
    QStringList messages;
    int rowsLeft;
  };
  const Case cases[] = {
      {"100002", msg::Answer::Yes, {"内置部门不能删除！"}, 3},
      {"100003", msg::Answer::Yes, {"该部门已在使用，不能删除！"}, 3},
      {"100004", msg::Answer::No, {"删除吗？"}, 3},
      {"100004", msg::Answer::Yes, {"删除吗？"}, 2},
  };
  DeptProbe list;
  list.FormActivate();
  for (const Case& c : cases) {
    messages->clear();
    messages->answer(c.answer);
    ASSERT_TRUE(list.focusRow("de_sn", c.sn)) << c.sn;
    ui::guard(&list, [&] { list.deleteCurrent(); });
    EXPECT_EQ(messages->texts(), c.messages) << c.sn;
    EXPECT_EQ(count("select count(*) from qmx_dept"), c.rowsLeft) << c.sn;
    EXPECT_EQ(list.grid()->recordCount(), c.rowsLeft) << c.sn << ": the list is read again";
  }
  db().exec("delete from qmx_dept");
  list.reopen();
  messages->clear();
  list.deleteCurrent();
  EXPECT_TRUE(messages->texts().isEmpty()) << "an empty list asks nothing";
}

// One action: its button, its popup item and its key run the one handler;
// the key does nothing while the button is hidden.
TEST_F(AdminTest, ActionRunsFromButtonItemAndKey) {
  DeptProbe list;
  int runs = 0;
  const lists::ActionParts parts =
      list.addAction({.button = "添加(F8)", .item = "添加(&A)", .run = [&] { ++runs; }, .key = Qt::Key_F8});
  ASSERT_TRUE(parts.button && parts.item);
  EXPECT_EQ(list.button("添加(F8)"), parts.button);
  EXPECT_EQ(list.menuItem("添加(&A)"), parts.item);
  list.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
  list.activateWindow();
  parts.button->click();
  parts.item->trigger();
  QTest::keyClick(&list, Qt::Key_F8);
  EXPECT_EQ(runs, 3);
  parts.button->hide();
  QTest::keyClick(&list, Qt::Key_F8);
  EXPECT_EQ(runs, 3);

  // A failing handler is shown and the screen stays open.
  list.addAction({.button = "坏", .run = [] { throw UserError("不行！"); }});
  list.button("坏")->click();
  EXPECT_EQ(messages->last(), "不行！");
  EXPECT_TRUE(list.isVisible());
  list.close();
}

// A picker hands back what was picked, and nothing when it is closed
// without a pick, even after an earlier pick.
TEST_F(AdminTest, PickerHandsBackItsChoiceOnce) {
  db().exec("insert into qmx_dept (de_sn,de_name) values ('100009','仓储部')");
  DeptProbe list;
  scripts["lists::ListScreen"] = [&](QWidget&) {
    list.focusRow("de_sn", "100009");
    list.pick(list.currentText("de_name"));
  };
  EXPECT_EQ(list.runPicker(), std::optional<QString>("仓储部"));
  EXPECT_EQ(list.result(), QDialog::Accepted);
  scripts["lists::ListScreen"] = [&](QWidget&) { list.reject(); };
  EXPECT_EQ(list.runPicker(), std::nullopt);
}
