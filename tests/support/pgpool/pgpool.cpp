// Keeps copies of the test templates ready on the run's PostgreSQL cluster
// and drops the databases of ended cases (tests/support/pg.h), until it is
// sent SIGTERM or SIGINT.
#include <QCoreApplication>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <exception>

#include "tests/support/pg.h"

namespace {
std::atomic<bool> stopRequested{false};
void requestStop(int) { stopRequested = true; }
}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  std::signal(SIGTERM, requestStop);
  std::signal(SIGINT, requestStop);
  try {
    return testsupport::keepDatabasePool(stopRequested);
  } catch (const std::exception& e) {
    // The cluster going away at the end of the run lands here too.
    std::fprintf(stderr, "garm_pgpool: %s\n", e.what());
    return 1;
  }
}
