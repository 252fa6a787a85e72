#include "platform/base/wallclock.h"

#include <QMutex>
#include <QMutexLocker>

namespace wallclock {
namespace {

QMutex& sourceLock() {
  static QMutex m;
  return m;
}

Source& installed() {
  static Source s;
  return s;
}

}  // namespace

QDateTime now() {
  Source s;
  {
    // Worker threads (the till's devices, concurrent posting) read it too.
    QMutexLocker lock(&sourceLock());
    s = installed();
  }
  return s ? s() : QDateTime::currentDateTime();
}

QDate today() { return now().date(); }

Source setSource(Source source) {
  QMutexLocker lock(&sourceLock());
  std::swap(installed(), source);
  return source;
}

}  // namespace wallclock
