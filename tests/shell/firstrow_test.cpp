// One-row tables: the first row changes in place, a missing row is made
// with its insert-only values, other rows are left alone.
#include "shell/rules/firstrow.h"
#include "tests/shell/shellfixture.h"

TEST_F(ShellTest, FirstRowIsMadeWhenMissingAndOtherwiseUpdatedInPlace) {
  db().exec("delete from qmx_fd");
  firstrow::write(db(), "qmx_fd", {{"fd_sn", "100"}, {"fd_name", "东门店"}}, {{"fd_dcrq", QString("")}});
  EXPECT_EQ(db().scalar("select count(*) from qmx_fd where fd_sn='100' and fd_name='东门店' and fd_dcrq=''").toInt(), 1);

  db().exec("update qmx_fd set fd_dcrq='2024-05-12'");
  db().exec("insert into qmx_fd (fd_sn,fd_name,fd_dcrq) values ('900','later','')");
  firstrow::write(db(), "qmx_fd", {{"fd_sn", "200"}, {"fd_name", "西门店"}}, {{"fd_dcrq", QString("")}});
  const db::ResultSet rs = db().query("select fd_sn,fd_name,fd_dcrq from qmx_fd order by id");
  ASSERT_EQ(rs.size(), 2);
  EXPECT_EQ(rs.text(0, "fd_sn"), "200");
  EXPECT_EQ(rs.text(0, "fd_name"), "西门店");
  EXPECT_EQ(rs.text(0, "fd_dcrq"), "2024-05-12");
  EXPECT_EQ(rs.text(1, "fd_sn"), "900");
  EXPECT_EQ(rs.text(1, "fd_name"), "later");
}
