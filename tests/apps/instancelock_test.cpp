#include <QFile>
#include <QLockFile>
#include <QTemporaryDir>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/base/instancelock.h"

namespace {

// A holder in a process of its own, which takes the lock, says so through
// a pipe and then waits to be killed.
class Holder {
 public:
  explicit Holder(const std::function<bool()>& take) {
    int fds[2];
    if (::pipe(fds) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(fds[0]);
      const char ok = take() ? 1 : 0;
      [[maybe_unused]] const auto n = ::write(fds[1], &ok, 1);
      for (;;) ::pause();
    }
    ::close(fds[1]);
    char ok = 0;
    taken_ = ::read(fds[0], &ok, 1) == 1 && ok == 1;
    ::close(fds[0]);
  }
  ~Holder() { kill(); }
  bool taken() const { return taken_; }
  // As a crash: nothing of the holder's own runs.
  void kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = 0;
  }

 private:
  pid_t pid_ = 0;
  bool taken_ = false;
};

}  // namespace

// The lock keeps a second copy out while its holder lives, whether the
// holder is this lock or the lock file of an older build, and is free
// again the moment the holder is killed, its file left behind.
TEST(InstanceLock, HeldWhileTheHolderLivesAndFreeAfterItsCrash) {
  QTemporaryDir dir;
  const QString path = dir.path() + "/vmgarmtill.lock";
  const std::function<bool()> holders[] = {
      [&] {
        static InstanceLock lock(path);
        return lock.tryLock() == InstanceLock::Result::Taken;
      },
      [&] {
        static QLockFile lock(path);
        return lock.tryLock(0);
      },
  };
  for (size_t k = 0; k < std::size(holders); ++k) {
    Holder holder(holders[k]);
    ASSERT_TRUE(holder.taken()) << k;
    InstanceLock second(path);
    EXPECT_EQ(second.tryLock(), InstanceLock::Result::HeldElsewhere) << k;
    holder.kill();
    ASSERT_TRUE(QFile::exists(path)) << k;
    InstanceLock again(path);
    EXPECT_EQ(again.tryLock(), InstanceLock::Result::Taken) << k;
    // The file names its new holder; letting go removes it.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << k;
    EXPECT_EQ(f.readLine().trimmed().toLongLong(), ::getpid()) << k;
    f.close();
    again.unlock();
    EXPECT_FALSE(QFile::exists(path)) << k;
  }
}

// An older build that finds the file of a living holder stays out too.
TEST(InstanceLock, AnOlderBuildsLockFileStaysOutWhileHeld) {
  QTemporaryDir dir;
  const QString path = dir.path() + "/vmgarmledge.lock";
  Holder holder([&] {
    static InstanceLock lock(path);
    return lock.tryLock() == InstanceLock::Result::Taken;
  });
  ASSERT_TRUE(holder.taken());
  QLockFile older(path);
  EXPECT_FALSE(older.tryLock(0));
  EXPECT_EQ(older.error(), QLockFile::LockFailedError);
}

TEST(InstanceLock, AFolderThatCannotHoldTheFileFails) {
  InstanceLock lock(QStringLiteral("/proc/no-such-folder/vmgarmledge.lock"));
  EXPECT_EQ(lock.tryLock(), InstanceLock::Result::Failed);
}

// Another user's copy left its file, which this user may read but not
// write: the lock is still taken when free and refused when held.
TEST(InstanceLock, AFileOfAnotherUserStillLocks) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  QTemporaryDir dir;
  ASSERT_TRUE(QFile::setPermissions(dir.path(), QFileDevice::Permissions(0x7777)));
  const QString path = dir.path() + "/vmgarmtill.lock";
  InstanceLock mine(path);
  ASSERT_EQ(mine.tryLock(), InstanceLock::Result::Taken);
  ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                              QFileDevice::ReadOther));
  // The other user's answer as its exit code.
  const auto asNobody = [&] {
    const pid_t pid = ::fork();
    if (pid == 0) {
      if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(99);
      InstanceLock theirs(path);
      ::_exit(int(theirs.tryLock()));
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  EXPECT_EQ(asNobody(), int(InstanceLock::Result::HeldElsewhere));
  // A file left as a crash leaves it, owned by this user.
  mine.unlock();
  ASSERT_FALSE(QFile::exists(path));
  QFile left(path);
  ASSERT_TRUE(left.open(QIODevice::WriteOnly));
  left.write("1\ngarmtill\nhost\n");
  left.close();
  ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                              QFileDevice::ReadOther));
  EXPECT_EQ(asNobody(), int(InstanceLock::Result::Taken));
}
