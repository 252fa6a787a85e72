#pragma once
#include <QDateTime>

#include "platform/base/wallclock.h"

namespace testsupport {

// Puts a clock standing at one instant in place for its lifetime; the clock
// it replaced comes back at its end. move() sets the hands.
class ScopedFixedClock {
 public:
  explicit ScopedFixedClock(const QDateTime& at) : at_(at) {
    previous_ = wallclock::setSource([this] { return at_; });
  }
  ~ScopedFixedClock() { wallclock::setSource(previous_); }
  ScopedFixedClock(const ScopedFixedClock&) = delete;
  ScopedFixedClock& operator=(const ScopedFixedClock&) = delete;

  void move(const QDateTime& at) { at_ = at; }

 private:
  QDateTime at_;
  wallclock::Source previous_;
};

}  // namespace testsupport
