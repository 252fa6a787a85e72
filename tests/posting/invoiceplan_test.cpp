// The invoice ledger's reads of one partner go through its index on every
// condition and in its order, so that a posting does not walk the
// partner's whole history: shown with each engine's query plan of the
// statements the ledger routines really send.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <set>

#include "core/db/failureinjection.h"
#include "posting/ledgers/invoiceledger.h"
#include "tests/support/fixture.h"

namespace {

class InvoicePlan : public testsupport::ProgramFolderTest {};

TEST_F(InvoicePlan, EveryPartnerReadUsesTheWholeIndexInItsOrder) {
  std::vector<db::FailureInjection::Counted> sent;
  {
    db::FailureInjection counting(db(), 0);
    for (const char* date : {"2024-05-01", "2024-05-03", "2024-05-02 10:00:00"})
      posting::writeInvoiceRow(db(), {"CJ1", date, "CJ", "G100", 50, 50, 20, "", "", "", "张三"});
    posting::invoiceBalanceBefore(db(), "G100", "ghs", "2", "2024-05-03");
    posting::deleteInvoiceRows(db(), "CJ1", "2024-05-01");
    sent = counting.counted();
  }
  std::set<QString> seen;
  const bool server = db().engine() == db::Engine::Postgres;
  // The tables are tiny here: the server must not choose to read them whole.
  if (server) db().exec("SET enable_seqscan = off");
  for (const auto& s : sent) {
    if (!s.sql.startsWith("SELECT") || !s.sql.contains("FROM qmx_fpdjb WHERE fp_ghskh=?") || !seen.insert(s.sql).second)
      continue;
    SCOPED_TRACE(s.sql.toStdString());
    QStringList plan;
    for (const auto& row : db().query((server ? "EXPLAIN " : "EXPLAIN QUERY PLAN ") + s.sql, s.params).rows)
      plan << row.back().toString();
    const QString text = plan.join('\n');
    SCOPED_TRACE(text.toStdString());
    if (server) {
      EXPECT_TRUE(text.contains("using ix_fpdjb_partner"));
      EXPECT_TRUE(text.contains(QRegularExpression(R"(Index Cond: .*fp_check = 1.*fp_rq)")));
      EXPECT_FALSE(text.contains("Filter:"));
      EXPECT_FALSE(text.contains("Sort"));
    } else {
      EXPECT_TRUE(text.contains("USING INDEX ix_fpdjb_partner (fp_ghskh=? AND fp_type=? AND fp_check=? AND fp_rq"));
      EXPECT_FALSE(text.contains("TEMP B-TREE"));
    }
  }
  if (server) db().exec("RESET enable_seqscan");
  EXPECT_EQ(seen.size(), 4u);
}

}  // namespace
