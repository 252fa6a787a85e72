/*
 * Checks that different ways into an audit refuse and post alike. The first test puts short sales
 * and purchase returns on top of the fixture's stock, audits them through three callers, and
 * compares the refusal with the stock report and the database with a snapshot; it then allows
 * negative stock and posts one of the same documents. The second test settles receipts for less
 * than their total through two callers and looks at the difference written off. Both end by
 * checking that the ledgers agree.
 */
#include <gtest/gtest.h>
#include <functional>

#include "posting/audit/auditframe.h"
#include "posting/store/documentstore.h"
#include "posting/ledgers/tempstock.h"
#include "tests/posting/sales_fixture.h"
#include "tests/support/crash.h"
#include "tests/support/fixture.h"

namespace {

class AuditBracket : public SalesTest {
 protected:
  // A pending document of the kind taking 7 red M of G1 (the receipt left 6).
  qint64 shortDocument(const char* prefix, const QString& docNo) {
    // Anything but XS becomes a purchase return, so a further kind needs its own branch here.
    if (QLatin1String(prefix) == QLatin1String("XS")) return sale(docNo, {{"G1", 7, 12, 5, {{"01", "M", 7}}}});
    return purchaseReturn(docNo, {{"G1", 7, 5, {{"01", "M", 7}}}});
  }
};

using BracketCaller = std::function<void(db::Database&, const documents::TDocKind&, const QString& docNo,
                                         qint64 headerId, const posting::PostingContext&)>;

TEST_F(AuditBracket, AShortSaleOrReturnIsRefusedWhoeverAuditsIt) {
  const struct {
    const char* name;
    BracketCaller audit;
  } callers[] = {
      {"garmcheck, benches and tests",
       [](db::Database& d, const documents::TDocKind& k, const QString& no, qint64, const posting::PostingContext& c) {
         posting::auditDocument(d, k, no, c);
       }},
      {"a form's audit",
       [](db::Database& d, const documents::TDocKind& k, const QString& no, qint64, const posting::PostingContext& c) {
         posting::DocumentStore(d, k).audit(no, c);
       }},
      {"the audit dialog",
       [](db::Database& d, const documents::TDocKind& k, const QString&, qint64 id, const posting::PostingContext& c) {
         posting::DocumentStore(d, k).auditPrepared(id, c, [](db::Database&, const QString&, qint64) {});
       }},
  };
  const struct {
    const char* prefix;
    const char* verb;
  } kinds[] = {{"XS", "销售"}, {"CT", "退货"}};
  // Runs on across both kinds: the sales get 0001 to 0003 and the returns 0004 to 0006. The last
  // part of the test relies on this when it names XS2603080001.
  int n = 0;
  for (const auto& k : kinds)
    for (const auto& caller : callers) {
      SCOPED_TRACE(std::string(k.prefix) + ": " + caller.name);
      const QString docNo = QString::fromLatin1(k.prefix) + QStringLiteral("260308%1").arg(++n, 4, 10, QChar('0'));
      const qint64 id = shortDocument(k.prefix, docNo);
      const documents::TDocKind& kd = kind(k.prefix);
      // The expected text is worked out from the still pending document, before an audit is tried.
      // The M cell would go from 6 to -1.
      const QString report = posting::negativeStockReport(db(), kd.sizes.table, QStringLiteral("100001"), docNo,
                                                          QString::fromUtf8(k.verb), ctx.settings);
      ASSERT_TRUE(report.endsWith(QStringLiteral("库存出现负数，不能") + QString::fromUtf8(k.verb)))
          << report.toStdString();
      // Taken after the document is saved, so the comparison covers just the refused audit. An
      // unchanged database also leaves the 6 pieces in stock, which keeps the next document short.
      const crash::Snapshot untouched = crash::snapshot(db());
      EXPECT_EQ(testsupport::userErrorText([&] { caller.audit(db(), kd, docNo, id, ctx); }), report);
      EXPECT_EQ(crash::snapshot(db()), untouched);
    }

  // With zero stock allowed the same audit posts.
  ctx.settings.negativeStockAllowed = true;
  posting::auditDocument(db(), kind("XS"), "XS2603080001", ctx);
  EXPECT_EQ(count("SELECT count(*) FROM qmx_lsxsd WHERE gl_djh='XS2603080001' AND ls_status=1"), 1);
  // 6 in stock less the 7 sold. The other five documents are still pending and take nothing.
  EXPECT_DOUBLE_EQ(cell("G1", "M"), -1);
  testsupport::expectLedgersAgree(db());
}

TEST_F(AuditBracket, AReceiptSettledByThePaidAmountWritesOffTheRestWhoeverAuditsIt) {
  const struct {
    const char* name;
    std::function<void(const QString&)> audit;
  } callers[] = {
      {"garmcheck, benches and tests", [&](const QString& no) { posting::auditDocument(db(), kind("CJ"), no, ctx); }},
      {"a form's audit", [&](const QString& no) { posting::DocumentStore(db(), kind("CJ")).audit(no, ctx); }},
  };
  int n = 0;
  for (const auto& caller : callers) {
    SCOPED_TRACE(caller.name);
    const QString docNo = QStringLiteral("CJ260306%1").arg(++n, 4, 10, QChar('0'));
    Header h;
    h.mode = 0;
    // Ten pieces at 5 come to 50, so paying 45 leaves 5 for the audit to write into j_yhje.
    h.paid = 45;
    receipt(docNo, {{"G1", 10, 5, {{"01", "M", 10}}}}, h);
    caller.audit(docNo);
    EXPECT_EQ(count("SELECT count(*) FROM qmx_jhd WHERE j_sn=? AND j_status=1", {docNo}), 1);
    EXPECT_DOUBLE_EQ(number("SELECT j_yhje FROM qmx_jhd WHERE j_sn=?", {docNo}), 5);
  }
  testsupport::expectLedgersAgree(db());
}

}  // namespace
