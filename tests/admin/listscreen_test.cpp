/*
 * Checks that column order passes from one list screen to another through the saved layout, and
 * that a column hidden at run time stays hidden when the query runs again.
 */
#include <QAction>
#include <QMenu>

#include "coreui/gridlayout.h"
#include "coreui/lists/listscreen.h"
#include "tests/admin/adminfixture.h"

// The list screen keeps a hidden column and a saved layout over reloads.
TEST_F(AdminTest, ListScreenKeepsItsLayoutOverReloads) {
  db().exec("insert into qmx_dept (de_sn,de_name) values ('100002','财务部')");
  {
    // This first screen is destroyed at the end of the block, so the second can get the swapped
    // order only from what saveGridLayout stored.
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
  // The row inserted above plus one that the fresh database already holds.
  EXPECT_EQ(list.grid()->recordCount(), 2);
  list.close();
}
