// Every registered kind, through the real store: lines with cells (or the
// header alone) saved under a number another document holds, audited with
// the ledgers agreeing, cancelled with every table back as before the
// audit, then deleted with its lines and cells. The kinds come from the
// registry; one the store cannot take yet is named with why.
#include <gtest/gtest.h>

#include <iostream>

#include "tests/posting/kinds_fixture.h"

namespace {

std::vector<std::string> roundTripPrefixes() {
  std::vector<std::string> out;
  for (const documents::TDocKind& k : documents::docKinds())
    if (!k.prefix.isEmpty()) out.push_back(k.prefix.toStdString());
  return out;
}

class KindsRoundTrip : public KindShopTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(KindsRoundTrip, SavedUnderATakenNumberAuditedCancelledAndDeleted) {
  const documents::TDocKind& k = kindOf(QString::fromStdString(GetParam()));
  const QString why = notThroughStore(k);
  if (!why.isEmpty()) GTEST_SKIP() << why.toStdString();
  const bool lines = !k.lines.table.isEmpty(), cells = !k.sizes.table.isEmpty();
  const QString taken = k.prefix + "2603090001";
  // Another operator's document holds the number the entry proposes.
  state::curOperatorName = "小李";
  const QString first = write(k, taken);
  state::curOperatorName = "小王";
  const QString docNo = write(k, first);
  ASSERT_NE(docNo, first);
  if (cells) {
    ASSERT_GT(count(QStringLiteral("SELECT count(*) FROM %1 WHERE %2=? AND %3<>0").arg(k.sizes.table, k.sizes.number,
                                                                                      k.sizes.line),
                    {docNo}),
              0);
  }

  const Picture before = picture();
  posting::DocumentStore store(db(), k);
  if (lines)
    ASSERT_TRUE(store.audit(docNo, ctx, [](db::Database& d, const documents::TDocKind& kk, const QString& no,
                                           const posting::PostingContext& cx) { posting::auditDocument(d, kk, no, cx); }));
  else
    ASSERT_TRUE(store.audit(docNo, ctx));
  if (!k.header.status.isEmpty()) {
    EXPECT_TRUE(auditedNow(k, docNo));
  }
  if (k.ledger()) {
    EXPECT_GT(count("SELECT count(*) FROM qmx_goodslist WHERE gl_djh=?", {docNo}), 0);
  }
  if (!k.ledgerTable.isEmpty()) {
    EXPECT_GT(count(QStringLiteral("SELECT count(*) FROM %1 WHERE gl_djh=?").arg(k.ledgerTable), {docNo}), 0);
  }
  testsupport::expectLedgersAgree(db());
  if (!posting::cancelFor(k.prefix)) return;

  posting::cancelDocument(db(), k, docNo, ctx);
  EXPECT_EQ(differences(before, picture()).join("\n").toStdString(), "");
  EXPECT_EQ(count("SELECT count(*) FROM qmx_goodslist WHERE gl_djh=?", {docNo}), 0);
  testsupport::expectLedgersAgree(db());

  const QVariant header =
      db().scalar(QStringLiteral("SELECT id FROM %1 WHERE %2=?").arg(k.header.table, k.header.number), {docNo});
  // A kind whose cancel takes the document away leaves nothing to delete.
  if (!header.isNull()) store.deletePending(header.toLongLong());
  EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM %1 WHERE %2=?").arg(k.header.table, k.header.number), {docNo}),
            0);
  if (lines) {
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM %1 WHERE %2=?").arg(k.lines.table, k.lines.number), {docNo}),
              0);
  }
  if (cells) {
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM %1 WHERE %2=?").arg(k.sizes.table, k.sizes.number), {docNo}),
              0);
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, KindsRoundTrip, ::testing::ValuesIn(roundTripPrefixes()),
                         [](const auto& info) { return info.param; });

// Which registered kinds the round trip runs (with or without lines, with
// or without a cancel), and which not and why.
TEST(KindsRoundTripList, ThePrefixesRunAreListed) {
  QStringList withLines, headerOnly, notRun;
  for (const documents::TDocKind& k : documents::docKinds()) {
    if (k.prefix.isEmpty()) continue;
    const QString why = KindShopTest::notThroughStore(k);
    const QString name = k.prefix + (posting::cancelFor(k.prefix) ? QString() : QStringLiteral(" (no cancel)"));
    if (!why.isEmpty())
      notRun << k.prefix + " (" + why + ")";
    else
      (k.lines.table.isEmpty() ? headerOnly : withLines) << name;
  }
  std::cout << "round trip with lines: " << withLines.join(", ").toStdString()
            << "\nround trip without lines: " << headerOnly.join(", ").toStdString()
            << "\nnot run: " << notRun.join(", ").toStdString() << std::endl;
  EXPECT_GE(withLines.size(), 12);
}

}  // namespace
