// A return, a sale of a lent line (both halves or neither) and the cancel
// of a return are whole or absent whichever statement fails and wherever
// the process dies.
#include <gtest/gtest.h>

#include <memory>

#include "tests/posting/loan_fixture.h"
#include "tests/posting/posting_crash.h"

namespace {

struct Case {
  const char* name;
  bool auditedFirst;
  bool returnedFirst;
  int logLines;
};
// The loan's own audit and cancel are in the crash table of every kind.
const Case kCases[] = {
    {"return", true, false, 1},
    {"sale", true, false, 1},
    {"cancel of a return", true, true, 1},
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class LoanCrash : public LoanTest, public ::testing::WithParamInterface<Case> {
 protected:
  void SetUp() override {
    LoanTest::SetUp();
    shirt("G2");
    receipt("CJ2603050002", {{"G2", 3, 9, {{"01", "M", 3}}}});
    audit("CJ2603050002");
    lines = loan("JH26030810001", {{"G1", 3, 5, 0, {{"01", "M", 2}, {"01", "L", 1}}}, {"G2", 1, 9, 0, {{"01", "M", 1}}}});
    const Case& c = GetParam();
    if (c.auditedFirst) {
      ASSERT_TRUE(auditLoan("JH26030810001"));
    }
    if (c.returnedFirst) giveBack(lines[1]);
  }

  crash::Operation op() {
    const QString name = QString::fromLatin1(GetParam().name);
    if (name == "return")
      return [this](db::Database& d) { posting::returnLoanLine(d, {lines[0], "2026-03-10", "100001", ""}, ctx); };
    if (name == "sale")
      return [this](db::Database& d) {
        posting::sellLoanLine(d, {lines[0], "2026-03-09", "100001", "", 50, 120, 0, "现金", 0}, ctx);
      };
    return [this](db::Database& d) { posting::cancelDocument(d, kind("HH"), "HH26031010001", ctx); };
  }

  // New lines and rows carry the ids they took (tid, the sale's id2), which
  // a failed run on the server has used up: those tables are checked by
  // their counts, the rest by their values.
  crash::Invariant invariant(const crash::Operation& operation) {
    static const QStringList kIdTables = {"qmx_khjhsp",   "qmx_khjhspmx", "qmx_goodslist",
                                          "qmx_goodslistmx", "qmx_lsxssp", "qmx_lsxsspmx"};
    QStringList tables = db().tables();
    for (const QString& t : kIdTables) tables.removeAll(t);
    const auto counts = [](db::Database& d) {
      QStringList c;
      for (const QString& t : kIdTables) c << d.scalar("SELECT count(*) FROM " + t).toString();
      return c;
    };
    const auto before = std::make_shared<const crash::Snapshot>(crash::snapshot(db(), tables));
    const QStringList countsBefore = counts(db());
    QStringList countsAfter;
    crash::outcomeOf(db(), [&](db::Database& d) {
      operation(d);
      countsAfter = counts(d);
    });
    const crash::Invariant whole = postingWholeOrAbsent(db(), operation, tables, GetParam().logLines);
    return [=](db::Database& d, const crash::Run& run) {
      whole(d, run);
      EXPECT_EQ(counts(d), crash::snapshot(d, tables) == *before ? countsBefore : countsAfter) << run.number;
    };
  }
  std::vector<qint64> lines;
};

TEST_P(LoanCrash, WholeOrAbsentWhicheverStatementFails) {
  const crash::Operation o = op();
  EXPECT_GT(crash::failEachStatement(db(), o, invariant(o)), 10);
}

TEST_P(LoanCrash, WholeOrAbsentWhereverKilled) {
  const crash::Operation o = op();
  crash::killAtRandom(db(), o, invariant(o), 12);
}

INSTANTIATE_TEST_SUITE_P(Loans, LoanCrash, ::testing::ValuesIn(kCases), [](const auto& info) {
  std::string n = info.param.name;
  for (char& ch : n)
    if (ch == ' ') ch = '_';
  return n;
});

}  // namespace
