// The running balances of the partner ledger and the cash journal as the
// postings leave them, row by row, beside a whole rewrite of both.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/state/settings.h"
#include "members/rules/topup.h"
#include "posting/ledgers/cashjournal.h"
#include "posting/ledgers/partnerledger.h"
#include "tests/posting/sales_fixture.h"
#include "tests/support/fixture.h"

namespace {

// Posts a long mix of sales, receipts, payments, cancels, a return and a top-up, and after each
// one checks the running balances that the posting stored. rewriteChanges reads them through
// balances, has the ledgers recalculate everything from the first day, reads them again and lists
// what moved; an empty list means that the posting had already stored the exact result. The steps
// share one database and build on each other, so their order matters. Small helpers write and
// audit each kind of document with chosen dates and amounts.
class RunningBalances : public SalesTest {
 protected:
  void SetUp() override {
    SalesTest::SetUp();
    // Red M 20 and red L 20 cover all the sales and the return in the steps, so none runs short of
    // stock.
    receipt("CJ2603050002", {{"G1", 40, 5, {{"01", "M", 20}, {"01", "L", 20}}}});
    audit("CJ2603050002");
  }
  void TearDown() override {
    // The setting is global and paidAtTill overwrites it, so the value is put back for later
    // tests.
    settings::csCs014 = savedCs014;
    SalesTest::TearDown();
  }

  // Every stored balance exactly: the rows', the customers' and suppliers'.
  using Balances = std::map<std::string, double>;
  Balances balances() {
    Balances b;
    const auto put = [&](const char* what, const QString& sql) {
      // The prefix keeps the keys apart: a customer and a supplier may share a number, and row ids
      // repeat between tables.
      for (const auto& r : db().query(sql).rows) b[what + db::valueText(r[0]).toStdString()] = r[1].toDouble();
    };
    put("qmx_ysyfk ", "SELECT id, k_ljje FROM qmx_ysyfk");
    // Cash rows whose xj_chk is not '1' are left out of the comparison.
    put("qmx_xjyh ", "SELECT id, xj_ljje FROM qmx_xjyh WHERE xj_chk='1'");
    put("kh_lwje ", "SELECT kh_sn, kh_lwje FROM qmx_khxx");
    put("ghs_lwje ", "SELECT ghs_sn, ghs_lwje FROM qmx_ghsxx");
    return b;
  }
  // The balances that the rewrite of every partner and account from the
  // first day changes, each as "row: stored -> rewritten".
  std::vector<std::string> rewriteChanges() {
    // This has to be read first, because the recalculation writes over the stored values.
    const Balances stored = balances();
    // The type belongs to the key: 100001 is a customer under kh and a supplier under ghs, each
    // with its own running balance.
    const auto partners = db().query("SELECT DISTINCT k_ghskh, k_type FROM qmx_ysyfk");
    for (const auto& p : partners.rows)
      posting::recalcPartnerBalances(db(), db::valueText(p[0]), db::valueText(p[1]), "2000-01-01");
    const auto accounts = db().query("SELECT DISTINCT xj_kmmc FROM qmx_xjyh");
    for (const auto& a : accounts.rows) posting::recalcCashBalances(db(), db::valueText(a[0]), "2000-01-01");
    // 17 significant digits tell any two doubles apart, so a difference in the last bit shows up
    // in the message.
    const auto shown = [](double v) { return QString::number(v, 'g', 17).toStdString(); };
    std::vector<std::string> changes;
    // The comparison is exact on purpose. Adding cents in another order can end a bit away from
    // the rewrite, and a tolerance would hide that.
    for (const auto& [row, balance] : balances())
      if (!stored.contains(row) || stored.at(row) != balance)
        changes.push_back(row + ": " + (stored.contains(row) ? shown(stored.at(row)) : "none") + " -> " +
                          shown(balance));
    return changes;
  }

  SaleHeader on(const QString& date, double payable, double paid, const QString& account = "现金") {
    SaleHeader h;
    h.date = date;
    h.payable = payable;
    h.paid = paid;
    h.account = account;
    return h;
  }
  // The payable in the header is not derived from qty, so a caller selling 2 also passes 24.7,
  // twice 12.35.
  void sold(const QString& docNo, const SaleHeader& h, double qty = 1) {
    sale(docNo, {{"G1", qty, 12.35, 5, {{"01", "M", qty}}}}, h);
    auditSale(docNo);
  }
  void bought(const QString& docNo, const QString& date, double paid) {
    // payable stays at its default, so the receipt owes the lines' total, 2 at 5.05 = 10.10;
    // freight and packing are passed apart from it.
    Header h;
    h.date = date;
    h.paid = paid;
    h.freightPayer = "我方付运费";
    h.freight = 1.15;
    h.packing = 0.35;
    receipt(docNo, {{"G1", 2, 5.05, {{"01", "M", 2}}}}, h);
    audit(docNo);
  }
  void paidAtTill(const QString& docNo, QTime at, const char* cs014) {
    // With "0" the till sale is dated by day alone, with "1" the time is included. It is set
    // before the sale is written and paid.
    settings::csCs014 = QString::fromLatin1(cs014);
    till::Payment p = tillSale(docNo, {{"G1", 1, 12.35, 5, {{"01", "L", 1}}}}, 12.3);
    // A fixed clock keeps the row on 2026-03-08 and decides where a row dated with its time falls
    // within that day.
    p.now = QDateTime(QDate(2026, 3, 8), at);
    payTill(p);
  }

  // Initialised when the fixture is constructed, before SetUp or any step can change the setting.
  QString savedCs014 = settings::csCs014;
};

TEST_F(RunningBalances, ADayPostedRowByRowEndsWhereTheWholeRewriteDoes) {
  // Rows dated without a time on a day already holding rows take the short
  // way; a back-dated row, a row with rows after it and a cancel rewrite
  // the rest of the day. Amounts with cents that drift in binary.
  struct Step {
    const char* what;
    std::function<void()> post;
  };
  // Building the list posts nothing; the lambdas run one by one in the loop below. A cancel
  // therefore needs the step that posted its document to stand earlier in the list.
  const std::vector<Step> steps = {
      {"the day's first sale, partly paid", [&] { sold("XS2603080001", on("2026-03-08", 12.35, 10.1)); }},
      {"a sale on the same day", [&] { sold("XS2603080002", on("2026-03-08", 12.35, 12.35)); }},
      {"another, unpaid", [&] { sold("XS2603080003", on("2026-03-08", 12.35, 0)); }},
      {"a sale into the bank account", [&] { sold("XS2603080004", on("2026-03-08", 24.7, 24.7, "工行帐号"), 2); }},
      {"a back-dated sale", [&] { sold("XS2603060001", on("2026-03-06", 12.35, 0.3)); }},
      {"a receipt with a written-off remainder",
       [&] {
         // 2.2 is received and 0.05 written off. The registration is only a pending row until the
         // audit on the next line posts it.
         moneyRegistration("SK2603080001", "kh", 2.2, 0.05);
         posting::auditCustomerReceipt(db(), "SK2603080001", ctx);
       }},
      {"a payment to the supplier",
       [&] {
         moneyRegistration("FK2603080001", "ghs", 0.7, 0);
         posting::auditSupplierPayment(db(), "FK2603080001", ctx);
       }},
      {"a till sale dated without its time", [&] { paidAtTill("XS2603080005", QTime(10, 15), "0"); }},
      {"a cancelled sale of the day", [&] { posting::cancelDocument(db(), kind("XS"), "XS2603080002", ctx); }},
      {"a sale after the cancel", [&] { sold("XS2603080006", on("2026-03-08", 12.35, 12.3)); }},
      {"a till sale dated with its time", [&] { paidAtTill("XS2603080007", QTime(11, 0), "1"); }},
      {"a sale dated without a time, before that one", [&] { sold("XS2603080008", on("2026-03-08", 12.35, 1)); }},
      {"a sale on the next day", [&] { sold("XS2603090001", on("2026-03-09", 12.35, 12.35)); }},
      {"a cancelled receipt",
       [&] { posting::cancelDocument(db(), *documents::kindByPrefix("SK"), "SK2603080001", ctx); }},
      {"a sale after it", [&] { sold("XS2603090002", on("2026-03-09", 12.35, 0.01)); }},
      {"a purchase with the freight and packing we pay", [&] { bought("CJ2603090001", "2026-03-09", 3.3); }},
      {"a back-dated purchase", [&] { bought("CJ2603080002", "2026-03-08", 0.7); }},
      {"a purchase return",
       [&] {
         ReturnHeader h;
         h.date = "2026-03-09";
         // 1.15 of the 5.05 is paid back, so 3.90 stays on the supplier's balance and both ledgers
         // get a new amount.
         h.paid = 1.15;
         purchaseReturn("CT2603090001", {{"G1", 1, 5.05, {{"01", "M", 1}}}}, h);
         posting::auditDocument(db(), kind("CT"), "CT2603090001", ctx);
       }},
      {"a member's top-up in cash",
       [&] {
         // The member starts with a zero balance and is created inside the step, since no other
         // step needs one.
         db::insertRow(db(), "qmx_hyxx",
                       {{"hy_sn", "M9"}, {"hy_name", "会员"}, {"hh_sn", "100001"}, {"hy_zhje", 0}, {"hy_jf", 0}});
         members::TopUpContext top;
         top.operatorName = "小王";
         top.today = "2026-03-09";
         top.now = "2026-03-09 12:00:00";
         // The tender equals the amount topped up, so the whole 20.1 is paid in cash.
         members::topUp(db(), "M9", 20.1, members::Tenders::allCash(20.1), "", top);
       }},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.post();
    // The check itself rewrites the balances, so after a mismatch the next step starts from the
    // recalculated values and a failure points to the step that caused it.
    EXPECT_EQ(rewriteChanges(), std::vector<std::string>{});
  }
  // Guards against an empty comparison: the day must really have collected rows. The equality
  // matches only rows dated without a time.
  EXPECT_GT(number("SELECT count(*) FROM qmx_ysyfk WHERE k_rq='2026-03-08'"), 6);
  // The freight and packing each added a cash row of their own.
  EXPECT_EQ(number("SELECT count(*) FROM qmx_xjyh WHERE gl_djh='CJ2603090001'"), 3);
  testsupport::expectLedgersAgree(db());
}

}  // namespace
