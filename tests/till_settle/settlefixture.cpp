/*
 * Builds the shop that the settlement tests start from and the helpers they share. Stock comes
 * from a real purchase that is audited, so the ledgers agree before the first sale; workingSale
 * then writes the rows of an unpaid sale, payment describes how it is settled and pay posts it.
 * For crash tests, a snapshot of the tables before and after an operation serves as the measure
 * for every interrupted run.
 */
#include "tests/till_settle/settlefixture.h"

#include "core/db/statement.h"
#include "core/state/settings.h"
#include "core/state/state.h"
#include "posting/audit/auditframe.h"
#include "tests/support/ledger_check.h"
#include "tests/till_settle/returnsteps.h"

#include <memory>

void SettleTest::SetUp() {
  TillTest::SetUp();
  settings::csPosfkws = "2";
  // What a payment does not receive becomes the discount line.
  settings::csXsjgts = "1";
  // The most this cashier may waive by rounding; the pay dialog cuts larger amounts back to it.
  db().exec("update qmx_admin set a_zreoje=0.5 where a_name='li'");
  db().exec("update qmx_user set u_xs=1 where u_sn='100001'");
  // Stock and cost start at zero, because the audit of the purchase below builds them up. Figures
  // set here would be counted on top of it and part from the ledgers.
  db().exec("update qmx_goods set g_sj=100, g_pjjj=0, g_kc=0, g_jj=0, g_gdcbj=0 where g_sn='G1'");
  db().exec("insert into qmx_goods (g_sn,g_name,g_sj,g_pjjj,g_kc,g_jj,g_gdcbj) values ('G2','裤子',100,0,0,0,0)");
  // Bought through the back office, so that the ledgers agree from the start.
  const QString cj = "CJ2612010001";
  for (const QString& g : {QStringLiteral("G1"), QStringLiteral("G2")}) {
    const qint64 id = db::insertRow(db(), "qmx_jhsp",
                                    {{"j_sn", cj}, {"g_sn", g}, {"jh_dj", 50.0}, {"jh_sl", 10.0}, {"jh_je", 500.0},
                                     {"jh_tax", 0}, {"jh_taxdj", 50.0}, {"jh_taxje", 0}, {"jh_zje", 500.0},
                                     {"jh_rksl", 10.0}, {"jh_qxsl", 0}, {"jh_dzl", 1}, {"a_name", "li"}, {"id2", 0},
                                     {"g_xlh", ""}});
    // A line is its own group: tid repeats its id, which is known only after the insert. The cells
    // below point at the same id.
    db().exec("update qmx_jhsp set tid=id where id=?", {id});
    db::insertRow(db(), "qmx_jhspmx",
                  {{"gl_djh", cj}, {"g_sn", g}, {"cm_sn", "100001"}, {"color_sn", "100001"}, {"t_sl", 10.0},
                   {"a_name", "li"}, {"tid", id}});
  }
  db::insertRow(db(), "qmx_jhd",
                {{"j_sn", cj}, {"ghs_sn", "100001"}, {"ck_sn", kWarehouse}, {"j_jhrq", "2026-12-01"},
                 {"j_yfje", 1000.0}, {"j_sfje", 1000.0}, {"u_sn", "100001"}, {"j_note", ""}, {"a_name", "li"},
                 {"j_sn2", ""}, {"j_hkje", 0}, {"j_fpno", ""}, {"j_fpje", 0}, {"j_yf", 0}, {"j_bzf", 0},
                 {"j_yffs", ""}, {"j_status", 0}, {"j_checker", ""}, {"j_chkrq", ""}, {"j_jsfs", 1},
                 {"j_kmmc", "现金"}});
  // Up to here the purchase is only a draft. The audit turns it into 10 pieces of each goods at a
  // cost of 50, which the stock figures in the tests count from.
  posting::auditDocument(db(), *documents::kindByPrefix("CJ"), cj, ctx());
}

void SettleTest::workingSale(const QString& number, const std::vector<Line>& lines, const QString& op) {
  for (const Line& l : lines) {
    // A negative amount means that none was given, so quantity times price is used. {"G1", 2, 60}
    // gives 120, while {"G1", 2, 60, 100} keeps 100 as the paid amount beside an unchanged price.
    // Zero is a real amount.
    const double amount = l.amount < 0 ? l.qty * l.price : l.amount;
    const qint64 id = db::insertRow(
        db(), "qmx_lsxssp",
        {{"gl_djh", number}, {"g_sn", l.goods}, {"ls_dj", l.price}, {"ls_dzl", 1}, {"ls_dhdj", l.price},
         {"ls_sl", l.qty}, {"ls_zje", amount}, {"ls_je", amount}, {"ls_zhje", amount}, {"ls_cksl", l.qty},
         {"ls_tax", 0}, {"ls_taxje", 0}, {"ls_taxdj", l.price}, {"ls_lsj", l.price}, {"ls_cbj", 50.0},
         {"ls_cbj2", 50.0}, {"ls_zcb", 50.0 * l.qty}, {"a_name", op}, {"t_zp", ""}});
    db().exec("update qmx_lsxssp set tid=id where id=?", {id});
    db::insertRow(db(), "qmx_lsxsspmx",
                  {{"gl_djh", number}, {"g_sn", l.goods}, {"cm_sn", "100001"}, {"color_sn", "100001"},
                   {"t_sl", l.qty}, {"a_name", op}, {"t_kc", 10}, {"tid", id}});
  }
}

void SettleTest::member(const QString& sn, const QString& cardNo, double balance, const QString& mobile) {
  db::insertRow(db(), "qmx_hyxx",
                {{"hy_sn", sn}, {"hy_bh", cardNo}, {"hy_name", "张三"}, {"hy_zhje", balance}, {"hy_jf", 0},
                 {"hy_zjf", 0}, {"hy_zje", 0}, {"hy_cs", 0}, {"hl_sn", "100001"}, {"hy_status", 1},
                 {"hy_mobile", mobile}});
}

till::Payment SettleTest::payment(const QString& number, const QString& total, const QString& memberNo,
                                  const QString& balance) {
  till::Payment p;
  p.number = number;
  p.warehouseSn = kWarehouse;
  p.salespersonSn = "100001";
  p.memberNo = memberNo;
  // Uses the decimals set in SetUp and allows up to 0.5 of rounding. A test that waives something
  // sets the rounding itself and calls applyRounding before paying.
  p.s = till::Settlement::open(total, settings::csPosfkws, balance, "0.5");
  p.now = now;
  return p;
}

posting::PostingContext SettleTest::ctx() const {
  return {"li", now.date().toString("yyyy-MM-dd"), posting::LedgerSettings::current()};
}

till::Paid SettleTest::pay(const till::Payment& p) { return till::payTillSale(db(), p, ctx()); }

// Adds up the rows a paid sale leaves under its number, so 0 proves that nothing was posted. The
// working rows are not counted, since they exist before the payment.
qint64 SettleTest::rowsOf(const QString& number) {
  qint64 n = 0;
  for (const char* t : {"qmx_posxsd", "qmx_posxssp", "qmx_posxsspmx", "qmx_lsxsd", "qmx_goodslist", "qmx_xjyh",
                        "qmx_ysyfk"})
    n += count(QStringLiteral("select count(*) from %1 where gl_djh=?").arg(QLatin1String(t)), {number});
  return n;
}

double SettleTest::stockOf(const QString& goods) {
  return number("select kc_sl from qmx_kcsp where g_sn=? and ck_sn=?", {goods, kWarehouse});
}

namespace settle_test {

// Every table as text without the ids a failed run on the server uses up
// (and the links made of them), the log left out: its lines carry the time.
static crash::Snapshot unlinkedSnapshot(db::Database& d) {
  crash::Snapshot out;
  for (const QString& t : d.tables()) {
    if (t == "qmx_log") continue;
    // The order by id keeps rows in the order they were inserted, so two snapshots can be compared
    // although the ids themselves are left out.
    const db::ResultSet rs = d.query("SELECT * FROM " + t + " ORDER BY id");
    QStringList rows;
    for (const auto& row : rs.rows) {
      QStringList cells;
      for (int i = 0; i < int(row.size()); ++i)
        if (rs.columns[i] != "id" && rs.columns[i] != "tid" && rs.columns[i] != "id2") cells << db::valueText(row[i]);
      rows << cells.join('|');
    }
    out[t] = rows;
  }
  return out;
}

// Finds out what the finished operation looks like by running it once and undoing it, then returns
// the check for the interrupted runs. The database is back in its first state when this returns,
// so the operation must be one that can run again from there.
crash::Invariant unlinkedWholeOrAbsent(db::Database& db, const crash::Operation& op) {
  const auto before = std::make_shared<const crash::Snapshot>(unlinkedSnapshot(db));
  crash::Snapshot whole;
  {
    // The transaction is not committed, so leaving the block rolls the operation back. The
    // snapshot has to be taken inside the block.
    db::ScopedTransaction undone(db);
    op(db);
    whole = unlinkedSnapshot(db);
  }
  const auto after = std::make_shared<const crash::Snapshot>(whole);
  // With equal snapshots, whole and absent could not be told apart and every run would pass.
  EXPECT_NE(*before, *after) << "the operation changes nothing";
  // The snapshots are held through shared pointers copied into the check, which therefore stays
  // valid after this function has returned.
  return [before, after](db::Database& d, const crash::Run& run) {
    crash::expectWholeOrAbsent(unlinkedSnapshot(d), *before, *after, run);
    testsupport::expectLedgersAgree(d);
  };
}

}  // namespace settle_test

// The given time serves as both the return's time and its posting day, so a test can return goods
// on another day than the sale without moving the fixture's clock.
QString SettleTest::returnOnePiece(const QString& sale, const QString& goods, const QDateTime& at) {
  const till::LoadedSale l = return_steps::onePieceOf(db(), "li", sale, goods);
  return till::confirmReturn(db(), return_steps::openedInput(db(), "li", l, settings::csPosfkws, "li", at),
                             {"li", at.date().toString("yyyy-MM-dd"), posting::LedgerSettings::current()});
}
