/*
 * Starts the real till program twice from one temporary folder and checks that the second ends by
 * itself while the first keeps running. The first till's lock file is the sign that it holds the
 * folder; a second one started earlier could win the race.
 */
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>
#include <memory>

#include "tests/support/fixture.h"

namespace {

std::unique_ptr<QProcess> startTill(const QString& folder) {
  auto p = std::make_unique<QProcess>();
  auto env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  p->setProcessEnvironment(env);
  p->setWorkingDirectory(folder);
  p->start(folder + "/garmtill", {});
  p->waitForStarted(5000);
  return p;
}

}  // namespace

// A second till on the same program folder ends at once, showing nothing.
TEST(TillInstance, SecondTillEndsAtOnceAndSilently) {
  QTemporaryDir dir;
  // A copy in a fresh folder gets a lock file of its own, apart from tills running elsewhere.
  ASSERT_TRUE(QFile::copy(testsupport::appDir() + "/garmtill", dir.path() + "/garmtill"));
  auto first = startTill(dir.path());
  const QString lock = dir.path() + "/data/vmgarmtill.lock";
  QElapsedTimer t;
  t.start();
  while (!QFile::exists(lock) && t.elapsed() < 10000) QThread::msleep(50);
  ASSERT_TRUE(QFile::exists(lock));

  auto second = startTill(dir.path());
  ASSERT_TRUE(second->waitForFinished(5000));
  EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second->exitCode(), 0);
  EXPECT_TRUE(second->readAllStandardOutput().isEmpty());
  EXPECT_EQ(first->state(), QProcess::Running);
  first->kill();
  // Waiting lets the program end before `dir` removes the folder it runs in.
  first->waitForFinished(5000);
}
