#pragma once
// GARM_BENCH_SCALE: how large a benchmark's generated shop is (default 1).
#include <cstdlib>

namespace bench {

inline double scale() {
  const char* env = std::getenv("GARM_BENCH_SCALE");
  const double f = env ? std::atof(env) : 1.0;
  return f > 0 ? f : 1.0;
}

}  // namespace bench
