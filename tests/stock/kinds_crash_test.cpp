// One crash table over the audits and cancels of the kinds this shop
// writes: whole or absent whichever statement fails and wherever the
// process dies, through the one audit bracket.
#include <gtest/gtest.h>
#include <cstdio>
#include <functional>

#include "posting/auditframe.h"
#include "posting/dispatch.h"
#include "tests/posting/posting_crash.h"
#include "tests/stock/stocktake_fixture.h"

namespace {

class KindCrashTable : public StockControlTest, public testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    StockControlTest::SetUp();
    docNo = QString::fromLatin1(GetParam()) + "2603060001";
    const QString p = QString::fromLatin1(GetParam());
    if (p == "CJ") receipt(docNo, {{"P", 2, 10, {{kRed, kM, 2}}}});
    if (p == "CT") purchaseReturn(docNo, {{"P", 1, 10, {{kRed, kM, 1}}}});
    if (p == "DB") transfer(docNo, {{"P", 2, 10, {{kRed, kM, 1}, {kRed, kL, 1}}}});
    if (p == "PD") stocktake(docNo, {{"P", {{kRed, kM, 4}, {kRed, kL, 3}}}});
    if (p == "BS") correction(docNo, {{"P", 1, 10, {{kRed, kM, 1}}}});
    if (p == "BY") correction(docNo, {{"P", 2, 10, {{kRed, kL, 2}}}});
    if (p == "FK") supplierPayment(docNo);
    ASSERT_GT(count(QString("SELECT count(*) FROM %1 WHERE %2=?").arg(kind(GetParam()).header.table,
                                                                        kind(GetParam()).header.number),
                    {docNo}),
              0)
        << "no document written for " << GetParam();
  }
  // A payment to the supplier as the finance screen saves it, nothing
  // written off (a written-off rest's goods row links to a ledger row by
  // its new id, which a failed run on the server uses up).
  void supplierPayment(const QString& no) {
    db::insertRow(db(), "qmx_ysyfk_dj",
                  {{"gl_djh", no}, {"k_rq", "2026-03-06"}, {"k_fkfs", "现金"}, {"k_yfje", 0}, {"k_sfje", 40},
                   {"k_qcje", 0}, {"k_yhje", 0}, {"k_ljje", 0}, {"k_flag", -1}, {"k_type", "ghs"},
                   {"k_djlx", "FK"}, {"k_djtxt", "付款"}, {"gl_djh2", ""}, {"k_note", "柜台"}, {"u_sn", "100001"},
                   {"a_name", "小王"}, {"k_ghskh", "100001"}, {"k_mlje", 0}, {"k_check", 0}, {"k_checker", ""},
                   {"k_chkrq", ""}});
  }
  crash::Operation auditOp() {
    const documents::TDocKind& k = kind(GetParam());
    return [this, &k](db::Database& d) { posting::auditDocument(d, k, docNo, ctx); };
  }
  crash::Operation cancelOp() {
    const documents::TDocKind& k = kind(GetParam());
    return [this, &k](db::Database& d) { posting::cancelDocument(d, k, docNo, ctx); };
  }
  bool audited() {
    const documents::Header& h = kind(GetParam()).header;
    return count(QString("SELECT count(*) FROM %1 WHERE %2=? AND %3=1").arg(h.table, h.number, h.status), {docNo}) > 0;
  }
  QString docNo;
};

TEST_P(KindCrashTable, TheAuditIsWholeOrAbsentWhicheverStatementFails) {
  std::printf("crash table, audit: %s\n", GetParam());
  const crash::Operation audit = auditOp();
  EXPECT_GT(crash::failEachStatement(db(), audit, postingWholeOrAbsent(db(), audit)), 3);
  EXPECT_TRUE(audited());
}
TEST_P(KindCrashTable, TheAuditIsWholeOrAbsentWhereverKilled) {
  const crash::Operation audit = auditOp();
  crash::killAtRandom(db(), audit, postingWholeOrAbsent(db(), audit), 12);
}
TEST_P(KindCrashTable, TheCancelIsWholeOrAbsentWhicheverStatementFails) {
  if (!posting::cancelFor(GetParam())) GTEST_SKIP() << "the kind has no cancel";
  std::printf("crash table, cancel: %s\n", GetParam());
  auditOp()(db());
  const crash::Operation cancel = cancelOp();
  EXPECT_GT(crash::failEachStatement(db(), cancel, postingWholeOrAbsent(db(), cancel)), 3);
  EXPECT_FALSE(audited());
}
TEST_P(KindCrashTable, TheCancelIsWholeOrAbsentWhereverKilled) {
  if (!posting::cancelFor(GetParam())) GTEST_SKIP() << "the kind has no cancel";
  auditOp()(db());
  const crash::Operation cancel = cancelOp();
  crash::killAtRandom(db(), cancel, postingWholeOrAbsent(db(), cancel), 12);
}

// Every kind this shop writes, the overflow and the supplier's payment
// among them.
INSTANTIATE_TEST_SUITE_P(EveryKind, KindCrashTable, testing::Values("CJ", "CT", "DB", "PD", "BS", "BY", "FK"),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
