#pragma once
#include <memory>

#include "tests/support/crash.h"
#include "tests/support/ledger_check.h"

// The invariant of a posting in one transaction: every table (of `tables`,
// all when empty) whole or absent, the ledgers agreeing. The log line
// carries the time it was written, so the log is checked by its count: a
// whole run wrote `logLines`.
inline crash::Invariant postingWholeOrAbsent(db::Database& db, const crash::Operation& op, QStringList tables = {},
                                             int logLines = 1) {
  if (tables.isEmpty()) tables = db.tables();
  tables.removeAll("qmx_log");
  const int logs = db.scalar("SELECT count(*) FROM qmx_log").toInt();
  const auto before = std::make_shared<const crash::Snapshot>(crash::snapshot(db, tables));
  const auto after = std::make_shared<const crash::Snapshot>(crash::outcomeOf(db, op, tables));
  EXPECT_NE(*before, *after) << "the operation changes nothing";
  return [before, after, tables, logs, logLines](db::Database& d, const crash::Run& run) {
    const crash::Snapshot now = crash::snapshot(d, tables);
    crash::expectWholeOrAbsent(now, *before, *after, run);
    EXPECT_EQ(d.scalar("SELECT count(*) FROM qmx_log").toInt(), logs + (now == *before ? 0 : logLines))
        << run.number;
    testsupport::expectLedgersAgree(d);
  };
}
