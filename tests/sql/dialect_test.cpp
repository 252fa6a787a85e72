/*
 * Checks the SQL fragments built by db::sql, which hide the differences between SQLite and
 * PostgreSQL. A test puts its values into the single row of table v, selects the fragment over it
 * and compares the answer with a fixed expectation, so both engines are held to the same table of
 * cases. SetUp makes a new database for each test, and the PostgreSQL runs are skipped when no
 * server is at hand.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "core/db/dialect.h"
#include "platform/base/rounding.h"
#include "tests/sql/engines.h"

namespace {

using db::Engine;
namespace sql = db::sql;

// Each helper is run over rows of one small table on every engine at hand
// and must give the same values there.
class DialectTest : public ::testing::TestWithParam<Engine> {
 protected:
  // A skip here returns before the database is made, and GoogleTest then leaves out the test body,
  // so db() is not reached with an empty pointer.
  void SetUp() override {
    if (GetParam() == Engine::Postgres && !testsupport::pgAvailable())
      GTEST_SKIP() << "GARM_PG_HOST is not set: no PostgreSQL server for this test";
    e = std::make_unique<sqltest::EngineDb>(GetParam());
    db().exec("CREATE TABLE v (id integer, s text, r double precision, a double precision, b double precision)");
  }
  db::Database& db() { return e->db(); }

  // One row holding the values; returns the fragment's value on it.
  QVariant on(const QString& fragment, const db::Params& row, const db::Params& extra = {}) {
    // The old row goes first, so a test can call this repeatedly and id 1 still names one row.
    // `row` fills s, r, a and b in that order; `extra` fills the placeholders inside the fragment.
    db().exec("DELETE FROM v");
    db().exec("INSERT INTO v (id, s, r, a, b) VALUES (1, ?, ?, ?, ?)", row);
    return db().scalar("SELECT " + fragment + " FROM v WHERE id=1", extra);
  }
  // A condition's truth on one row (null counts as false, as in WHERE).
  bool holds(const QString& condition, const db::Params& row, const db::Params& extra = {}) {
    return on("CASE WHEN " + condition + " THEN 1 ELSE 0 END", row, extra).toLongLong() == 1;
  }

  std::unique_ptr<sqltest::EngineDb> e;
};

// An invalid QVariant, bound as SQL NULL; it is distinct from the empty text, which several cases
// test separately.
const QVariant null;

// Empty text is not a number here, and full-width digits are refused although Unicode counts them
// as digits.
TEST_P(DialectTest, DigitsOnlyAcceptsAsciiDigitsAndNothingElse) {
  struct Case {
    QVariant s;
    bool digits;
  };
  const Case cases[] = {{"123", true}, {"007", true},   {"", false},    {"12a", false},  {"a12", false},
                        {" 12", false}, {"12 ", false}, {"1.5", false}, {"-1", false},   {"１２", false},
                        {null, false}};
  for (const auto& c : cases)
    EXPECT_EQ(holds(sql::digitsOnly(db(), "s"), {c.s, null, null, null}), c.digits) << c.s.toString().toStdString();
  // On a part of the column, as the document numbers test their serial.
  EXPECT_TRUE(holds(sql::digitsOnly(db(), "substr(s,3,3)"), {"XS123Z", null, null, null}));
  // The part taken is 1Z3, so a letter inside it fails; in XS123Z above, the Z lies outside the
  // part.
  EXPECT_FALSE(holds(sql::digitsOnly(db(), "substr(s,3,3)"), {"XS1Z3", null, null, null}));
}

// Positions count characters, not bytes: 库 is at 2 although 仓 takes three bytes in UTF-8. In the
// list of codes, six digits and a comma come before the second code, hence 8.
TEST_P(DialectTest, PositionIsOneBasedAndZeroWhenAbsent) {
  struct Case {
    QString s, needle;
    qlonglong at;
  };
  const Case cases[] = {{"abc", "b", 2}, {"abc", "x", 0}, {"100001,100002,", "100002", 8}, {"仓库一", "库", 2}};
  for (const auto& c : cases)
    EXPECT_EQ(on(sql::position(db(), "s", "?"), {c.s, null, null, null}, {c.needle}).toLongLong(), c.at)
        << c.s.toStdString();
  // Null text gives null, not the 0 that means absent.
  EXPECT_TRUE(on(sql::position(db(), "s", "?"), {null, null, null, null}, {"a"}).isNull());
}

TEST_P(DialectTest, JoinTextsJoinsTheGroupWithTheSeparator) {
  db().exec("CREATE TABLE g (k integer, s text)");
  for (const auto& [k, s] : std::initializer_list<std::pair<int, const char*>>{{1, "红"}, {1, "蓝"}, {1, "it's"}, {2, "白"}})
    db().exec("INSERT INTO g (k, s) VALUES (?, ?)", {k, QString::fromUtf8(s)});
  // The separator itself holds a single quote, so the helper must quote it properly inside the
  // SQL.
  const auto rs = db().query("SELECT k, " + sql::joinTexts(db(), "s", "'; ") + " AS j FROM g GROUP BY k ORDER BY k");
  ASSERT_EQ(rs.size(), 2);
  QStringList parts = rs.text(0, "j").split("'; ");
  // The order inside a group is not part of the promise, so the parts are sorted before comparing.
  std::sort(parts.begin(), parts.end());
  EXPECT_EQ(parts, (QStringList{"it's", "红", "蓝"}));
  EXPECT_EQ(rs.text(1, "j"), "白");
}

// Besides exact halves such as 2.5 to 3 and -2.5 to -3, the cases hold decimals like 1.005, whose
// binary value lies just below the half and which must still give 1.01.
TEST_P(DialectTest, RoundToIsHalfAwayFromZeroAndEqualsTheProgramsRounding) {
  struct Case {
    double value;
    int decimals;
    double expected;
  };
  const Case cases[] = {
      {0.5, 0, 1},        {1.5, 0, 2},        {2.5, 0, 3},          {-0.5, 0, -1},     {-2.5, 0, -3},
      {0.125, 2, 0.13},   {-0.125, 2, -0.13}, {1.005, 2, 1.01},     {2.675, 2, 2.68},  {-2.675, 2, -2.68},
      {1234.5678, 3, 1234.568}, {0.0449999, 2, 0.04}, {0, 2, 0}, {99.995, 2, 100}, {-1e-12, 2, 0},
  };
  for (const auto& c : cases) {
    const double got = on(sql::roundTo(db(), "r", c.decimals), {null, c.value, null, null}).toDouble();
    EXPECT_DOUBLE_EQ(got, c.expected) << c.value << " to " << c.decimals;
    // Exact equality, where the line above allows a few units in the last place: a figure rounded
    // in SQL must equal the same figure rounded by the program.
    EXPECT_EQ(got, roundTo(c.value, c.decimals)) << c.value << " to " << c.decimals;
  }
  EXPECT_TRUE(on(sql::roundTo(db(), "r", 2), {null, null, null, null}).isNull());
  // Integers and sums of a column round the same way.
  EXPECT_DOUBLE_EQ(on(sql::roundTo(db(), "id * 5 / 2.0", 0), {null, null, null, null}).toDouble(), 3);
  // A bare placeholder is refused with an exception instead of being turned into SQL.
  EXPECT_THROW(sql::roundTo(db(), "?", 2), std::logic_error);
}

// Plain patterns keep % and _ as wildcards, while likeContaining must make them literal: 50% finds
// 50%off but not 500ff. An exclamation mark in the search text must match itself too.
TEST_P(DialectTest, LikeNoCaseIgnoresAsciiCaseAndHonoursTheEscape) {
  struct Case {
    QString s, pattern;
    bool match;
  };
  const Case cases[] = {
      {"Abc", "a%", true},
      {"abc", "A_C", true},
      {"ABC", "%b%", true},
      {"衬衫", "%衬%", true},
      {"50%off", sql::likeContaining("50%"), true},
      {"500ff", sql::likeContaining("50%"), false},
      {"a_b", sql::likeContaining("A_B"), true},
      {"axb", sql::likeContaining("a_b"), false},
      {"wow!", sql::likeContaining("w!"), true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(holds(sql::likeNoCase(db(), "s", "?"), {c.s, null, null, null}, {c.pattern}), c.match)
        << c.s.toStdString() << " like " << c.pattern.toStdString();
}

// Leading blanks and a sign are accepted and trailing text is dropped; text without a leading
// number gives 0, and only null gives null.
TEST_P(DialectTest, ToIntegerTakesTheLeadingWholeNumberOrTruncates) {
  struct Case {
    QVariant s;
    QVariant r;
    QVariant expected;
  };
  const Case cases[] = {
      {"12", null, 12},    {" 12", null, 12},  {"12abc", null, 12}, {"abc", null, 0}, {"", null, 0},
      {"-7", null, -7},    {"+5", null, 5},    {"12.7", null, 12},  {null, null, null},
  };
  for (const auto& c : cases) {
    const QVariant got = on(sql::toInteger(db(), "s"), {c.s, null, null, null});
    // Nullness is compared on its own because a null QVariant converts to 0 and would pass for a
    // real 0.
    EXPECT_EQ(got.isNull(), c.expected.isNull()) << c.s.toString().toStdString();
    if (!c.expected.isNull()) {
      EXPECT_EQ(got.toLongLong(), c.expected.toLongLong()) << c.s.toString().toStdString();
    }
  }
  // Numbers are cut toward zero, not rounded (PostgreSQL's own cast rounds).
  for (const auto& [value, expected] : std::initializer_list<std::pair<double, qlonglong>>{{12.7, 12}, {-12.7, -12}, {0.99, 0}})
    EXPECT_EQ(on(sql::toInteger(db(), "r"), {null, value, null, null}).toLongLong(), expected) << value;
}

// PostgreSQL's own GREATEST and LEAST skip nulls, while SQLite's two-argument max and min return
// null; the helpers must follow the latter on both.
TEST_P(DialectTest, GreaterAndLesserAreNullWhenEitherIsNull) {
  struct Case {
    QVariant a, b, greater, lesser;
  };
  const Case cases[] = {{1.0, 2.0, 2.0, 1.0}, {-3.0, -4.0, -3.0, -4.0}, {null, 2.0, null, null}, {5.0, null, null, null}};
  for (const auto& c : cases) {
    const QVariant g = on(sql::greater(db(), "a", "b"), {null, null, c.a, c.b});
    const QVariant l = on(sql::lesser(db(), "a", "b"), {null, null, c.a, c.b});
    EXPECT_EQ(g.isNull(), c.greater.isNull());
    EXPECT_EQ(l.isNull(), c.lesser.isNull());
    if (!c.greater.isNull()) {
      EXPECT_EQ(g.toDouble(), c.greater.toDouble());
    }
    if (!c.lesser.isNull()) {
      EXPECT_EQ(l.toDouble(), c.lesser.toDouble());
    }
  }
}

// The engine's name becomes the suffix of the test name, so a failure shows where it happened.
INSTANTIATE_TEST_SUITE_P(Engines, DialectTest, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         [](const auto& info) { return std::string(sqltest::engineName(info.param)); });

}  // namespace
