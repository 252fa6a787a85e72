// The query screens' date range: both ends taken whole whatever the time
// of day a text carries, and written on the bare column so that the
// ledger's and each header table's date index serves it on either engine.
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "coreui/stats/queryparts.h"
#include "tests/support/fixture.h"

namespace {

class StatsDateRange : public testsupport::ProgramFolderTest {
 protected:
  static stats::Filters march() {
    stats::Filters f;
    f.from = QDate(2026, 3, 1);
    f.to = QDate(2026, 3, 31);
    return f;
  }
  // The plan of the statement as one text, each engine's own way.
  QString planOf(const db::Statement& s) {
    const bool server = db().engine() == db::Engine::Postgres;
    QStringList plan;
    for (const auto& row : db().query((server ? "EXPLAIN " : "EXPLAIN QUERY PLAN ") + s.sql, s.params).rows)
      plan << row.back().toString();
    return plan.join('\n');
  }
};

TEST_F(StatsDateRange, BothEndsAreWholeDaysWhateverTheTimeOfDay) {
  struct Case {
    const char* stored;
    bool listed;
  };
  const Case cases[] = {
      {"2026-02-28 23:59:59", false}, {"2026-03-01", true},          {"2026-03-01 00:00:00", true},
      {"2026-03-15 12:30:00", true},  {"2026-03-31", true},          {"2026-03-31 23:59:59", true},
      {"2026-04-01", false},          {"2026-04-01 00:00:00", false}, {"", false},
  };
  for (const Case& c : cases)
    db().exec("INSERT INTO qmx_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, ck_sn) VALUES ('xs', ?, ?, 'G1', '100001')",
              {QString::fromLatin1(c.stored).isEmpty() ? QStringLiteral("EMPTY") : QString::fromLatin1(c.stored),
               QString::fromLatin1(c.stored)});
  db::Statement s{QStringLiteral("SELECT l.gl_kdrq FROM qmx_goodslist l WHERE l.gl_flag IN ('xs','xt')"), {}};
  stats::matchDates(s, QStringLiteral("l.gl_kdrq"), march());
  QStringList got;
  for (const auto& r : db().query(s).rows) got << r[0].toString();
  for (const Case& c : cases) EXPECT_EQ(got.contains(QString::fromLatin1(c.stored)), c.listed) << c.stored;
}

TEST_F(StatsDateRange, TheLedgerAndEveryHeaderTableReadOnlyThePeriodThroughTheirIndex) {
  struct Case {
    const char* from;  // the table and its conditions before the date
    const char* column;
    const char* index;
  };
  const Case cases[] = {
      {"qmx_goodslist l WHERE l.gl_flag='xs'", "l.gl_kdrq", "ix_goodslist_date"},
      {"qmx_goodslist l WHERE l.gl_flag IN ('xs','xt')", "l.gl_kdrq", "ix_goodslist_date"},
      {"qmx_lsxsd a WHERE 1=1", "a.ls_xsrq", "ix_lsxsd_date"},
      {"qmx_xsthd b WHERE 1=1", "b.th_xsrq", "ix_xsthd_date"},
      {"qmx_jhd a WHERE 1=1", "a.j_jhrq", "ix_jhd_date"},
      {"qmx_thd b WHERE 1=1", "b.th_thrq", "ix_thd_date"},
  };
  const bool server = db().engine() == db::Engine::Postgres;
  // The tables are empty here: the server must not choose to read them whole.
  if (server) db().exec("SET enable_seqscan = off");
  for (const Case& c : cases) {
    db::Statement s{"SELECT * FROM " + QString::fromLatin1(c.from), {}};
    stats::matchDates(s, QString::fromLatin1(c.column), march());
    const QString plan = planOf(s);
    SCOPED_TRACE((s.sql + "\n" + plan).toStdString());
    EXPECT_TRUE(plan.contains(QString::fromLatin1(c.index)));
    if (server) {
      EXPECT_TRUE(plan.contains("Index Cond:"));
      EXPECT_FALSE(plan.contains("substr"));
    } else {
      EXPECT_TRUE(plan.contains(QRegularExpression(QStringLiteral(R"(\((\w+=\? AND )?\w+>\? AND \w+<\?\))"))));
    }
  }
  if (server) db().exec("RESET enable_seqscan");
}

}  // namespace
