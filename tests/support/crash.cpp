#include "tests/support/crash.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <chrono>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <random>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>
#include <algorithm>

#include "core/db/failureinjection.h"
#include "core/db/prepared.h"
#include "core/db/prepared.h"
#include "tests/support/pg.h"

namespace crash {

void reopen(db::Database& db) {
  if (db.engine() == db::Engine::Postgres) {
    const db::ServerSpec server = db.server();
    db.openServer(server);
  } else {
    const QString path = db.path();
    db.open(path);
  }
}

namespace {

// Crash runs reconnect before each run, and a new server connection reads
// the catalog afresh for every table it touches: a snapshot of the whole
// schema cost a tenth of a second that way. While a crash loop runs and
// outside a transaction, what is committed is the same from any connection,
// so one kept open by the loop reads it, its catalog and plans warm. It is
// closed before the database is dropped or copied (the server copies only a
// database nobody is connected to).
struct WarmReader {
  pid_t pid = 0;  // a forked child never uses its parent's
  int loops = 0;
  QString label;
  db::Database db;
};

WarmReader& warm() {
  static WarmReader* kept = new WarmReader;  // never destroyed: a child's exit must not close the parent's socket
  if (kept->pid != getpid()) {
    kept = new WarmReader;  // the parent's, if any, is left alone
    kept->pid = getpid();
  }
  return *kept;
}

void closeWarmReader() { warm().db.close(); }

class WarmReads {
 public:
  WarmReads() { ++warm().loops; }
  ~WarmReads() {
    if (--warm().loops == 0) closeWarmReader();
  }
};

}  // namespace

db::Database& committedReader(db::Database& db) {
  WarmReader& w = warm();
  if (w.loops == 0 || db.engine() != db::Engine::Postgres || db.inTransaction()) return db;
  const db::ServerSpec& server = db.server();
  if (w.label != server.label() || !w.db.isOpen()) {
    w.db.close();
    w.db.openServer(server);
    w.label = server.label();
  }
  return w.db;
}

namespace {

Snapshot fileSnapshot(db::Database& db, const QStringList& tables) {
  Snapshot out;
  for (const QString& table : tables) {
    const db::ResultSet rs = db.query("select * from " + table + " order by id");
    const int id = rs.columnIndex(QStringLiteral("id"));
    QStringList& rows = out[table.toLower()];
    for (const auto& row : rs.rows) {
      QStringList cells;
      for (int i = 0; i < int(row.size()); ++i)
        if (i != id) cells << (row[i].isNull() ? QStringLiteral("NULL") : db::valueText(row[i]));
      rows << cells.join(u'|');
    }
  }
  return out;
}

// On the server a round trip per table cost more than the rows: one
// statement reads every table, each row as its text without the id. Numbers
// are written with the 15 digits the file's snapshot compares, so that
// both engines tell the same runs apart.
Snapshot serverSnapshot(db::Database& db, const QStringList& tables, bool prepared) {
  static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
  QStringList parts;
  for (const QString& table : tables) {
    if (!plain.match(table).hasMatch()) throw std::runtime_error("not a plain table name: " + table.toStdString());
    parts << QStringLiteral("SELECT '%1' AS t, (SELECT string_agg((to_jsonb(x) - 'id')::text, chr(10) ORDER BY x.id) "
                            "FROM %1 x) AS r")
                 .arg(table.toLower());
  }
  const QString sql = parts.join(QStringLiteral(" UNION ALL "));
  Snapshot out;
  db::ScopedTransaction read(db, db::ScopedTransaction::Mode::ReadOnly);  // left undone: the setting goes with it
  db.exec(QStringLiteral("SET LOCAL extra_float_digits = 0"));
  const db::ResultSet rs = prepared ? db::Prepared(db, sql).query() : db.query(sql);
  for (int r = 0; r < rs.size(); ++r) {
    QStringList& rows = out[rs.text(r, QStringLiteral("t"))];
    if (!rs.value(r, QStringLiteral("r")).isNull()) rows = rs.text(r, QStringLiteral("r")).split(u'\n');
  }
  return out;
}

}  // namespace

Snapshot snapshot(db::Database& from, const QStringList& tables) {
  db::Database& db = committedReader(from);
  const QStringList names = tables.isEmpty() ? db.tables() : tables;
  if (db.engine() != db::Engine::Postgres) return fileSnapshot(db, names);
  if (names.isEmpty()) return {};
  if (&db == &from) return serverSnapshot(db, names, false);
  // The loop's own reader keeps the statement planned from run to run. A
  // run that changed a table's columns makes it fail: then a new reader
  // reads afresh.
  try {
    return serverSnapshot(db, names, true);
  } catch (const db::DbError&) {
    closeWarmReader();
    return serverSnapshot(committedReader(from), names, false);
  }
}

Snapshot outcomeOf(db::Database& db, const Operation& op, const QStringList& tables) {
  db::ScopedTransaction undone(db);
  op(db);
  return snapshot(db, tables);
}

namespace {

QStringList differing(const Snapshot& a, const Snapshot& b) {
  QStringList out;
  for (const auto& [table, rows] : a) {
    const auto other = b.find(table);
    if (other == b.end() || other->second != rows) out << table;
  }
  for (const auto& [table, rows] : b)
    if (!a.count(table)) out << table;
  return out;
}

}  // namespace

void expectWholeOrAbsent(const Snapshot& now, const Snapshot& before, const Snapshot& after, const Run& run) {
  if (now == after) return;
  if (run.finished) {
    ADD_FAILURE() << "the operation ended but is not whole: " << differing(now, after).join(", ").toStdString();
  } else if (now != before) {
    ADD_FAILURE() << "neither whole nor absent; differs from the whole in "
                  << differing(now, after).join(", ").toStdString() << ", from the start in "
                  << differing(now, before).join(", ").toStdString();
  }
}

Invariant wholeOrAbsent(db::Database& db, const Operation& op, const std::function<void(db::Database&)>& more) {
  auto before = std::make_shared<const Snapshot>(snapshot(db));
  auto after = std::make_shared<const Snapshot>(outcomeOf(db, op));
  EXPECT_NE(*before, *after) << "the operation changes nothing";
  return [before, after, more](db::Database& d, const Run& run) {
    expectWholeOrAbsent(snapshot(d), *before, *after, run);
    if (more) more(d);
  };
}

namespace {

bool failedNow() { return ::testing::Test::HasFailure(); }

void expectIntact(db::Database& db) {
  if (db.engine() != db::Engine::Sqlite) return;
  EXPECT_EQ(db.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
}

// Where the database is put back from before each run.
//
// On the server, dropping and copying a database costs a forced checkpoint
// of the whole cluster and a copy of every page each time; the rows are put
// back in place instead, from a copy of every table kept in a schema of its
// own inside the same database (no code of the system looks outside its own
// schema). A run that changed the tables themselves is put back from a copy
// of the whole database.
class StartingPoint {
 public:
  explicit StartingPoint(db::Database& db) : db_(db) {
    db_.close();
    closeWarmReader();
    if (db_.engine() == db::Engine::Postgres) {
      server_ = db_.server();
      copy_ = server_.database + QStringLiteral("_crash");
      // Names made by the tests' own fixtures; they go into statements.
      if (!QRegularExpression(QStringLiteral("^[a-z_][a-z0-9_]{0,40}$")).match(server_.database).hasMatch())
        throw std::runtime_error("not a plain database name: " + server_.database.toStdString());
      onCluster(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(copy_));
      onCluster(createFrom(copy_, server_.database));
      keepRowsInPlace();
    } else {
      file_ = db_.path();
      copy_ = file_ + QStringLiteral(".crash");
      QFile::remove(copy_);
      // Closed as the only connection, the file holds everything.
      if (QFile::exists(file_ + QStringLiteral("-wal")))
        throw std::runtime_error("another connection keeps the database open");
      if (!QFile::copy(file_, copy_)) throw std::runtime_error("cannot copy the database");
    }
  }
  ~StartingPoint() {
    if (db_.engine() == db::Engine::Postgres) {
      try {
        if (inPlace_) keeper_.exec(QStringLiteral("DROP SCHEMA IF EXISTS garm_crash CASCADE"));
        keeper_.close();
        onCluster(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(copy_));
      } catch (...) {
      }
    } else {
      QFile::remove(copy_);
    }
  }

  // With the connection closed.
  void restore() {
    if (db_.engine() == db::Engine::Postgres) {
      // Waits for a killed run's transaction to be undone, then puts the
      // rows and the id sequences back in one transaction. An operation that
      // changes the tables themselves does so on every run: from then on the
      // whole database is copied back.
      if (inPlace_ && keeper_.scalar(QStringLiteral("SELECT garm_crash.put_back()")).toBool()) return;
      inPlace_ = false;
      keeper_.close();
      closeWarmReader();
      onCluster(QStringLiteral("DROP DATABASE %1 WITH (FORCE)").arg(server_.database));
      onCluster(createFrom(server_.database, copy_));
      return;
    }
    for (const char* suffix : {"-wal", "-shm"}) QFile::remove(file_ + QString::fromLatin1(suffix));
    QFile::remove(file_);
    if (!QFile::copy(copy_, file_)) throw std::runtime_error("cannot put the database back");
    QFile(file_).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  }

 private:
  static QString createFrom(const QString& name, const QString& from) {
    return testsupport::createDatabaseStatement(name, from);
  }
  void onCluster(const QString& sql) {
    db::Database admin;
    db::ServerSpec maintenance = server_;
    maintenance.database = QStringLiteral("postgres");
    admin.openServer(maintenance);
    admin.exec(sql);
  }

  // The copy of the rows and sequences, and the routine that puts them back
  // (false, writing nothing, when a table, column, index or trigger is no
  // longer what it was). Its connection stays open from run to run, so that
  // the server keeps what it learnt of the tables (a fresh one reads the
  // catalog again for every table); a forked run leaves by _exit and never
  // closes it.
  void keepRowsInPlace() {
    db::Database& own = keeper_;
    own.openServer(server_);
    static const char* const statements[] = {
        "DROP SCHEMA IF EXISTS garm_crash CASCADE",
        "CREATE SCHEMA garm_crash",
        R"(CREATE FUNCTION garm_crash.shape(s text) RETURNS text LANGUAGE sql STABLE AS $f$
  SELECT coalesce((SELECT string_agg(c.relname || '.' || a.attname || ':' || a.atttypid::text || ':' ||
                                     coalesce(pg_get_expr(d.adbin, d.adrelid), ''), ','
                                     ORDER BY c.relname, a.attnum)
                     FROM pg_class c JOIN pg_attribute a ON a.attrelid = c.oid
                     LEFT JOIN pg_attrdef d ON d.adrelid = c.oid AND d.adnum = a.attnum
                    WHERE c.relnamespace = s::regnamespace AND c.relkind IN ('r', 'i')
                      AND a.attnum > 0 AND NOT a.attisdropped), '') || '/' ||
         coalesce((SELECT string_agg(c.relname || '.' || t.tgname, ',' ORDER BY c.relname, t.tgname)
                     FROM pg_trigger t JOIN pg_class c ON c.oid = t.tgrelid
                    WHERE c.relnamespace = s::regnamespace AND NOT t.tgisinternal), '')
$f$)",
        R"(CREATE TABLE garm_crash.kept AS
  SELECT current_schema() AS home, garm_crash.shape(current_schema()) AS shape)",
        R"(CREATE TABLE garm_crash.sequences AS
  SELECT format('%I.%I', schemaname, sequencename) AS name, last_value, start_value
    FROM pg_sequences WHERE schemaname = current_schema())",
        R"(DO $f$
DECLARE t text;
BEGIN
  CREATE TABLE garm_crash.tables (name text, filled boolean);
  FOR t IN SELECT tablename FROM pg_tables WHERE schemaname = current_schema() LOOP
    EXECUTE format('INSERT INTO garm_crash.tables SELECT %L, EXISTS (SELECT 1 FROM %I.%I)', t, current_schema(), t);
  END LOOP;
  -- Only the tables that hold rows are copied.
  FOR t IN SELECT name FROM garm_crash.tables WHERE filled LOOP
    EXECUTE format('CREATE TABLE garm_crash.%I AS SELECT * FROM %I.%I', t, current_schema(), t);
  END LOOP;
END
$f$)",
        R"(CREATE FUNCTION garm_crash.put_back() RETURNS boolean LANGUAGE plpgsql AS $f$
DECLARE
  home text := (SELECT k.home FROM garm_crash.kept k);
  t record;
  s record;
  n text;
  changed boolean;
  emptied text := '';
  refill text[] := '{}';
BEGIN
  IF garm_crash.shape(home) <> (SELECT k.shape FROM garm_crash.kept k) THEN RETURN false; END IF;
  -- Most tables are as they were: only those that differ are emptied (by
  -- truncation, so that a hundred runs leave no dead rows to scan) and filled.
  FOR t IN SELECT name, filled FROM garm_crash.tables LOOP
    IF t.filled THEN
      EXECUTE format('SELECT EXISTS (SELECT * FROM %I.%I EXCEPT ALL SELECT * FROM garm_crash.%I) OR '
                     'EXISTS (SELECT * FROM garm_crash.%I EXCEPT ALL SELECT * FROM %I.%I)',
                     home, t.name, t.name, t.name, home, t.name) INTO changed;
    ELSE
      EXECUTE format('SELECT EXISTS (SELECT 1 FROM %I.%I)', home, t.name) INTO changed;
    END IF;
    IF changed THEN
      emptied := emptied || CASE WHEN emptied = '' THEN '' ELSE ', ' END || format('%I.%I', home, t.name);
      IF t.filled THEN refill := refill || t.name; END IF;
    END IF;
  END LOOP;
  IF emptied <> '' THEN EXECUTE 'TRUNCATE ' || emptied; END IF;
  FOREACH n IN ARRAY refill LOOP
    EXECUTE format('INSERT INTO %I.%I SELECT * FROM garm_crash.%I', home, n, n);
  END LOOP;
  FOR s IN SELECT name, last_value, start_value FROM garm_crash.sequences LOOP
    IF s.last_value IS NULL THEN
      PERFORM setval(s.name, s.start_value, false);
    ELSE
      PERFORM setval(s.name, s.last_value, true);
    END IF;
  END LOOP;
  RETURN true;
END
$f$)",
    };
    db::ScopedTransaction keep(own);
    for (const char* sql : statements) own.exec(QString::fromUtf8(sql));
    keep.commit();
  }

  db::Database& db_;
  db::Database keeper_;
  bool inPlace_ = true;
  db::ServerSpec server_;
  QString file_;
  QString copy_;
};

}  // namespace

int failEachStatement(db::Database& db, const Operation& op, const Invariant& check, Restart restart) {
  const bool failedBefore = failedNow();
  const WarmReads warmReads;
  std::optional<StartingPoint> start;
  if (restart == Restart::FromStart) start.emplace(db);
  for (int n = 1;; ++n) {
    if (start) {
      db.close();
      if (n > 1) start->restore();
      reopen(db);
    }
    Run run{n, false, {}};
    bool fired = false;
    int statements = 0;
    {
      db::FailureInjection inject(db, n);
      QString unexpected;
      try {
        op(db);
        run.finished = true;
      } catch (const std::exception& e) {
        unexpected = QString::fromUtf8(e.what());
      } catch (...) {
        unexpected = QStringLiteral("an exception of another kind");
      }
      if (!run.finished && !inject.fired()) {
        ADD_FAILURE() << "the operation failed with no statement made to fail: " << unexpected.toStdString();
        return n;
      }
      fired = inject.fired();
      statements = inject.statements();
      run.failedStatement = inject.failedStatement();
    }
    SCOPED_TRACE(fired ? QStringLiteral("statement %1 failed: %2").arg(n).arg(run.failedStatement).toStdString()
                       : QStringLiteral("no statement failed (%1 statements)").arg(statements).toStdString());
    EXPECT_FALSE(db.inTransaction()) << "a transaction was left open";
    reopen(db);
    expectIntact(db);
    check(db, run);
    if (!fired) return statements;
    if (failedNow() && !failedBefore) return n;
  }
}

namespace {

// The child: its own connection, the operation, and out. It never returns
// into the test program.
[[noreturn]] void runChild(db::Database& db, const Operation& op) {
  int code = 0;
  try {
    reopen(db);
    op(db);
    db.close();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "crash test child: %s\n", e.what());
    code = 3;
  } catch (...) {
    code = 3;
  }
  std::fflush(stderr);
  _exit(code);
}

struct ChildEnd {
  bool finished = false;
  bool killed = false;
  int exitCode = 0;
};

ChildEnd runOnce(db::Database& db, const Operation& op, std::chrono::microseconds killAfter, bool kill,
                 std::chrono::microseconds* took) {
  std::fflush(nullptr);
  QElapsedTimer clock;
  clock.start();
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) runChild(db, op);
  if (kill) {
    std::this_thread::sleep_for(killAfter);
    ::kill(pid, SIGKILL);
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) throw std::runtime_error("lost the crash test's child");
  if (took) *took = std::chrono::microseconds(clock.nsecsElapsed() / 1000);
  ChildEnd end;
  end.killed = WIFSIGNALED(status);
  end.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  end.finished = WIFEXITED(status) && end.exitCode == 0;
  return end;
}

// The dead child's writer lock is gone, and on the server whatever it was
// still committing has landed or is undone.
void waitForWriters(db::Database& db) {
  db::ScopedTransaction wait(db);
  wait.commit();
}

std::uint64_t seedOfRun() {
  const QString given = qEnvironmentVariable("GARM_CRASH_SEED");
  if (!given.isEmpty()) return given.toULongLong();
  return std::random_device{}();
}

}  // namespace

namespace {

// The order in which the kills visit the slices of the operation's
// duration: bit-reversed, so that the kills of a run cut short by its time
// budget are still spread over the whole operation.
std::vector<int> sliceOrder(int slices) {
  int bits = 0;
  while ((1 << bits) < slices) ++bits;
  std::vector<int> order;
  for (int i = 0; i < (1 << bits); ++i) {
    int reversed = 0;
    for (int b = 0; b < bits; ++b)
      if (i & (1 << b)) reversed |= 1 << (bits - 1 - b);
    if (reversed < slices) order.push_back(reversed);
  }
  return order;
}

int positiveSetting(const char* name, int fallback) {
  bool ok = false;
  const int value = qEnvironmentVariableIntValue(name, &ok);
  return ok && value > 0 ? value : fallback;
}

}  // namespace

void killAtRandom(db::Database& db, const Operation& op, const Invariant& check, int runs) {
  const std::uint64_t seed = seedOfRun();
  SCOPED_TRACE(QStringLiteral("GARM_CRASH_SEED=%1").arg(seed).toStdString());
  // A deliberate soak names its own number of kills and has no time budget.
  const int soak = positiveSetting("GARM_CRASH_KILLS", 0);
  if (soak > 0) runs = soak;
  const qint64 budgetMs = soak > 0 ? 0 : qint64(positiveSetting("GARM_CRASH_SECONDS", kKillSeconds)) * 1000;
  const int leastKills = std::min(runs, kMinKills);
  const bool failedBefore = failedNow();
  const WarmReads warmReads;
  std::mt19937_64 random(seed);
  std::uniform_real_distribution<double> within(0.0, 1.0);
  const std::vector<int> order = sliceOrder(std::max(runs, 1));
  std::chrono::microseconds took{0};
  int killedMidway = 0;
  int ran = 0;
  QElapsedTimer spent;
  spent.start();
  {
    StartingPoint start(db);
    for (int i = 0; i <= runs; ++i) {
      if (i > leastKills && budgetMs > 0 && spent.elapsed() > budgetMs) break;
      if (i > 0) start.restore();
      // Kill i lands at a random point of its own slice of the run's length
      // (a little past its end, so that a kill also meets the commit).
      const double share =
          i == 0 ? 0.0 : 1.2 * (double(order[std::size_t(i - 1)]) + within(random)) / double(runs);
      const auto delay = std::chrono::microseconds(qint64(share * double(took.count())));
      std::chrono::microseconds lasted{0};
      const ChildEnd end = runOnce(db, op, delay, i > 0, &lasted);
      // A slow first run on a loaded machine would put every kill after the
      // end: a run that finished sooner is the better measure.
      if (i == 0 || (end.finished && lasted < took)) took = lasted;
      SCOPED_TRACE((i == 0 ? QStringLiteral("run 0, left to finish in %1 us").arg(took.count())
                           : QStringLiteral("run %1, killed after %2 us (a whole run takes %3 us)")
                                 .arg(i)
                                 .arg(delay.count())
                                 .arg(took.count()))
                       .toStdString());
      if (!end.finished && !end.killed) {
        ADD_FAILURE() << "the operation failed in the child (exit code " << end.exitCode << ")";
        break;
      }
      if (end.killed) ++killedMidway;
      ran = i;
      reopen(db);
      waitForWriters(db);
      expectIntact(db);
      check(db, Run{i, end.finished, {}});
      if (failedNow() && !failedBefore) break;
      db.close();
    }
  }
  if (!db.isOpen()) reopen(db);
  if (ran < runs && !failedNow())
    std::printf("crash test: %d of %d kills within the %lld s budget (GARM_CRASH_KILLS=N runs N)\n", ran, runs,
                budgetMs / 1000);
  if (!failedNow() && runs > 0) {
    EXPECT_GT(killedMidway, 0) << "no kill landed before the operation ended";
  }
}

}  // namespace crash
