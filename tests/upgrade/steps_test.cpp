// The step vocabulary on a small table: type changes rebuild the table
// without losing rows, order or ids; adds and failure frames.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "core/upgrade/steps.h"

namespace {

class UpgradeSteps : public ::testing::Test {
 protected:
  void SetUp() override {
    database.open(dir.path() + "/qmx.mdb", true);
    database.exec("CREATE TABLE qmx_hyxx (id INTEGER PRIMARY KEY AUTOINCREMENT, hy_sn TEXT, hy_jrrq DATETIME, hy_jf REAL)");
    database.exec("INSERT INTO qmx_hyxx (hy_sn, hy_jrrq, hy_jf) VALUES ('H1', '2013-05-01', 3), ('H2', 41000, 4), ('H3', NULL, 5)");
    database.exec("DELETE FROM qmx_hyxx WHERE hy_sn='H3'");  // the next id stays 4
  }
  QString declared(const QString& column) {
    return db::valueText(database.scalar("SELECT type FROM pragma_table_info('qmx_hyxx') WHERE name=?", {column}));
  }

  QTemporaryDir dir;
  db::Database database;
  upgrade::Context context{"admin", "2024-03-01"};
  upgrade::Steps steps{database, context};
};

TEST_F(UpgradeSteps, AlterRebuildsTheTableKeepingRowsOrderAndIds) {
  steps.alter("qmx_hyxx", "hy_jrrq", upgrade::vc(16));
  EXPECT_EQ(declared("hy_jrrq"), "TEXT");
  EXPECT_EQ(database.columns("qmx_hyxx"), QStringList({"id", "hy_sn", "hy_jrrq", "hy_jf"}));
  const auto rows = database.query("SELECT id, hy_sn, hy_jrrq, typeof(hy_jrrq) t, hy_jf FROM qmx_hyxx ORDER BY id");
  ASSERT_EQ(rows.size(), 2);
  EXPECT_EQ(rows.text(0, "hy_jrrq"), "2013-05-01");
  EXPECT_EQ(rows.text(1, "t"), "text");
  EXPECT_EQ(rows.number(1, "hy_jf"), 4);
  EXPECT_EQ(database.scalar("INSERT INTO qmx_hyxx (hy_sn) VALUES ('H4') RETURNING id").toLongLong(), 4);
  EXPECT_FALSE(database.tableExists("qmx_hyxx_rebuild"));

  // Same stored type: nothing to rebuild, the rows stay where they are.
  steps.alter("qmx_hyxx", "hy_sn", upgrade::nvc(64));
  EXPECT_EQ(declared("hy_sn"), "TEXT");
  EXPECT_THROW(steps.alter("qmx_hyxx", "hy_none", upgrade::vc(8)), db::DbError);
}

TEST_F(UpgradeSteps, AddSkipsPresentColumnsButFailsInsideAFrame) {
  steps.add("qmx_hyxx", {{"hy_jf", upgrade::num}, {"hy_zjf", upgrade::num}});
  EXPECT_EQ(database.columns("qmx_hyxx").last(), "hy_zjf");

  // The frame ends at its first failure and is undone; the run goes on.
  steps.ignoringFailure([&] {
    steps.set("qmx_hyxx", {{"hy_zjf", 9}});
    steps.add("qmx_hyxx", {{"hy_jf", upgrade::num}});
    steps.set("qmx_hyxx", {{"hy_jf", 0}});
  });
  EXPECT_EQ(db::valueText(database.scalar("SELECT sum(hy_jf) FROM qmx_hyxx")), "7");
  EXPECT_TRUE(database.scalar("SELECT max(hy_zjf) FROM qmx_hyxx").isNull());
}

TEST_F(UpgradeSteps, ProbeAndDataCheck) {
  EXPECT_TRUE(steps.probe("qmx_hyxx", "HY_JF"));
  EXPECT_FALSE(steps.probe("qmx_hyxx", "hy_zjf"));
  EXPECT_FALSE(steps.probe("qmx_none", "id"));
  EXPECT_TRUE(steps.empty("SELECT hy_sn FROM qmx_hyxx WHERE hy_sn=?", {"H9"}));
  EXPECT_TRUE(steps.empty("SELECT NULL FROM qmx_hyxx"));
  EXPECT_FALSE(steps.empty("SELECT hy_sn FROM qmx_hyxx"));
}

}  // namespace
