// Two tills paying at the same moment, often under one number and always
// from one member's stored value: real processes over one database of
// either engine.
#include <QCoreApplication>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

#include "core/db/statement.h"
#include "core/documents/documents.h"
#include "core/state/state.h"
#include "posting/audit/auditframe.h"
#include "tests/support/fixture.h"
#include "tests/support/ledger_check.h"
#include "tests/support/workstations.h"

namespace {

// Two tills make 50 sales of 10 each. That is far more than the member's 100 can pay, so the
// balance runs out during the run, yet within the 100 pieces in stock.
constexpr int kTillSalesEach = 25;

// One database shared with the helper processes, holding a purchase of G1 and one member. The
// goods, cell, warehouse and card number must match those the helper sells with.
class TillWorkstations : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    shared = std::make_unique<testsupport::SharedDatabase>(dir.path());
    state::curOperatorName = "li";
    db().exec("insert into qmx_goods (g_sn,g_name,g_jy,g_kc,g_pjjj,g_jj,g_gdcbj) values ('G1','衬衫',0,0,0,0,0)");
    const qint64 id = db::insertRow(db(), "qmx_jhsp",
                                    {{"j_sn", "CJ2612010001"}, {"g_sn", "G1"}, {"jh_dj", 5.0}, {"jh_sl", 100.0},
                                     {"jh_je", 500.0}, {"jh_tax", 0}, {"jh_taxdj", 5.0}, {"jh_taxje", 0},
                                     {"jh_zje", 500.0}, {"jh_rksl", 100.0}, {"jh_qxsl", 0}, {"jh_dzl", 1},
                                     {"a_name", "li"}, {"id2", 0}, {"g_xlh", ""}});
    // The line's own id is known only after the insert, so tid is filled in a second step; the
    // cell row below refers to the same id.
    db().exec("update qmx_jhsp set tid=id where id=?", {id});
    db::insertRow(db(), "qmx_jhspmx",
                  {{"gl_djh", "CJ2612010001"}, {"g_sn", "G1"}, {"cm_sn", "100001"}, {"color_sn", "100001"},
                   {"t_sl", 100.0}, {"a_name", "li"}, {"tid", id}});
    db::insertRow(db(), "qmx_jhd",
                  {{"j_sn", "CJ2612010001"}, {"ghs_sn", "100001"}, {"ck_sn", "100001"}, {"j_jhrq", "2026-12-01"},
                   {"j_yfje", 500.0}, {"j_sfje", 500.0}, {"u_sn", "100001"}, {"j_note", ""}, {"a_name", "li"},
                   {"j_sn2", ""}, {"j_hkje", 0}, {"j_fpno", ""}, {"j_fpje", 0}, {"j_yf", 0}, {"j_bzf", 0},
                   {"j_yffs", ""}, {"j_status", 0}, {"j_checker", ""}, {"j_chkrq", ""}, {"j_jsfs", 1},
                   {"j_kmmc", "现金"}});
    // Posts the purchase, which puts the 100 pieces at 5 into stock before a till starts. It needs
    // the line, cell and header rows to be there already.
    posting::auditDocument(db(), *documents::kindByPrefix("CJ"), "CJ2612010001",
                           {"li", "2026-12-01", posting::LedgerSettings::current()});
    db::insertRow(db(), "qmx_hyxx",
                  {{"hy_sn", "M1"}, {"hy_bh", "8001"}, {"hy_name", "张三"}, {"hy_zhje", 100.0}, {"hy_jf", 0},
                   {"hy_zjf", 0}, {"hy_zje", 0}, {"hy_cs", 0}, {"hl_sn", "100001"}, {"hy_status", 1}});
  }
  db::Database& db() { return shared->db(); }

  QTemporaryDir dir;
  // Declared after dir, so it is destroyed first and the database is let go before its folder is
  // removed.
  std::unique_ptr<testsupport::SharedDatabase> shared;
};

TEST_F(TillWorkstations, TwoTillsPayingOneNumberAndOneBalanceLoseNoSaleAndOverdrawNothing) {
  const QString helper = QCoreApplication::applicationDirPath() + "/pay_till_sales";
  // The helper's last two arguments, count and card; the operator goes in front of them for each
  // process.
  const QStringList words = {QString::number(kTillSalesEach), "8001"};
  int paidFromBalance = 0, refused = 0;
  for (const QString& printed : testsupport::runWorkstationsTogether(
           helper, dir.path(), shared->where(), {{"li", QStringList{"li"} + words}, {"wang", QStringList{"wang"} + words}})) {
    // The helper prints its paid and refused counts. value() gives an empty text for a missing
    // word, so a helper that printed nothing adds 0 and fails the sums below instead of crashing
    // the test.
    const QStringList v = printed.trimmed().split(' ');
    paidFromBalance += v.value(0).toInt();
    refused += v.value(1).toInt();
  }
  // 100 / 10 = 10, however the two tills interleave. More would mean both spent the same money,
  // fewer that a payment was refused while the balance still covered it.
  EXPECT_EQ(paidFromBalance, 10);
  // A refused sale is paid again in cash by the helper, so these 40 still count among the 50
  // finished sales below.
  EXPECT_EQ(refused, 2 * kTillSalesEach - 10);
  EXPECT_NEAR(db().scalar("select hy_zhje from qmx_hyxx where hy_sn='M1'").toDouble(), 0, 1e-6);
  // Every sale paid once under a number of its own, with its till copy.
  const db::ResultSet h = db().query("select gl_djh from qmx_lsxsd where ls_status=1 order by gl_djh");
  ASSERT_EQ(h.size(), 2 * kTillSalesEach);
  // The set drops duplicates, so its size equals the row count only if no two sales ended under
  // one number.
  QSet<QString> numbers;
  for (int i = 0; i < h.size(); ++i) numbers.insert(h.text(i, "gl_djh"));
  EXPECT_EQ(numbers.size(), 2 * kTillSalesEach);
  EXPECT_EQ(db().scalar("select count(*) from qmx_posxsd").toInt(), 2 * kTillSalesEach);
  EXPECT_EQ(db().scalar("select count(*) from qmx_lsxssp where g_sn='G1'").toInt(), 2 * kTillSalesEach);
  EXPECT_EQ(db().scalar("select count(*) from qmx_goodslist where gl_flag='xs' and gl_fdmc='99'").toInt(), 2 * kTillSalesEach);
  testsupport::expectLedgersAgree(db());
}

}  // namespace
