// Every registered kind with lines, through the real store: lines with
// cells saved under a number another document holds, audited with the
// ledgers agreeing, cancelled with every table back as before the audit,
// then deleted with its lines and cells.
#include <gtest/gtest.h>

#include <iostream>

#include "core/services/oplog.h"
#include "tests/posting/cancel_fixture.h"
#include "tests/posting/store_builder.h"

namespace {

struct KindCase {
  const char* prefix;
  const char* partner;
  db::Row fields;
  double price;
};

// Header money and settlement columns the kinds' windows fill.
const std::vector<KindCase>& kindCases() {
  static const std::vector<KindCase> cases = {
      {"CJ", "100001", {{"j_yfje", 12}, {"j_sfje", 12}, {"j_hkje", 0}, {"j_jsfs", 1}, {"j_kmmc", "现金"}}, 6},
      {"CT", "100001", {{"th_yfje", -12}, {"th_sfje", -12}, {"th_hkje", 0}, {"th_jsfs", 1}, {"th_kmmc", "现金"}}, 6},
      {"XS", "100001", {{"ls_yfje", 60}, {"ls_sfje", 60}, {"ls_jsfs", 1}, {"ls_kmmc", "现金"}}, 30},
      {"XT", "100001",
       {{"th_yfje", -60}, {"th_sfje", -60}, {"th_hkje", 0}, {"th_qk", 0}, {"th_jsfs", 1}, {"th_kmmc", "现金"}}, 30},
      {"DB", "", {{"ck_in", "100002"}}, 5},
      {"BS", "", {}, 5},
      {"BY", "", {}, 5},
  };
  return cases;
}

class KindsRoundTrip : public CancelTest, public ::testing::WithParamInterface<KindCase> {
 protected:
  void SetUp() override {
    CancelTest::SetUp();
    db().exec("INSERT INTO qmx_ckxx (ck_sn, ck_name, ck_jm, ck_asn) VALUES ('100002', '二号仓库', 'EHCK', '')");
    // What a first audit into the second warehouse creates and its cancel
    // keeps: the month's rows and an empty stock row.
    ensureMonthStockRows(db(), "2026-03");
    db().exec("INSERT INTO qmx_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_xssl, kc_cbj) VALUES ('G1', '100002', 0, 0, 0, 5)");
    state::curOperatorName = "小王";
  }
  void TearDown() override {
    state::curOperatorName.clear();
    CancelTest::TearDown();
  }
  storebuilt::Document document(const KindCase& c, const QString& proposed) {
    storebuilt::Document d;
    d.prefix = c.prefix;
    d.proposedNo = proposed;
    d.date = "2026-03-09";
    d.partnerSn = c.partner;
    d.warehouseSn = "100001";
    d.handlerSn = "100001";
    d.fields = c.fields;
    d.lines = {{"G1", 2, c.price, {{"01", "M", 1}, {"01", "L", 1}}}};
    return d;
  }
};

TEST_P(KindsRoundTrip, SavedUnderATakenNumberAuditedCancelledAndDeleted) {
  const KindCase& c = GetParam();
  const documents::TDocKind& k = kind(c.prefix);
  const QString taken = QString::fromLatin1(c.prefix) + "2603090001";
  // Another operator's document holds the number the entry proposes.
  state::curOperatorName = "小李";
  const QString first = storebuilt::writeThroughStore(db(), document(c, taken));
  state::curOperatorName = "小王";
  const QString docNo = storebuilt::writeThroughStore(db(), document(c, first));
  ASSERT_NE(docNo, first);
  ASSERT_EQ(count(QStringLiteral("SELECT count(*) FROM %1 WHERE %2=?").arg(k.sizes.table, k.sizes.number), {docNo}), 2);

  const Picture before = picture();
  posting::DocumentStore store(db(), k);
  ASSERT_TRUE(store.audit(docNo, ctx, [](db::Database& d, const documents::TDocKind& kk, const QString& no,
                                         const posting::PostingContext& cx) { posting::auditDocument(d, kk, no, cx); }));
  EXPECT_EQ(text(QStringLiteral("SELECT %1 FROM %2 WHERE %3=?").arg(k.header.status, k.header.table, k.header.number),
                 {docNo}),
            "1");
  EXPECT_GT(count("SELECT count(*) FROM qmx_goodslist WHERE gl_djh=?", {docNo}), 0);
  testsupport::expectLedgersAgree(db());

  posting::cancelDocument(db(), k, docNo, ctx);
  EXPECT_EQ(differences(before, picture()).join("\n").toStdString(), "");
  EXPECT_EQ(count("SELECT count(*) FROM qmx_goodslist WHERE gl_djh=?", {docNo}), 0);
  testsupport::expectLedgersAgree(db());

  const qint64 header =
      db().scalar(QStringLiteral("SELECT id FROM %1 WHERE %2=?").arg(k.header.table, k.header.number), {docNo})
          .toLongLong();
  store.deletePending(header);
  EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM %1 WHERE %2=?").arg(k.lines.table, k.lines.number), {docNo}), 0);
  EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM %1 WHERE %2=?").arg(k.sizes.table, k.sizes.number), {docNo}), 0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, KindsRoundTrip, ::testing::ValuesIn(kindCases()),
                         [](const auto& info) { return std::string(info.param.prefix); });

// Which registered kinds with lines the round trip runs, and which not yet.
TEST(KindsRoundTripList, ThePrefixesRunAreListed) {
  QStringList run, notRun;
  for (const documents::TDocKind& k : documents::docKinds()) {
    if (k.lines.table.isEmpty() || !k.audited || !k.cancellable) continue;
    bool found = false;
    for (const KindCase& c : kindCases()) found = found || k.prefix == QString::fromLatin1(c.prefix);
    (found ? run : notRun) << k.prefix;
  }
  std::cout << "round trip over " << run.join(' ').toStdString() << "; not yet " << notRun.join(' ').toStdString()
            << std::endl;
  EXPECT_EQ(run.size(), int(kindCases().size()));
}

}  // namespace
