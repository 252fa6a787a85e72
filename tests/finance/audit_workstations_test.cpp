// Two workstations auditing the same registrations at the same moment:
// real processes over one database of either engine; each registration is
// posted once.
#include <QCoreApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

#include "core/state/state.h"
#include "finance/rules/registrations.h"
#include "tests/support/fixture.h"
#include "tests/support/ledger_check.h"
#include "tests/support/workstations.h"

namespace {

// Each registration is for an amount of 1, so this one number is also the balance expected at the
// end.
constexpr int kRegistrations = 200;

TEST(AuditWorkstations, TwoWorkstationsAuditingOneRegistrationPostItOnce) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  testsupport::SharedDatabase shared(dir.path());
  db::Database& db = shared.db();
  db.exec("INSERT INTO qmx_khxx (kh_sn, kh_name, kh_jm, kh_forbid, ck_sn, kh_lwje) VALUES ('200001', '华联商场', "
          "'HLSC', 0, '-1', 0)");
  state::curOperatorName = "小王";
  const finance::MoneyKind& ys = finance::moneyKind("YS");
  QString first;
  for (int i = 0; i < kRegistrations; ++i) {
    const QString no = finance::addRegistration(
        db, ys, {.partnerSn = "200001", .date = "2026-03-08", .amount = 1, .handlerSn = "100001"}, "小王", "华联商场");
    // Only the first number is kept. The helper counts up its last five digits, so from 10001 the
    // 200 registrations run to 10200 and must have been numbered without a gap.
    if (i == 0) first = no;
  }
  state::curOperatorName.clear();
  const QString helper = QCoreApplication::applicationDirPath() + "/audit_registrations";
  const QStringList words = {first, QString::number(kRegistrations)};
  int audited = 0;
  // Both processes get the same first number and count and so compete for every registration. Each
  // prints how many audits succeeded for itself, and the two shares, say 120 and 80, have to add
  // up to 200.
  for (const QString& printed : testsupport::runWorkstationsTogether(
           helper, dir.path(), shared.where(), {{"甲", QStringList{"甲"} + words}, {"乙", QStringList{"乙"} + words}}))
    audited += printed.trimmed().toInt();
  EXPECT_EQ(audited, kRegistrations);
  EXPECT_EQ(db.scalar("SELECT count(*) FROM qmx_ysyfk WHERE k_djlx='YS'").toInt(), kRegistrations);
  // A number posted twice shows up here even if another one was lost and the total above still
  // came to 200.
  EXPECT_EQ(db.scalar("SELECT count(*) FROM (SELECT gl_djh FROM qmx_ysyfk GROUP BY gl_djh HAVING count(*)>1) t").toInt(),
            0);
  // An update of the balance lost between the two processes would leave it below 200.
  EXPECT_DOUBLE_EQ(db.scalar("SELECT kh_lwje FROM qmx_khxx WHERE kh_sn='200001'").toDouble(), kRegistrations);
  testsupport::expectLedgersAgree(db);
}

}  // namespace
