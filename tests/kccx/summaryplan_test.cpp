// The month stock summary reads the period's ledger rows by kind and date
// and each goods and warehouse's latest balance through the history index,
// without sorting and without probing the goods: shown with each engine's
// plan of the statements it really sends.
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "core/db/failureinjection.h"
#include "stock/rules/qmxtj_stats.h"
#include "tests/support/fixture.h"

namespace {

class SummaryPlan : public testsupport::ProgramFolderTest {};

TEST_F(SummaryPlan, ThePeriodAndEachPairsBalanceComeThroughTheLedgerIndexes) {
  for (const char* date : {"2026-02-10", "2026-03-05", "2026-03-20 10:00:00"})
    db().exec("INSERT INTO qmx_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, ck_sn, gl_sl, gl_je, gl_kc, gl_kczje) "
              "VALUES ('cj', 'CJ1', ?, 'G1', '100001', 2, 10, 2, 10)",
              {date});
  kccx::MovementFilter f;
  f.from = "2026-03-01";
  f.to = "2026-03-31";
  std::vector<db::FailureInjection::Counted> sent;
  for (bool periodOnly : {true, false}) {
    db::FailureInjection counting(db(), 0);
    kccx::storeMovementSummary(db(), "admin", f, periodOnly);
    for (const auto& s : counting.counted())
      if (s.sql.contains("INSERT INTO qmx_qmxhz")) sent.push_back(s);
  }
  ASSERT_EQ(sent.size(), 4u);  // the period's sums and the balances, twice
  const bool server = db().engine() == db::Engine::Postgres;
  // The tables are tiny here: the server must not choose to read them whole.
  if (server) db().exec("SET enable_seqscan = off");
  for (size_t i = 0; i < sent.size(); ++i) {
    QStringList plan;
    for (const auto& row :
         db().query((server ? "EXPLAIN " : "EXPLAIN QUERY PLAN ") + sent[i].sql, sent[i].params).rows)
      plan << row.back().toString();
    const QString text = plan.join('\n');
    SCOPED_TRACE((sent[i].sql + "\n" + text).toStdString());
    const bool sums = i % 2 == 0;
    EXPECT_FALSE(text.contains("qmx_goods g") || text.contains("qmx_goods AS g") || text.contains(" g USING"));
    EXPECT_FALSE(text.contains("qmx_tempspxf"));
    // No ledger read in full: l is the ledger in the sums, the pairs walked in the balances.
    const QRegularExpression fullScan(sums ? QStringLiteral(R"(^SCAN (l|m|x)$)") : QStringLiteral(R"(^SCAN (m|x)$)"),
                                      QRegularExpression::MultilineOption);
    EXPECT_FALSE(text.contains("Seq Scan on qmx_goodslist") || text.contains(fullScan));
    if (sums) {
      // On the server's empty tables any index with the date in its condition
      // may win; the benchmark shows the choice on a year of rows.
      EXPECT_TRUE(server ? text.contains(QRegularExpression(QStringLiteral(R"(Index Cond: .*gl_kdrq >=)")))
                         : text.contains("ix_goodslist_date"));
    } else {
      EXPECT_TRUE(text.contains("ix_goodslist_history"));
      // The latest row of a pair is the first of the index read backwards.
      if (!server) {
        EXPECT_FALSE(text.contains("TEMP B-TREE FOR ORDER BY"));
      }
    }
  }
  if (server) db().exec("RESET enable_seqscan");
  EXPECT_EQ(db().scalar("SELECT sum(hz_rksl) FROM qmx_qmxhz WHERE a_name='admin'").toDouble(), 4.0);
}

}  // namespace
