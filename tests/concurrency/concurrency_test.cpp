#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <atomic>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

#include "core/schema/schema.h"
#include "core/state/state.h"
#include "tests/concurrency/helper/receipt_save.h"
#include "tests/concurrency/helper/two_workstations.h"

using namespace twoworkstations;

namespace {

// Two workstations on one SQLite file on this computer. The file is made
// here, whichever engine the other tests run on.
class ConcurrencyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    db.open(file(), true);
    schema::createAllTables(db);
    ASSERT_EQ(db.scalar("select count(*) from qmx_jhd").toInt(), 0);
    state::curOperatorName = "admin";
  }
  QString file() const { return dir.filePath("qmx.mdb"); }
  QStringList where() const { return {"--file", file()}; }

  QTemporaryDir dir;
  db::Database db;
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
  expectDistinctNumbers(db, 2 * kThreadEach);
}

TEST_F(ConcurrencyTest, TwoProcessesSavingAThousandEachGetNoErrorAndNoDuplicate) {
  runTwoHelpers(where() + receiptsWork("admin"), where() + receiptsWork("till"));
  expectDistinctNumbers(db, 2 * kEach);
  expectInterleaved(db);
}

// Each process reads the balance, adds 1.0 and writes it back, a thousand
// times; a read that slipped in before the other's write would lose one.
TEST_F(ConcurrencyTest, TwoProcessesAddingToOneBalanceLoseNoUpdate) {
  ASSERT_DOUBLE_EQ(customerBalance(db), 0.0);
  runTwoHelpers(where() + balanceWork(), where() + balanceWork());
  EXPECT_DOUBLE_EQ(customerBalance(db), 2.0 * kEach);
}

TEST(ConcurrencyHelper, RefusesAWrongCommandLine) {
  const QString helper = QCoreApplication::applicationDirPath() + "/save_receipts";
  const QList<QStringList> wrong = {{},
                                    {"receipts", "1", "admin", kDate},  // nowhere
                                    {"--file", "x", "--host", "h", "balance", "1", kCustomer},
                                    {"--file", "x", "balance", "many", kCustomer},
                                    {"--file", "x", "receipts", "1", "admin"},
                                    {"--file", "x", "--colour", "red", "balance", "1", kCustomer}};
  for (const QStringList& args : wrong) {
    QProcess p;
    p.start(helper, args);
    ASSERT_TRUE(p.waitForFinished(10000));
    EXPECT_EQ(p.exitCode(), 2) << args.join(' ').toStdString();
  }
}

}  // namespace
