#include <QCoreApplication>
#include <QProcess>
#include <QSet>
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

#include "core/schema/schema.h"
#include "core/state/state.h"
#include "tests/concurrency/helper/receipt_save.h"
#include "tests/support/fixture.h"
#include "tests/support/pg.h"

namespace {

const QString kDate = QStringLiteral("2021-05-13");
const QString kCustomer = QStringLiteral("100001");  // the built-in customer
constexpr int kEach = 1000;

// Every saved receipt number of the day is a distinct, well-formed one,
// handed out without gaps from 10001 on.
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

// Runs two helper processes (the second workstation) with the same
// arguments at once and expects both to finish without an error.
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

QStringList receiptsWork() { return {"receipts", QString::number(kEach), "admin", kDate}; }
QStringList balanceWork() { return {"balance", QString::number(kEach), kCustomer}; }

class ConcurrencyTest : public testsupport::ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    db().exec("delete from qmx_jhd");
    db().exec("delete from qmx_jhsp");
    state::curOperatorName = "admin";
  }
  QString file() const { return folder->file("data/qmx.mdb"); }
  QStringList where() const { return {"--file", file()}; }
};

// Two workstations of the same operator save receipts of one day at once;
// without the lock taken at the start, their reads of the day's highest
// number would race, and a deferred transaction would fail at its insert.
TEST_F(ConcurrencyTest, TwoConnectionsSavingAtOnceGetNoErrorAndNoDuplicate) {
  constexpr int kThreadEach = 300;
  std::atomic<int> failures{0};
  std::string firstError;
  std::mutex errorLock;
  auto writer = [&] {
    try {
      db::Database own;
      own.open(file());
      for (int i = 0; i < kThreadEach; ++i) saveReceiptHeader(own, kDate);
    } catch (const std::exception& e) {
      ++failures;
      std::lock_guard<std::mutex> g(errorLock);
      firstError = e.what();
    }
  };
  std::thread a(writer), b(writer);
  a.join();
  b.join();
  EXPECT_EQ(failures.load(), 0) << firstError;
  expectDistinctNumbers(db(), 2 * kThreadEach);
}

TEST_F(ConcurrencyTest, TwoProcessesSavingAThousandEachGetNoErrorAndNoDuplicate) {
  runTwoHelpers(where() + receiptsWork());
  expectDistinctNumbers(db(), 2 * kEach);
}

// Each process reads the balance, adds 1.0 and writes it back, a thousand
// times; a read that slipped in before the other's write would lose one.
TEST_F(ConcurrencyTest, TwoProcessesAddingToOneBalanceLoseNoUpdate) {
  ASSERT_DOUBLE_EQ(customerBalance(db()), 0.0);
  runTwoHelpers(where() + balanceWork());
  EXPECT_DOUBLE_EQ(customerBalance(db()), 2.0 * kEach);
}

TEST(ConcurrencyHelper, RefusesAWrongCommandLine) {
  const QString helper = QCoreApplication::applicationDirPath() + "/save_receipts";
  const QList<QStringList> wrong = {{},
                                    {"receipts", "1", "admin", kDate},  // nowhere
                                    {"--file", "x", "--host", "h", "balance", "1", "100001"},
                                    {"--file", "x", "balance", "many", "100001"},
                                    {"--file", "x", "receipts", "1", "admin"},
                                    {"--file", "x", "--colour", "red", "balance", "1", "100001"}};
  for (const QStringList& args : wrong) {
    QProcess p;
    p.start(helper, args);
    ASSERT_TRUE(p.waitForFinished(10000));
    EXPECT_EQ(p.exitCode(), 2) << args.join(' ').toStdString();
  }
}

// The same two workstations on one PostgreSQL database, each connected
// over TCP as a second computer would be.
class PgConcurrencyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testsupport::pgAvailable()) GTEST_SKIP() << "no PostgreSQL cluster (GARM_PG_HOST unset)";
    pg = std::make_unique<testsupport::PgDatabase>();
    schema::createAllTables(pg->db());
  }
  QStringList where() const {
    const db::ServerSpec s = pg->server();
    return {"--host", s.host, "--port", QString::number(s.port), "--database", s.database, "--user", s.user};
  }
  std::unique_ptr<testsupport::PgDatabase> pg;
};

TEST_F(PgConcurrencyTest, TwoProcessesSavingAThousandEachGetNoErrorAndNoDuplicate) {
  ASSERT_EQ(pg->db().scalar("select count(*) from qmx_jhd").toInt(), 0);
  runTwoHelpers(where() + receiptsWork());
  expectDistinctNumbers(pg->db(), 2 * kEach);
}

TEST_F(PgConcurrencyTest, TwoProcessesAddingToOneBalanceLoseNoUpdate) {
  ASSERT_DOUBLE_EQ(customerBalance(pg->db()), 0.0);
  runTwoHelpers(where() + balanceWork());
  EXPECT_DOUBLE_EQ(customerBalance(pg->db()), 2.0 * kEach);
}

}  // namespace
