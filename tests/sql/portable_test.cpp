#include <gtest/gtest.h>

#include "core/datamodule/datamodule.h"
#include "core/db/tolerated.h"
#include "core/services/codes.h"
#include "core/state/settings.h"
#include "shell/rules/operatorlogin.h"
#include "tests/sql/engines.h"
#include "tests/support/fixture.h"

namespace {

using db::Engine;

// A database with the whole schema and its default rows on one engine:
// the fresh SQLite file, or its tables and rows on a PostgreSQL database.
class SchemaTest : public ::testing::TestWithParam<Engine> {
 protected:
  void SetUp() override {
    if (GetParam() == Engine::Postgres && !testsupport::pgAvailable())
      GTEST_SKIP() << "GARM_PG_HOST is not set: no PostgreSQL server for this test";
    e = std::make_unique<sqltest::EngineDb>(GetParam());
    if (GetParam() == Engine::Postgres) {
      sqltest::copyFreshSchema(e->db());
    } else {
      e->db().close();
      testsupport::makeFreshDatabase(file.path() + "/qmx.mdb");
      e->db().open(file.path() + "/qmx.mdb");
    }
  }
  db::Database& db() { return e->db(); }

  QTemporaryDir file;
  std::unique_ptr<sqltest::EngineDb> e;
};

// Every dataset's default statement runs on both engines and reads the same
// texts from the same rows.
TEST(DefaultStatements, RunOnBothEnginesWithTheSameResult) {
  if (!testsupport::pgAvailable()) GTEST_SKIP() << "GARM_PG_HOST is not set: no PostgreSQL server for this test";
  sqltest::FreshOnBothEngines both;
  db::Database& lite = both.lite();
  db::Database& pg = both.pg();
  // Some rows for the statements that read members and reminders.
  for (db::Database* d : {&lite, &pg}) {
    d->exec("insert into qmx_hyxx (hy_sn,hy_status,hy_qx,hy_sj) values ('100001',0,1,0),('100002',1,0,1)");
    d->exec("insert into qmx_tx (tx_zt,tx_flag) values ('1','0'),('0','1'),(null,null)");
  }
  int checked = 0;
  const auto statements = TF_DataModule::defaultStatements();
  for (auto it = statements.begin(); it != statements.end(); ++it) {
    // The account-set catalogue is a database of its own.
    if (it.value().isEmpty() || it.key() == "QueryXtzt") continue;
    SCOPED_TRACE(it.key().toStdString());
    db::ResultSet a, b;
    ASSERT_NO_THROW(a = lite.query(it.value()));
    ASSERT_NO_THROW(b = pg.query(it.value())) << it.value().toStdString();
    ASSERT_EQ(a.columns, b.columns);
    ASSERT_EQ(a.size(), b.size());
    for (int r = 0; r < a.size(); ++r)
      for (int c = 0; c < int(a.columns.size()); ++c) EXPECT_EQ(db::valueText(a.value(r, c)), db::valueText(b.value(r, c)));
    ++checked;
  }
  EXPECT_GE(checked, 10);
}

TEST_P(SchemaTest, CodesSkipNumbersWithLettersInTheirDigits) {
  db().exec("insert into qmx_hyxx (hy_sn) values ('100005'),('10000A'),('1000099'),('A00009')");
  EXPECT_EQ(nextMemberCardNo(db(), "qmx_hyxx", "hy_sn"), "100006");

  db().exec("insert into qmx_lsxsd (gl_djh) values ('XS26121510005'),('XS2612151A999'),('XS26121599')");
  EXPECT_EQ(newDocNoForDate(db(), "qmx_lsxsd", "gl_djh", "XS", "2026-12-15"), "XS26121510006");
  EXPECT_EQ(newDocNoForDate(db(), "qmx_lsxsd", "gl_djh", "XS", "2026-12-16"), "XS26121610001");

  db().exec("insert into qmx_goods (g_sn) values ('10010005'),('1001000A'),('10020009')");
  EXPECT_EQ(newGoodsCode(db(), "1001"), "10010006");

  // Class keys are numbers in the table, handed in as text.
  EXPECT_EQ(newGoodsClassCode(db(), "2"), "1001");
  db().exec("insert into qmx_goodsclass (gc_sn,gc_key,gc_pid,gc_cid) values ('1000100',3,2,3)");
  EXPECT_EQ(newGoodsClassCode(db(), "3"), "1000101");
}

// A tolerated failure inside the caller's transaction leaves it usable: on
// PostgreSQL the failed statement would otherwise abort all that follows.
TEST_P(SchemaTest, ToleratedFailureKeepsTheCallersTransaction) {
  db().exec("alter table qmx_admin drop column a_jyt");
  db::ScopedTransaction tx(db());
  const ComboItems operators = operatorlogin::loginOperators(db());
  ASSERT_FALSE(operators.empty());
  db().exec("insert into qmx_log (log_time,a_name,log_note) values ('2026-12-15 10:00:00','x','kept')");
  // A failed step's own writes are undone, the caller's stay.
  const auto failure = db::tolerated(db(), [&] {
    db().exec("insert into qmx_log (log_time,a_name,log_note) values ('2026-12-15 10:00:01','x','undone')");
    db().exec("select no_such_column from qmx_log");
  });
  EXPECT_TRUE(failure.has_value());
  tx.commit();
  EXPECT_EQ(db().scalar("select count(*) from qmx_log where log_note='kept'").toLongLong(), 1);
  EXPECT_EQ(db().scalar("select count(*) from qmx_log where log_note='undone'").toLongLong(), 0);
}

TEST_P(SchemaTest, SettingsAfterAMissingTableAreStillRead) {
  db().exec("delete from qmx_backup");
  db().exec("insert into qmx_backup (back_auto,back_sj,back_exit) values (1,7,0)");
  db().exec("drop table qmx_xtcs");
  db().exec("drop table qmx_jfsz");
  settings::backSj = 0;
  ASSERT_NO_THROW(settings::loadSystemParams(db(), QDate(2026, 12, 15)));
  EXPECT_EQ(settings::backSj, 7);
  EXPECT_EQ(settings::backAuto, "1");
  EXPECT_FALSE(db().inTransaction());
}

INSTANTIATE_TEST_SUITE_P(Engines, SchemaTest, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         [](const auto& info) { return std::string(sqltest::engineName(info.param)); });

}  // namespace
