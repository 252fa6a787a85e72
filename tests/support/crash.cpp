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

#include "core/db/failureinjection.h"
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

Snapshot snapshot(db::Database& db, const QStringList& tables) {
  Snapshot out;
  for (const QString& table : tables.isEmpty() ? db.tables() : tables) {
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
class StartingPoint {
 public:
  explicit StartingPoint(db::Database& db) : db_(db) {
    db_.close();
    if (db_.engine() == db::Engine::Postgres) {
      server_ = db_.server();
      copy_ = server_.database + QStringLiteral("_crash");
      // Names made by the tests' own fixtures; they go into statements.
      if (!QRegularExpression(QStringLiteral("^[a-z_][a-z0-9_]{0,40}$")).match(server_.database).hasMatch())
        throw std::runtime_error("not a plain database name: " + server_.database.toStdString());
      onCluster(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(copy_));
      onCluster(createFrom(copy_, server_.database));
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
    return QStringLiteral("CREATE DATABASE %1 TEMPLATE %2 ENCODING 'UTF8' LC_COLLATE 'C' LC_CTYPE 'C'").arg(name, from);
  }
  void onCluster(const QString& sql) {
    db::Database admin;
    db::ServerSpec maintenance = server_;
    maintenance.database = QStringLiteral("postgres");
    admin.openServer(maintenance);
    admin.exec(sql);
  }

  db::Database& db_;
  db::ServerSpec server_;
  QString file_;
  QString copy_;
};

}  // namespace

int failEachStatement(db::Database& db, const Operation& op, const Invariant& check, Restart restart) {
  const bool failedBefore = failedNow();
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

void killAtRandom(db::Database& db, const Operation& op, const Invariant& check, int runs) {
  const std::uint64_t seed = seedOfRun();
  SCOPED_TRACE(QStringLiteral("GARM_CRASH_SEED=%1").arg(seed).toStdString());
  const bool failedBefore = failedNow();
  std::mt19937_64 random(seed);
  std::uniform_real_distribution<double> share(0.0, 1.2);
  std::chrono::microseconds took{0};
  int killedMidway = 0;
  {
    StartingPoint start(db);
    for (int i = 0; i <= runs; ++i) {
      if (i > 0) start.restore();
      // The first run shows how long the operation takes.
      const auto delay = std::chrono::microseconds(i == 0 ? 0 : qint64(share(random) * double(took.count())));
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
      reopen(db);
      waitForWriters(db);
      expectIntact(db);
      check(db, Run{i, end.finished, {}});
      if (failedNow() && !failedBefore) break;
      db.close();
    }
  }
  if (!db.isOpen()) reopen(db);
  if (!failedNow() && runs > 0) {
    EXPECT_GT(killedMidway, 0) << "no kill landed before the operation ended";
  }
}

}  // namespace crash
