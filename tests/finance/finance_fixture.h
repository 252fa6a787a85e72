/*
 * Gives finance tests a database with one customer, one supplier and short calls that take a
 * registration through its life. A test saves a pending registration by its two-letter prefix,
 * then passes the returned number to the audit or the cancellation, which read the kind back from
 * that number. Both run with the shared posting context, which SetUp fills anew for each test and
 * a test may change before the call. The query helpers then read the effect straight from the
 * tables.
 */
#pragma once
#include <QString>

#include "core/state/settings.h"
#include "core/state/state.h"
#include "finance/rules/registrations.h"
#include "posting/audit/dispatch.h"
#include "tests/support/fixture.h"
#include "tests/support/ledger_check.h"

// A fresh database with one customer, one supplier and the built-in staff
// member; registrations saved and audited through the finance rules.
class FinanceTest : public testsupport::ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    state::curOperatorName = "小王";
    // Audits run under a name and a date of their own, different from the operator 小王 and the
    // default registration date 2026-03-08, so a test can tell which of the two was written.
    ctx = {"审核员", "2026-03-10", {}};
    ctx.settings.amountDecimals = 2;
    ctx.settings.valueDecimals = 2;
    db().exec("INSERT INTO qmx_khxx (kh_sn, kh_name, kh_jm, kh_forbid, ck_sn, kh_lwje) "
              "VALUES ('200001', '华联商场', 'HLSC', 0, '-1', 0)");
    db().exec("INSERT INTO qmx_ghsxx (ghs_sn, ghs_name, ghs_jm, ghs_forbid, ck_sn, ghs_lwje) "
              "VALUES ('300001', '南方制衣', 'NFZY', 0, '-1', 0)");
  }
  void TearDown() override {
    state::curOperatorName.clear();
    ProgramFolderTest::TearDown();
  }

  static QString partnerOf(const finance::MoneyKind& k) { return k.customer() ? "200001" : "300001"; }
  static QString partnerNameOf(const finance::MoneyKind& k) { return k.customer() ? "华联商场" : "南方制衣"; }
  // Saves a pending registration of the kind; returns its number.
  QString save(const QString& prefix, double amount, const QString& date = "2026-03-08", double writeOff = 0,
               const QString& account = "现金") {
    // The prefix alone decides the kind, and through it whether the customer 200001 or the
    // supplier 300001 is the partner.
    const finance::MoneyKind& k = finance::moneyKind(prefix);
    return finance::addRegistration(db(), k,
                                    {.partnerSn = partnerOf(k),
                                     .date = date,
                                     .amount = amount,
                                     .writeOff = writeOff,
                                     .handlerSn = "100001",
                                     .account = account,
                                     .note = "柜台"},
                                    "小王", partnerNameOf(k));
  }
  // The first two characters of the number must be a prefix that moneyKind knows, since no kind is
  // passed along. The result is that of the rule itself, so a test can also expect a refusal.
  bool audit(const QString& docNo) {
    return finance::auditRegistration(db(), finance::moneyKind(docNo.left(2)), docNo, ctx);
  }
  bool cancel(const QString& docNo) {
    return finance::cancelRegistration(db(), finance::moneyKind(docNo.left(2)), docNo, ctx);
  }
  qint64 idOf(const QString& docNo) {
    return db().scalar("SELECT id FROM qmx_ysyfk_dj WHERE gl_djh=?", {docNo}).toLongLong();
  }
  // Table and columns are put together from the kind: a customer kind reads kh_lwje from qmx_khxx
  // by kh_sn, a supplier kind the ghs_ columns of qmx_ghsxx.
  double balanceOf(const QString& prefix) {
    const finance::MoneyKind& k = finance::moneyKind(prefix);
    return number(QStringLiteral("SELECT %1_lwje FROM %2 WHERE %1_sn=?").arg(k.partnerPrefix(), k.partnerTable()),
                  {partnerOf(k)});
  }
  double number(const QString& sql, const db::Params& params = {}) { return db().scalar(sql, params).toDouble(); }
  int count(const QString& sql, const db::Params& params = {}) { return db().scalar(sql, params).toInt(); }
  QString text(const QString& sql, const db::Params& params = {}) { return db().scalar(sql, params).toString(); }
  // The highest id is the entry written last.
  QString lastLog() { return text("SELECT log_note FROM qmx_log ORDER BY id DESC LIMIT 1"); }

  posting::PostingContext ctx;
};
