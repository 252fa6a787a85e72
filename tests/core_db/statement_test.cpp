// Rows written by column name on both engines: values bound as they are
// (texts with quotes and placeholders, nulls, numbers), the new id handed
// back, and names that are not plain identifiers refused before any SQL.
#include <gtest/gtest.h>

#include <limits>

#include "core/db/statement.h"
#include "tests/support/fixture.h"

namespace {

class RowHelper : public testsupport::ProgramFolderTest {};

// The text holds a quote, a question mark, a semicolon and a comment start, so reading it back
// unchanged shows that it was bound and not pasted into the SQL. The two inserts must stay back to
// back for the second id to be the first plus one.
TEST_F(RowHelper, InsertsAndUpdatesByColumnNameWithBoundValues) {
  const QString tricky = QStringLiteral("S'-XL?) ; DROP TABLE qmx_dw --");
  const qint64 a = db::insertRow(db(), "qmx_dw", {{"dw_name", tricky}});
  const qint64 b = db::insertRow(db(), "qmx_dw", {{"dw_name", QStringLiteral("件")}});
  EXPECT_GT(a, 0);
  EXPECT_EQ(b, a + 1);
  EXPECT_EQ(db().scalar("SELECT dw_name FROM qmx_dw WHERE id=?", {a}).toString(), tricky);

  // The result is the number of rows changed: 1 for the existing id, 0 and no exception for an id
  // that no row has. Row a is read again below to show that the key kept the update off it.
  EXPECT_EQ(db::updateRow(db(), "qmx_dw", {{"dw_name", QStringLiteral("双")}}, "id", b), 1);
  EXPECT_EQ(db::updateRow(db(), "qmx_dw", {{"dw_name", QStringLiteral("双")}}, "id", b + 100), 0);
  EXPECT_EQ(db().scalar("SELECT dw_name FROM qmx_dw WHERE id=?", {b}).toString(), QStringLiteral("双"));
  EXPECT_EQ(db().scalar("SELECT dw_name FROM qmx_dw WHERE id=?", {a}).toString(), tricky);
}

TEST_F(RowHelper, NumbersAndNullsKeepTheirTypes) {
  const qint64 id = db::insertRow(db(), "qmx_goods",
                                  {{"g_sn", "T1"}, {"g_name", QVariant()}, {"g_lsj", 12.5}, {"g_zdkc", 7}});
  const auto rs = db().query("SELECT g_name, g_lsj, g_zdkc FROM qmx_goods WHERE id=?", {id});
  ASSERT_EQ(rs.rows.size(), 1u);
  EXPECT_TRUE(rs.rows[0][0].isNull());
  EXPECT_EQ(rs.rows[0][1].toDouble(), 12.5);
  EXPECT_EQ(rs.rows[0][2].toLongLong(), 7);
}

// Each bad name stands in another place: table, written column, key column. An empty row is
// refused in the same way. The closing count shows that no refused call left an 'x' behind.
TEST_F(RowHelper, NamesThatAreNotIdentifiersAreRefused) {
  const db::Row row{{"dw_name", "x"}};
  EXPECT_THROW(db::insertRow(db(), "qmx_dw; DROP TABLE qmx_dw", row), std::invalid_argument);
  EXPECT_THROW(db::insertRow(db(), "qmx_dw", {{"dw_name=1,dw_name", "x"}}), std::invalid_argument);
  EXPECT_THROW(db::updateRow(db(), "qmx_dw", row, "id OR 1=1", 1), std::invalid_argument);
  EXPECT_THROW(db::insertRow(db(), "qmx_dw", {}), std::invalid_argument);
  EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM qmx_dw WHERE dw_name='x'").toInt(), 0);
}

TEST_F(RowHelper, StatementValuesRunAsTheirTextAndParameters) {
  // The 1=1 lets every later condition begin with AND. Text and parameter are added in one call,
  // which keeps the placeholders and their values in the same order.
  db::Statement s{"SELECT COUNT(*) FROM qmx_dw WHERE 1=1", {}};
  db::insertRow(db(), "qmx_dw", {{"dw_name", "米"}});
  s.add(" AND dw_name=?", {QStringLiteral("米")});
  EXPECT_EQ(db().scalar(s).toInt(), 1);
  EXPECT_EQ(db().query(s).rows.size(), 1u);
  EXPECT_EQ(db().exec({"UPDATE qmx_dw SET dw_name=? WHERE dw_name=?", {QStringLiteral("码"), QStringLiteral("米")}}), 1);
}

}  // namespace

// Halves round away from zero, and the range is judged after rounding: 2147483647.6 is below
// 2147483648 but rounds up to it, so it gives no value, while both ends of the int range are still
// accepted. NaN and infinity give no value either.
TEST(IntegerColumnValue, RoundsWithinTheServersIntegerRangeAndRefusesTheRest) {
  struct Case {
    double in;
    std::optional<int> out;
  } cases[] = {{0, 0},
               {12.5, 13},
               {-12.5, -13},
               {2147483647, 2147483647},
               {-2147483648.0, std::numeric_limits<int>::min()},
               {2147483647.6, std::nullopt},
               {2147483648.0, std::nullopt},
               {-2147483649.0, std::nullopt},
               {1e20, std::nullopt},
               {std::numeric_limits<double>::infinity(), std::nullopt},
               {std::numeric_limits<double>::quiet_NaN(), std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(db::integerColumnValue(c.in), c.out) << c.in;
}
