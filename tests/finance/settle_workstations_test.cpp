// Two workstations settling the same open sales at the same moment: real
// processes over one database of either engine; whichever saves second
// sees the first's receipt and never takes the same money again.
#include <QCoreApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "core/state/state.h"
#include "posting/ledgers/partnerledger.h"
#include "tests/support/fixture.h"
#include "tests/support/ledger_check.h"
#include "tests/support/workstations.h"

namespace {

// One open sale is made for each round. A long run gives the two processes many chances to meet on
// the same document.
constexpr int kSettleRounds = 120;
constexpr double kSettleDue = 80;

// One pairing of the two workstations. The caps are text because they go to the helper process as
// command-line arguments, and name becomes the suffix of the test's name, so it has to stay a
// plain identifier.
struct SettleRace {
  const char* name;
  const char *capA, *capB;  // "0": the whole open amount
  bool audits;              // the audit at save raises the paid-back amount
};

// GoogleTest finds this function by argument lookup, so it has to stay in the namespace of
// SettleRace. Without it a failure would print the bytes of the struct.
void PrintTo(const SettleRace& r, std::ostream* os) { *os << r.name; }

class SettleWorkstations : public ::testing::TestWithParam<SettleRace> {};

// The sales are prepared here, both helpers then work through the same documents, and the checks
// compare what they printed with what the database holds. Which one wins a document is left open,
// so the assertions hold for either order.
TEST_P(SettleWorkstations, TheSecondSeesTheFirstsAmount) {
  const SettleRace& c = GetParam();
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  testsupport::SharedDatabase shared(dir.path());
  db::Database& db = shared.db();
  db.exec("INSERT INTO qmx_khxx (kh_sn, kh_name, kh_jm, kh_forbid, ck_sn, kh_lwje) VALUES ('200001', '华联商场', "
          "'HLSC', 0, '-1', 0)");
  QStringList docs;
  for (int i = 0; i < kSettleRounds; ++i) {
    // The helpers are told only the first number and the count of rounds, so the numbers run
    // without a gap from XS26030510001 to XS26030510120.
    const QString no = "XS260305" + QString::number(10001 + i);
    db.exec("INSERT INTO qmx_lsxsd (gl_djh, kh_sn, u_sn, ls_yfje, ls_sfje, ls_yhje, ls_hkje, ls_kmmc, ls_note, "
            "ls_xsrq) VALUES (?, '200001', '100001', ?, 0, 0, 0, '现金', '', '2026-03-05')",
            {no, kSettleDue});
    posting::writePartnerRow(db, {.docNo = no,
                                  .date = "2026-03-05",
                                  .partnerSn = "200001",
                                  .kind = "kh",
                                  .docKind = "XS",
                                  .docText = "XS",
                                  .account = "现金",
                                  .due = kSettleDue,
                                  .handlerSn = "100001",
                                  .operatorName = "小王"});
    docs << no;
  }
  // Read after the sales are posted and before the helpers start, as the starting point for the
  // balance check at the end.
  const double owedBefore = db.scalar("SELECT kh_lwje FROM qmx_khxx WHERE kh_sn='200001'").toDouble();
  const QString helper = QCoreApplication::applicationDirPath() + "/settle_documents";
  const QString rounds = QString::number(kSettleRounds), audit = c.audits ? "1" : "0";
  const QStringList out = testsupport::runWorkstationsTogether(
      helper, dir.path(), shared.where(),
      {{"甲", {"甲", docs.first(), rounds, c.capA, audit}}, {"乙", {"乙", docs.first(), rounds, c.capB, audit}}});
  int settled = 0;
  double amount = 0;
  for (const QString& printed : out) {
    // Each process prints three words. The first is added up as its number of settlements and the
    // third as the money it took.
    const QStringList w = printed.trimmed().split(' ');
    ASSERT_EQ(w.size(), 3) << printed.toStdString();
    settled += w[0].toInt();
    amount += w[2].toDouble();
  }

  EXPECT_EQ(db.scalar("SELECT count(*) FROM qmx_ysyfk_dj WHERE k_djlx='SK'").toInt(), settled);
  EXPECT_NEAR(db.scalar("SELECT coalesce(sum(k_sfje),0) FROM qmx_ysyfk_dj WHERE k_djlx='SK'").toDouble(), amount, 1e-6);
  // The caps are C strings, and == between them would compare pointers; QByteArray compares the
  // text.
  const bool wholeOnBothSides = QByteArray(c.capA) == "0" && QByteArray(c.capB) == "0";
  for (const QString& no : docs) {
    SCOPED_TRACE(no.toStdString());
    const auto regs = db.query("SELECT k_sfje, k_check FROM qmx_ysyfk_dj WHERE gl_djh2=? ORDER BY id", {no});
    ASSERT_GE(regs.size(), 1) << "the first to save always settles";
    double sum = 0;
    for (int r = 0; r < regs.size(); ++r) sum += regs.number(r, "k_sfje");
    EXPECT_LE(sum, kSettleDue + 1e-6) << "never more than is due";
    // The first took what was open then: all of it, or its cap.
    const double first = regs.number(0, "k_sfje");
    EXPECT_TRUE(first == kSettleDue || first == QByteArray(c.capA).toDouble() || first == QByteArray(c.capB).toDouble());
    if (wholeOnBothSides) {
      EXPECT_EQ(regs.size(), 1) << "exactly one receipt takes the open amount";
    }
    // With caps 50 and 0 there are two outcomes. If the capped side saves first it takes 50 and
    // the other the remaining 30; if the other is first it takes all 80 and nothing is left for a
    // second receipt.
    if (regs.size() == 2) {
      EXPECT_NEAR(sum, kSettleDue, 1e-6) << "the second settles only what was still open";
    }
    const double back = db.scalar("SELECT ls_hkje FROM qmx_lsxsd WHERE gl_djh=?", {no}).toDouble();
    EXPECT_NEAR(back, c.audits ? sum : 0, 1e-6);
    for (int r = 0; r < regs.size(); ++r) EXPECT_EQ(regs.value(r, "k_check").toInt() != 0, c.audits);
  }
  // Pending receipts do not move the customer's balance, so only the audited races expect it to
  // fall by the amount taken.
  if (c.audits) {
    EXPECT_NEAR(db.scalar("SELECT kh_lwje FROM qmx_khxx WHERE kh_sn='200001'").toDouble(), owedBefore - amount, 1e-6);
  }
  testsupport::expectLedgersAgree(db);
}

INSTANTIATE_TEST_SUITE_P(Races, SettleWorkstations,
                         ::testing::Values(SettleRace{"WholeOpenAmountPending", "0", "0", false},
                                           SettleRace{"WholeOpenAmountAudited", "0", "0", true},
                                           SettleRace{"PartThenRestAudited", "50", "0", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
