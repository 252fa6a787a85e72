// A write transaction whose nested parts set no savepoints: they commit
// with it, a part rolled back and caught fails the whole, and a failure
// carried on after through tryExec still has its own savepoint.
#include <gtest/gtest.h>

#include <memory>

#include "core/db/failureinjection.h"
#include "core/db/wholetransaction.h"
#include "tests/support/fixture.h"

namespace {

class WholeTransactionTest : public testsupport::ProgramFolderTest {
 protected:
  void add(const QString& name) { db().exec("INSERT INTO qmx_dw (dw_name) VALUES (?)", {name}); }
  QStringList units() {
    QStringList out;
    for (const auto& r : db().query("SELECT dw_name FROM qmx_dw WHERE dw_name LIKE 'w%' ORDER BY id").rows)
      out << r[0].toString();
    return out;
  }
  int savepoints(const db::FailureInjection& trace) {
    int n = 0;
    for (const auto& st : trace.counted()) n += st.sql.contains("SAVEPOINT", Qt::CaseInsensitive) ? 1 : 0;
    return n;
  }
};

TEST_F(WholeTransactionTest, NestedPartsSetNoSavepointsAndCommitWithIt) {
  {
    db::FailureInjection trace(db(), 0);
    db::WholeTransaction whole(db());
    add("w1");
    {
      db::ScopedTransaction part(db());
      add("w2");
      db::ScopedTransaction inner(db());
      add("w3");
      inner.commit();
      part.commit();
    }
    whole.commit();
    EXPECT_EQ(savepoints(trace), 0);
  }
  EXPECT_EQ(units(), QStringList({"w1", "w2", "w3"}));

  // Once it ended, a nested transaction is a savepoint again that rolls
  // back alone.
  db::ScopedTransaction outer(db());
  add("w4");
  {
    db::ScopedTransaction part(db());
    add("w5");
  }
  outer.commit();
  EXPECT_EQ(units(), QStringList({"w1", "w2", "w3", "w4"}));
}

TEST_F(WholeTransactionTest, AFailureInjectionBegunInsideItAndOutlivingItLeavesSavepointsOnAfter) {
  std::unique_ptr<db::FailureInjection> trace;
  {
    db::WholeTransaction whole(db());
    trace = std::make_unique<db::FailureInjection>(db(), 0);
    add("w1");
    whole.commit();
  }
  trace.reset();
  db::ScopedTransaction outer(db());
  add("w2");
  {
    db::ScopedTransaction part(db());
    add("w3");
  }
  outer.commit();
  EXPECT_EQ(units(), QStringList({"w1", "w2"}));
}

TEST_F(WholeTransactionTest, APartRolledBackAndCaughtFailsTheWhole) {
  {
    db::WholeTransaction whole(db());
    add("w1");
    try {
      db::ScopedTransaction part(db());
      add("w2");
      throw std::runtime_error("refused");
    } catch (const std::runtime_error&) {
    }
    add("w3");
    EXPECT_THROW(whole.commit(), db::DbError);
  }
  EXPECT_EQ(units(), QStringList());
  // The next transaction is whole again.
  db::WholeTransaction next(db());
  add("w4");
  next.commit();
  EXPECT_EQ(units(), QStringList({"w4"}));
}

TEST_F(WholeTransactionTest, AFailureCarriedOnAfterKeepsItsOwnSavepoint) {
  {
    db::WholeTransaction whole(db());
    add("w1");
    EXPECT_FALSE(db().tryExec("INSERT INTO no_such_table (x) VALUES (1)"));
    add("w2");
    whole.commit();
  }
  EXPECT_EQ(units(), QStringList({"w1", "w2"}));
}

}  // namespace
