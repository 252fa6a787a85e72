#pragma once
// Wall time of a run in milliseconds, and the median of several runs: the
// machine is shared, so one disturbed run does not make the figure.
#include <QElapsedTimer>
#include <algorithm>
#include <functional>
#include <vector>

namespace benchtime {

inline double ms(const std::function<void()>& f) {
  QElapsedTimer t;
  t.start();
  f();
  return t.nsecsElapsed() / 1e6;
}

inline double medianMs(const std::function<void()>& f, int runs = 5) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) times.push_back(ms(f));
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

}  // namespace benchtime
