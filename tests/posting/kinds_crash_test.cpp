// One crash table over every registered audit and cancel: whole or absent
// whichever statement fails and wherever the process dies, through the one
// audit bracket, the ledgers agreeing after each run. The kinds come from
// the registry; each document is written through the store as its window
// writes it (a loan's rows as the loan window does).
#include <gtest/gtest.h>

#include <cstdio>

#include "posting/audit/auditframe.h"
#include "tests/posting/kinds_fixture.h"
#include "tests/posting/posting_crash.h"

namespace {

std::vector<std::string> auditedPrefixes() {
  std::vector<std::string> out;
  for (const documents::TDocKind& k : documents::docKinds())
    if (!k.prefix.isEmpty() && posting::auditFor(k.prefix)) out.push_back(k.prefix.toStdString());
  return out;
}

bool writtenAsLoanRows(const documents::TDocKind& k) {
  return k.prefix == QLatin1String("JH") || k.prefix == QLatin1String("HH");
}

class KindCrashTable : public KindShopTest, public testing::WithParamInterface<std::string> {
 protected:
  void SetUp() override {
    KindShopTest::SetUp();
    const documents::TDocKind& k = kindOf(prefix());
    if (writtenAsLoanRows(k)) {
      docNo = loanRows(k.prefix, k.prefix + "2603090001");
    } else {
      const QString why = notThroughStore(k);
      if (!why.isEmpty()) GTEST_SKIP() << why.toStdString();
      docNo = write(k, k.prefix + "2603090001");
    }
    ASSERT_GT(count(QString("SELECT count(*) FROM %1 WHERE %2=?").arg(k.header.table, k.header.number), {docNo}), 0);
  }
  crash::Operation auditOp() {
    const documents::TDocKind& k = kindOf(prefix());
    return [this, &k](db::Database& d) { posting::auditDocument(d, k, docNo, ctx); };
  }
  crash::Operation cancelOp() {
    const documents::TDocKind& k = kindOf(prefix());
    return [this, &k](db::Database& d) { posting::cancelDocument(d, k, docNo, ctx); };
  }
  // Whole or absent over the tables a whole run changes (a run in one
  // transaction that stops early can change no others), with the log lines
  // it writes (a loan's audit writes none).
  crash::Invariant whole(const crash::Operation& op) {
    int lines = 0;
    const crash::Snapshot before = crash::snapshot(db());
    crash::Snapshot after;
    {
      db::ScopedTransaction undone(db());
      const int logs = logCount();
      op(db());
      lines = logCount() - logs;
      after = crash::snapshot(db());
    }
    QStringList changed;
    for (const auto& [table, rows] : after)
      if (before.at(table) != rows) changed << table;
    return postingWholeOrAbsent(db(), op, changed, lines);
  }
  QString prefix() const { return QString::fromStdString(GetParam()); }
  bool hasCancel() const { return bool(posting::cancelFor(prefix())); }
  QString docNo;
};

TEST_P(KindCrashTable, TheAuditIsWholeOrAbsentWhicheverStatementFails) {
  std::printf("crash table, audit: %s\n", GetParam().c_str());
  const crash::Operation audit = auditOp();
  EXPECT_GT(crash::failEachStatement(db(), audit, whole(audit)), 3);
  EXPECT_TRUE(auditedNow(kindOf(prefix()), docNo));
}
TEST_P(KindCrashTable, TheAuditIsWholeOrAbsentWhereverKilled) {
  const crash::Operation audit = auditOp();
  crash::killAtRandom(db(), audit, whole(audit), 12);
}
TEST_P(KindCrashTable, TheCancelIsWholeOrAbsentWhicheverStatementFails) {
  if (!hasCancel()) GTEST_SKIP() << "the kind has no cancel";
  std::printf("crash table, cancel: %s\n", GetParam().c_str());
  auditOp()(db());
  const crash::Operation cancel = cancelOp();
  EXPECT_GT(crash::failEachStatement(db(), cancel, whole(cancel)), 3);
  EXPECT_FALSE(auditedNow(kindOf(prefix()), docNo));
}
TEST_P(KindCrashTable, TheCancelIsWholeOrAbsentWhereverKilled) {
  if (!hasCancel()) GTEST_SKIP() << "the kind has no cancel";
  auditOp()(db());
  const crash::Operation cancel = cancelOp();
  crash::killAtRandom(db(), cancel, whole(cancel), 12);
}

// Every kind with a registered audit, the overflow and the supplier's
// payment among them.
INSTANTIATE_TEST_SUITE_P(EveryKind, KindCrashTable, testing::ValuesIn(auditedPrefixes()),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

TEST(KindCrashTableList, ThePrefixesAreListed) {
  QStringList audits, cancels, notRun;
  for (const std::string& s : auditedPrefixes()) {
    const QString p = QString::fromStdString(s);
    const documents::TDocKind& k = KindShopTest::kindOf(p);
    const QString why = writtenAsLoanRows(k) ? QString() : KindShopTest::notThroughStore(k);
    if (!why.isEmpty()) {
      notRun << p + " (" + why + ")";
      continue;
    }
    audits << p;
    if (posting::cancelFor(p)) cancels << p;
  }
  std::printf("crash table over the audits of %s; the cancels of %s; not run: %s\n", qPrintable(audits.join(' ')),
              qPrintable(cancels.join(' ')), qPrintable(notRun.join(", ")));
  for (const char* p : {"BY", "FK", "CJ", "XS", "JH", "HH"}) EXPECT_TRUE(audits.contains(QLatin1String(p))) << p;
}

}  // namespace
