#include <QCoreApplication>
#include <QProcess>
#include <QSet>
#include <atomic>
#include <mutex>
#include <thread>

#include "core/state/state.h"
#include "tests/concurrency/helper/receipt_save.h"
#include "tests/support/fixture.h"

namespace {

const QString kDate = QStringLiteral("2021-05-13");

class ConcurrencyTest : public testsupport::ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    db().exec("delete from qmx_jhd");
    db().exec("delete from qmx_jhsp");
    state::curOperatorName = "admin";
  }
  QString file() const { return folder->file("data/qmx.mdb"); }

  // Every saved receipt number of the day is a distinct, well-formed one.
  void expectDistinctNumbers(int expected) {
    const db::ResultSet rs = db().query("select j_sn from qmx_jhd order by j_sn");
    ASSERT_EQ(rs.size(), expected);
    QSet<QString> seen;
    for (int i = 0; i < rs.size(); ++i) {
      const QString n = rs.text(i, "j_sn");
      EXPECT_TRUE(n.startsWith("CJ210513") && n.size() == 13) << n.toStdString();
      EXPECT_FALSE(seen.contains(n)) << "duplicate " << n.toStdString();
      seen.insert(n);
    }
    // Numbers are handed out without gaps: 10001 onwards.
    EXPECT_EQ(rs.text(rs.size() - 1, "j_sn"), "CJ210513" + QString::number(10000 + expected));
  }
};

// Two workstations of the same operator save receipts of one day at once;
// without the lock taken at the start, their reads of the day's highest
// number would race, and a deferred transaction would fail at its insert.
TEST_F(ConcurrencyTest, TwoConnectionsSavingAtOnceGetNoErrorAndNoDuplicate) {
  constexpr int kEach = 300;
  std::atomic<int> failures{0};
  std::string firstError;
  std::mutex errorLock;
  auto writer = [&] {
    try {
      db::Database own;
      own.open(file());
      for (int i = 0; i < kEach; ++i) saveReceiptHeader(own, kDate);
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
  expectDistinctNumbers(2 * kEach);
}

TEST_F(ConcurrencyTest, TwoProcessesSavingAThousandEachGetNoErrorAndNoDuplicate) {
  constexpr int kEach = 1000;
  const QString helper = QCoreApplication::applicationDirPath() + "/save_receipts";
  QProcess first, second;
  for (QProcess* p : {&first, &second}) p->start(helper, {file(), QString::number(kEach), "admin", kDate});
  for (QProcess* p : {&first, &second}) {
    ASSERT_TRUE(p->waitForFinished(60000)) << "helper did not finish";
    EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
  }
  expectDistinctNumbers(2 * kEach);
}

}  // namespace
