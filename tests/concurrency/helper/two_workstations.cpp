#include "tests/concurrency/helper/two_workstations.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSet>
#include <gtest/gtest.h>

namespace twoworkstations {

QStringList receiptsWork() { return {"receipts", QString::number(kEach), "admin", kDate}; }
QStringList balanceWork() { return {"balance", QString::number(kEach), kCustomer}; }

void runTwoHelpers(const QStringList& args) {
  const QString helper = QCoreApplication::applicationDirPath() + "/save_receipts";
  QProcess first, second;
  for (QProcess* p : {&first, &second}) p->start(helper, args);
  for (QProcess* p : {&first, &second}) {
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
  EXPECT_EQ(rs.text(rs.size() - 1, "j_sn"), "CJ210513" + QString::number(10000 + expected));
}

double customerBalance(db::Database& db) {
  return db.scalar("select kh_lwje from qmx_khxx where kh_sn=?", {kCustomer}).toDouble();
}

}  // namespace twoworkstations
