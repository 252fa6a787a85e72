#pragma once
#include <QString>
#include <memory>

class QLockFile;

// Once per machine and program folder: an advisory lock on a file, which
// the system releases when the holder ends in any way, so a crashed copy
// never keeps the next one out. The file names the holder's process as
// QLockFile writes it. Nothing is forced to the disk: the lock lives in
// the kernel, and a start must not wait for a disk flush.
class InstanceLock {
 public:
  enum class Result { Taken, HeldElsewhere, Failed };

  explicit InstanceLock(QString path);
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  Result tryLock();
  // Removes the file and lets go; also done on destruction.
  void unlock();

 private:
  QString path_;
  int fd_ = -1;
  // Where the file system refuses advisory locks.
  std::unique_ptr<QLockFile> fallback_;
};
