/*
 * Builds the helper's command lines, runs two such processes side by side and then judges what
 * they left in the database. The work lists don't say where the database is; the caller puts that
 * in front. The receipt checks read through the caller's own connection, after runTwoHelpers has
 * returned.
 */
#include "tests/concurrency/helper/two_workstations.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSet>
#include <gtest/gtest.h>

namespace twoworkstations {

QStringList receiptsWork(const QString& operatorName) {
  return {"receipts", QString::number(kEach), operatorName, kDate};
}
QStringList balanceWork() { return {"balance", QString::number(kEach), kCustomer}; }

void runTwoHelpers(const QStringList& first, const QStringList& second) {
  const QString helper = QCoreApplication::applicationDirPath() + "/save_receipts";
  QProcess a, b;
  // Both are started before either is waited for; otherwise their work could not overlap.
  a.start(helper, first);
  b.start(helper, second);
  for (QProcess* p : {&a, &b}) {
    ASSERT_TRUE(p->waitForFinished(120000)) << "helper did not finish";
    EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
  }
}

void expectDistinctNumbers(db::Database& db, int expected) {
  const db::ResultSet rs = db.query("select j_sn from qmx_jhd order by j_sn");
  ASSERT_EQ(rs.size(), expected);
  QSet<QString> seen;
  for (int i = 0; i < rs.size(); ++i) {
    const QString n = rs.text(i, "j_sn");
    EXPECT_TRUE(n.startsWith("CJ210513") && n.size() == 13) << n.toStdString();
    EXPECT_FALSE(seen.contains(n)) << "duplicate " << n.toStdString();
    seen.insert(n);
  }
  // With 2000 expected the last is CJ21051312000; a skipped number would push it higher.
  EXPECT_EQ(rs.text(rs.size() - 1, "j_sn"), "CJ210513" + QString::number(10000 + expected));
}

void expectInterleaved(db::Database& db) {
  const db::ResultSet rs = db.query("select a_name from qmx_jhd order by j_sn");
  int changes = 0;
  for (int i = 1; i < rs.size(); ++i)
    if (rs.text(i, "a_name") != rs.text(i - 1, "a_name")) ++changes;
  // One operator's receipts wholly before the other's would give exactly one change.
  EXPECT_GE(changes, 2) << "the two helpers saved one after the other";
}

double customerBalance(db::Database& db) {
  return db.scalar("select kh_lwje from qmx_khxx where kh_sn=?", {kCustomer}).toDouble();
}

}  // namespace twoworkstations
