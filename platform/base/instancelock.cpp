#include "platform/base/instancelock.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSysInfo>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

InstanceLock::InstanceLock(QString path) : path_(std::move(path)) {}

InstanceLock::~InstanceLock() { unlock(); }

InstanceLock::Result InstanceLock::tryLock() {
  if (fd_ >= 0 || fallback_) return Result::Taken;
  const QByteArray name = QFile::encodeName(path_);
  // A holder that is leaving removes the file between our open and our
  // lock: the lock taken is then on a file nobody else will find, so try
  // again on the one now at the path.
  for (int attempt = 0; attempt < 8; ++attempt) {
    int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    // Left by another user's copy: an advisory lock needs no write access.
    if (fd < 0 && errno == EACCES) fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return Result::Failed;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      const int error = errno;
      ::close(fd);
      if (error == EWOULDBLOCK) return Result::HeldElsewhere;
      if (error == EINTR) continue;
      // No advisory locks here (some network file systems): a lock file
      // with the holder's process id, as before.
      fallback_ = std::make_unique<QLockFile>(path_);
      if (fallback_->tryLock(0)) return Result::Taken;
      const bool held = fallback_->error() == QLockFile::LockFailedError;
      fallback_.reset();
      return held ? Result::HeldElsewhere : Result::Failed;
    }
    struct stat opened {}, atPath {};
    if (::fstat(fd, &opened) != 0 || ::stat(name.constData(), &atPath) != 0 || opened.st_ino != atPath.st_ino ||
        opened.st_dev != atPath.st_dev) {
      ::close(fd);
      continue;
    }
    fd_ = fd;
    // The holder as QLockFile names it, for whoever looks at the file.
    const QByteArray holder = QByteArray::number(QCoreApplication::applicationPid()) + '\n' +
                              QFileInfo(QCoreApplication::applicationFilePath()).fileName().toUtf8() + '\n' +
                              QSysInfo::machineHostName().toUtf8() + '\n';
    [[maybe_unused]] const bool written =
        ::ftruncate(fd_, 0) == 0 && ::pwrite(fd_, holder.constData(), size_t(holder.size()), 0) == ssize_t(holder.size());
    return Result::Taken;
  }
  return Result::Failed;
}

void InstanceLock::unlock() {
  if (fallback_) {
    fallback_->unlock();
    fallback_.reset();
  }
  if (fd_ < 0) return;
  // Removed while still held, so no other copy can lock the old file.
  ::unlink(QFile::encodeName(path_).constData());
  ::close(fd_);
  fd_ = -1;
}
