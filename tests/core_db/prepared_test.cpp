// Statements kept prepared on the connection: they give what the same text
// gives through Database::query/exec, whatever kinds of values each run
// brings, across transactions and after failures, and the crash seam still
// sees every run.
#include <gtest/gtest.h>

#include "core/db/failureinjection.h"
#include "core/db/prepared.h"
#include "tests/support/fixture.h"

namespace {

class PreparedTest : public testsupport::ProgramFolderTest {};

TEST_F(PreparedTest, RunsAgainWithNewValuesOfAnyKind) {
  const db::Prepared insert(db(), "INSERT INTO qmx_goods (g_sn, g_name, g_lsj, g_zdkc) VALUES (?,?,?,?)");
  const db::Prepared byCode(db(), "SELECT g_name, g_lsj, g_zdkc FROM qmx_goods WHERE g_sn=?");
  {
    db::ScopedTransaction tx(db());
    EXPECT_EQ(insert.exec({"P1", QStringLiteral("衬衫'?"), 12, 3}), 1);
    // The same columns with a double, a null and a text number next time.
    EXPECT_EQ(insert.exec({"P2", QVariant(), 12.25, 4.0}), 1);
    tx.commit();
  }
  {
    db::ScopedTransaction tx(db());
    insert.exec({"P3", "x", 1, 1});
    // Left without commit: the row goes, the statement stays usable.
  }
  EXPECT_EQ(insert.exec({"P4", "y", QVariant(), 0}), 1);  // outside a transaction

  const struct {
    const char* code;
    QVariant name;
    double price;
    int stock;
  } expected[] = {{"P1", QStringLiteral("衬衫'?"), 12, 3}, {"P2", QVariant(), 12.25, 4}, {"P4", "y", 0, 0}};
  for (const auto& e : expected) {
    SCOPED_TRACE(e.code);
    const auto rs = byCode.query({e.code});
    ASSERT_EQ(rs.size(), 1);
    EXPECT_EQ(rs.value(0, 0), e.name);
    EXPECT_EQ(rs.value(0, 1).toDouble(), e.price);
    EXPECT_EQ(rs.value(0, 2).toInt(), e.stock);
    EXPECT_EQ(rs.rows, db().query(byCode.sql(), {e.code}).rows);
  }
  EXPECT_TRUE(byCode.query({"P3"}).empty());
  EXPECT_TRUE(db::Prepared(db(), "SELECT id FROM qmx_goods WHERE g_sn=?").scalar({"none"}).isNull());
}

TEST_F(PreparedTest, FailuresAreTheTextsOwnAndLeaveTheConnectionUsable) {
  EXPECT_THROW(db::Prepared(db(), "SELEC 1").query(), db::DbError);
  const db::Prepared count(db(), "SELECT COUNT(*) FROM qmx_dw WHERE dw_name=?");
  EXPECT_THROW(count.query({"a", "b"}), db::DbError);
  {
    db::ScopedTransaction tx(db());
    db().exec("INSERT INTO qmx_dw (dw_name) VALUES ('zz单位')");
    EXPECT_THROW(db::Prepared(db(), "SELECT nothing FROM qmx_dw").query(), db::DbError);
  }
  EXPECT_EQ(count.scalar({QStringLiteral("zz单位")}).toInt(), 0);
  db().exec("INSERT INTO qmx_dw (dw_name) VALUES ('zz单位')");
  EXPECT_EQ(count.scalar({QStringLiteral("zz单位")}).toInt(), 1);
}

TEST_F(PreparedTest, TheCrashSeamCountsAndFailsEachRun) {
  const db::Prepared insert(db(), "INSERT INTO qmx_dw (dw_name) VALUES (?)");
  insert.exec({"a"});  // prepared before the seam is armed
  {
    db::FailureInjection seam(db(), 3);
    db::ScopedTransaction tx(db());  // 1
    insert.exec({"b"});              // 2
    EXPECT_THROW(insert.exec({"c"}), db::DbError);
    EXPECT_TRUE(seam.fired());
    EXPECT_EQ(seam.failedStatement(), insert.sql());
  }
  EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM qmx_dw WHERE dw_name IN ('a','b','c')").toInt(), 1);
  insert.exec({"d"});
  EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM qmx_dw WHERE dw_name='d'").toInt(), 1);
}

}  // namespace
