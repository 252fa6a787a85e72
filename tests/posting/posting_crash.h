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

// As postingWholeOrAbsent, for a posting whose new rows of `linked` tables
// link to each other by their new ids, which a failed run on the server
// uses up: those tables are compared without id and tid (or the columns
// `ids` names). `linkedOnly`: an operation that writes those tables alone
// (and no log), the others stay.
inline crash::Invariant postingWholeOrAbsentUnlinked(db::Database& db, const crash::Operation& op,
                                                     const QStringList& linked, bool linkedOnly = false,
                                                     const QStringList& ids = {"id", "tid"}) {
  const auto unlinked = [linked, ids](db::Database& d) {
    QStringList out;
    for (const QString& t : linked) {
      const auto rs = d.query("SELECT * FROM " + t + " ORDER BY id");
      for (const auto& row : rs.rows) {
        QStringList cells;
        for (int i = 0; i < int(row.size()); ++i)
          if (!ids.contains(rs.columns[i])) cells << db::valueText(row[i]);
        out << t + ":" + cells.join('|');
      }
    }
    return out;
  };
  QStringList others = db.tables();
  for (const QString& t : linked) others.removeAll(t);
  crash::Invariant rest;
  if (linkedOnly) {
    const auto untouched = std::make_shared<const crash::Snapshot>(crash::snapshot(db, others));
    rest = [untouched, others](db::Database& d, const crash::Run& run) {
      EXPECT_TRUE(crash::snapshot(d, others) == *untouched) << run.number;
    };
  } else {
    rest = postingWholeOrAbsent(db, op, others);
  }
  const QStringList before = unlinked(db);
  QStringList after;
  {
    db::ScopedTransaction undone(db);
    op(db);
    after = unlinked(db);
  }
  EXPECT_NE(before, after) << "the operation changes nothing";
  return [=](db::Database& d, const crash::Run& run) {
    rest(d, run);
    const QStringList now = unlinked(d);
    EXPECT_TRUE(now == before || now == after) << run.number;
    if (run.finished) {
      EXPECT_EQ(now, after) << run.number;
    }
  };
}
