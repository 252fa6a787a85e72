// The set-based write-back the replays share, on both engines: more rows
// than one statement takes on the file, several columns, values that
// must come back to the last place, and rows left out staying as they were.
#include <gtest/gtest.h>

#include <vector>

#include "core/db/batchwrite.h"
#include "tests/support/fixture.h"

namespace {

// Works on journal rows that start out alike, with xj_je 1 and xj_ljje -1, so that a row the
// update missed or wrongly touched shows by its values.
class UpdateById : public testsupport::ProgramFolderTest {
 protected:
  // Inserts n rows in one transaction and returns their ids in insertion order, so ids[i] belongs
  // to the i-th row.
  std::vector<qint64> journalRows(int n) {
    std::vector<qint64> ids;
    db::ScopedTransaction tx(db());
    for (int i = 0; i < n; ++i)
      ids.push_back(db().scalar("INSERT INTO qmx_xjyh (xj_rq, gl_djh, xj_dlx, xj_je, xj_ljje, xj_chk, xj_kmmc) "
                                "VALUES ('2024-01-01', 'X', '收款单', 1, -1, '1', '现金') RETURNING id")
                        .toLongLong());
    tx.commit();
    return ids;
  }
  // The column name is put into the SQL text, since a placeholder can stand only for a value; the
  // id is bound.
  double value(const char* column, qint64 id) {
    return db().scalar(QStringLiteral("SELECT %1 FROM qmx_xjyh WHERE id=?").arg(column), {id}).toDouble();
  }
};

// Updates the even rows and then reads all thousand back: even ones must hold their new pair, odd
// ones their starting values.
TEST_F(UpdateById, WritesEveryListedRowAcrossBatchesAndLeavesTheOthers) {
  db().exec("DELETE FROM qmx_xjyh");
  const std::vector<qint64> ids = journalRows(1000);
  // Every other row, so that the list spans more than one file batch.
  std::vector<db::RowValues> writes;
  for (size_t i = 0; i < ids.size(); i += 2) {
    // Row 6 gets -7407.407347 and 0.75: large and small digits together, with the sign negative
    // where i divides by 3.
    const double v = (i % 3 == 0 ? -1.0 : 1.0) * (double(i) * 1234.567891 + 0.000001);
    writes.push_back({ids[i], {v, double(i) / 8}});
  }
  writes.push_back({ids.back() + 1000, {7, 7}});  // no such row: nothing happens
  db::updateById(db(), "qmx_xjyh", {"xj_ljje", "xj_je"}, writes);

  for (size_t i = 0; i < ids.size(); ++i) {
    if (i % 2 == 0) {
      // Only even rows were listed, so row i has its entry at i / 2: row 6 at writes[3].
      const db::RowValues& w = writes[i / 2];
      ASSERT_DOUBLE_EQ(value("xj_ljje", ids[i]), w.values[0]) << "row " << i;
      ASSERT_DOUBLE_EQ(value("xj_je", ids[i]), w.values[1]) << "row " << i;
    } else {
      ASSERT_DOUBLE_EQ(value("xj_ljje", ids[i]), -1) << "row " << i;
      ASSERT_DOUBLE_EQ(value("xj_je", ids[i]), 1) << "row " << i;
    }
  }
  // The unknown id must not have been inserted as a new row either.
  EXPECT_EQ(db().scalar("SELECT count(*) FROM qmx_xjyh").toLongLong(), 1000);
}

TEST_F(UpdateById, ValuesComeBackExactlyAndAnEmptyListWritesNothing) {
  db().exec("DELETE FROM qmx_xjyh");
  const std::vector<qint64> ids = journalRows(4);
  // A fraction with no exact binary form, a tiny negative, sixteen digits and zero; they are
  // compared with EXPECT_EQ, which allows no rounding difference.
  const std::vector<double> values = {0.1, -0.000001, 9999999999.999999, 0};
  std::vector<db::RowValues> writes;
  for (size_t i = 0; i < ids.size(); ++i) writes.push_back({ids[i], {values[i]}});
  db::updateById(db(), "qmx_xjyh", {"xj_ljje"}, writes);
  for (size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(value("xj_ljje", ids[i]), values[i]) << values[i];

  // With no rows to write the call must neither throw nor change what the first call stored.
  db::updateById(db(), "qmx_xjyh", {"xj_ljje"}, {});
  EXPECT_EQ(value("xj_ljje", ids[0]), 0.1);
}

TEST_F(UpdateById, ARoutineThatFailsAfterItsWritesTakesThemBack) {
  db().exec("DELETE FROM qmx_xjyh");
  const std::vector<qint64> ids = journalRows(2);
  EXPECT_THROW(db::inTransaction(db(),
                             [&] {
                               db::updateById(db(), "qmx_xjyh", {"xj_ljje"}, {{ids[0], {5}}, {ids[1], {6}}});
                               // Thrown once updateById has returned, so both rows are already
                               // written inside the transaction and only its rollback can bring
                               // back -1.
                               throw std::runtime_error("half-way");
                             }),
               std::runtime_error);
  EXPECT_EQ(value("xj_ljje", ids[0]), -1);
  EXPECT_EQ(value("xj_ljje", ids[1]), -1);
}

}  // namespace
