#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include "tests/support/fixture.h"

// The real executables, copied into a fresh program folder of their own so
// that each run finds its folder from its own location.
namespace {

class Installation {
 public:
  Installation() {
    for (const char* exe : {"garmledge", "garmtill"}) {
      const QString from = testsupport::appDir() + "/" + exe;
      QFile::copy(from, dir.path() + "/" + exe);
    }
  }
  QString lock(const char* name) const { return dir.path() + "/data/" + name + ".lock"; }

  std::unique_ptr<QProcess> start(const char* exe) {
    auto p = std::make_unique<QProcess>();
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    p->setProcessEnvironment(env);
    p->setWorkingDirectory(dir.path());
    p->start(dir.path() + "/" + exe, {});
    p->waitForStarted(5000);
    return p;
  }

  QTemporaryDir dir;
};

bool waitFor(const std::function<bool()>& cond, int ms) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) {
    if (cond()) return true;
    QThread::msleep(50);
  }
  return cond();
}

void stop(QProcess& p) {
  if (p.state() == QProcess::NotRunning) return;
  p.kill();
  p.waitForFinished(5000);
}

}  // namespace

TEST(Startup, SecondCopyExitsAtOnceAndTheTillRunsBeside) {
  Installation inst;
  auto first = inst.start("garmledge");
  ASSERT_TRUE(waitFor([&] { return QFile::exists(inst.lock("vmgarmledge")); }, 10000));

  auto second = inst.start("garmledge");
  ASSERT_TRUE(second->waitForFinished(5000));
  EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second->exitCode(), 0);
  EXPECT_TRUE(second->readAllStandardOutput().isEmpty());

  auto till = inst.start("garmtill");
  EXPECT_FALSE(till->waitForFinished(1500)) << "the till must run beside the back office";
  EXPECT_EQ(first->state(), QProcess::Running);

  stop(*first);
  stop(*till);
}

TEST(Startup, LockIsFreeAgainAfterACrash) {
  Installation inst;
  auto first = inst.start("garmledge");
  ASSERT_TRUE(waitFor([&] { return QFile::exists(inst.lock("vmgarmledge")); }, 10000));
  stop(*first);  // killed: the lock file stays behind with a dead process id
  auto again = inst.start("garmledge");
  EXPECT_FALSE(again->waitForFinished(2000)) << "a stale lock must not keep the program out";
  stop(*again);
}

TEST(Startup, FirstStartCreatesTheDatabase) {
  Installation inst;
  auto first = inst.start("garmledge");
  // Splash for about three seconds, then the data module makes the file.
  EXPECT_TRUE(waitFor([&] { return QFile::exists(inst.dir.path() + "/data/qmx.mdb"); }, 15000));
  EXPECT_TRUE(waitFor([&] { return QFile::exists(inst.dir.path() + "/data/codeinfo.dll"); }, 5000));
  EXPECT_EQ(first->state(), QProcess::Running);
  stop(*first);
}
