#pragma once
// For tests that post: after each one, the database's stocks, costs and
// balances must agree with its ledgers. Header only; the test links posting.
#include <gtest/gtest.h>

#include "posting/replay/invariants.h"
#include "tests/support/crash.h"

namespace testsupport {

inline void expectLedgersAgree(db::Database& db) {
  const posting::LedgerCheck check = posting::checkLedgers(crash::committedReader(db));
  EXPECT_TRUE(check.clean()) << check.faults.join("\n").toStdString();
}

}  // namespace testsupport
