/*
 * Creates files with owner-only permissions in the opening call itself, leaving no moment with
 * wider access.
 */
#include "platform/base/privatefile.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace privatefile {

bool create(const QString& path) {
  const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd >= 0) {
    ::close(fd);
    return true;
  }
  // An existing path counts as success, with its mode unchanged.
  return errno == EEXIST;
}

int openForAppend(const QString& path) {
  return ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
}

}  // namespace privatefile
