#pragma once
#include <QDate>
#include <QDateTime>
#include <functional>

// The one source of the current date and time. Programs read the system's
// clock; tests put a clock of their own in place, so that whatever depends
// on "today" gives the same result whatever day the tests run.
namespace wallclock {

// Local date and time.
QDateTime now();
QDate today();

using Source = std::function<QDateTime()>;
// Replaces the clock; an empty source restores the system's. Returns the
// source it replaced (empty when that was the system's).
Source setSource(Source source);

}  // namespace wallclock
