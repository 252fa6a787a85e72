/*
 * Pins down how the database layer behaves on a real SQLite file: how values are bound and written
 * as text, when opening fails, and how transactions nest, wait and refuse. Most tests start from a
 * fresh file with one small table. Those about locking open a second connection to the same file,
 * because a lock or a snapshot only shows between connections.
 */
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <thread>

#include "core/db/database.h"

using db::Database;

namespace {
// The connection is declared after the folder and so is destroyed before it, while the file still
// exists.
struct TempDb {
  QTemporaryDir dir;
  Database db;
  TempDb() {
    // The second argument lets open() make the file; without it a missing file is an error.
    db.open(file(), true);
    db.exec("CREATE TABLE t (id INTEGER PRIMARY KEY AUTOINCREMENT, n REAL, s TEXT, b INTEGER)");
  }
  QString file() const { return dir.path() + "/t.db"; }
};
}  // namespace

TEST(Database, BindsNumbersAsNumbersAndAbsentValuesAsNull) {
  TempDb t;
  t.db.exec("INSERT INTO t (n, s, b) VALUES (?, ?, ?)", {13.0, QString("111"), true});
  t.db.exec("INSERT INTO t (n, s, b) VALUES (?, ?, ?)", {QVariant(), QString(), 0});
  // A REAL column keeps 13.0 as a float, so division stays a float division.
  EXPECT_DOUBLE_EQ(t.db.scalar("SELECT n/2 FROM t WHERE id=1").toDouble(), 6.5);
  EXPECT_EQ(t.db.scalar("SELECT typeof(n) FROM t WHERE id=2").toString(), "null");
  // sum() passes over the NULL of the second row, so the total is still 13.0.
  EXPECT_EQ(t.db.scalar("SELECT sum(n) FROM t").toDouble(), 13.0);
  EXPECT_EQ(t.db.scalar("SELECT s || '1' FROM t WHERE id=1").toString(), "1111");

  // A column without affinity keeps each value as it was bound, so typeof()
  // shows the binding itself (a REAL column would turn the text '13.0' into 13.0).
  t.db.exec("CREATE TABLE raw (v)");
  // Gives a bound value, the storage class SQLite must report for it, and its text. An empty
  // string stays text while an absent value becomes null, also when the QVariant carries a type.
  struct Case {
    QVariant value;
    const char* type;
    const char* text;
  } cases[] = {
      {13.0, "real", "13.0"},
      {0.1, "real", "0.1"},
      {-2.5f, "real", "-2.5"},
      {7, "integer", "7"},
      {qlonglong(100001), "integer", "100001"},
      {true, "integer", "1"},
      {QString("111"), "text", "111"},
      {QString(""), "text", ""},
      {QVariant(), "null", ""},
      {QVariant(QMetaType::fromType<double>()), "null", ""},
      {QDate(2026, 3, 5), "text", "2026-03-05"},
  };
  for (const Case& c : cases) {
    // An invalid QVariant has no type name, and building a std::string from a null pointer is
    // undefined, hence the fallback word.
    const char* bound = c.value.metaType().name();
    SCOPED_TRACE(std::string("bound ") + (bound ? bound : "nothing") + ", stored " + c.type + " " + c.text);
    t.db.exec("DELETE FROM raw");
    t.db.exec("INSERT INTO raw (v) VALUES (?)", {c.value});
    // ifnull turns NULL into an empty text for the comparison; typeof() still tells the two apart.
    const auto row = t.db.query("SELECT typeof(v), ifnull(CAST(v AS TEXT), '') FROM raw");
    ASSERT_EQ(row.size(), 1);
    EXPECT_EQ(row.value(0, 0).toString(), c.type);
    EXPECT_EQ(row.value(0, 1).toString(), c.text);
  }
}

// Unlike SQLite's own cast, which gives 13.0, valueText writes a whole double without its decimal
// part, and an absent value as an empty text.
TEST(Database, ValueTextWritesNumbersPlainly) {
  struct Case {
    QVariant v;
    const char* text;
  } cases[] = {{QVariant(), ""}, {13.0, "13"}, {0.1, "0.1"}, {qlonglong(100001), "100001"},
               {QString("甲"), "甲"}, {-2.5, "-2.5"}};
  for (const auto& c : cases) EXPECT_EQ(db::valueText(c.v), QString::fromUtf8(c.text));
}

TEST(Database, OpenFailsOnMissingOrGarbledFile) {
  QTemporaryDir dir;
  Database d;
  EXPECT_THROW(d.open(dir.path() + "/missing.db"), db::DbError);
  // The failed attempt must not leave a new empty database behind.
  EXPECT_FALSE(QFile::exists(dir.path() + "/missing.db"));
  QFile f(dir.path() + "/garbled.db");
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // A full block of x lacks the header that a SQLite file begins with.
  f.write(QByteArray(4096, 'x'));
  f.close();
  EXPECT_THROW(d.open(f.fileName()), db::DbError);
  EXPECT_FALSE(d.isOpen());
}

// SQLite itself treats an unbound parameter as NULL and would insert the row, so the count has to
// be checked before the statement runs.
TEST(Database, ParameterCountMismatchIsAnError) {
  TempDb t;
  EXPECT_THROW(t.db.exec("INSERT INTO t (s) VALUES (?)", {}), db::DbError);
}

// The exception destroys the inner transaction uncommitted, which undoes only 'dropped'; the outer
// one then commits 'kept'. The last block ends without a commit, so 'never' is gone as well.
TEST(ScopedTransaction, RollsBackUnlessCommittedAndNestsAsSavepoint) {
  TempDb t;
  {
    db::ScopedTransaction outer(t.db);
    t.db.exec("INSERT INTO t (s) VALUES ('kept')");
    try {
      db::ScopedTransaction inner(t.db);
      t.db.exec("INSERT INTO t (s) VALUES ('dropped')");
      throw std::runtime_error("half-way");
    } catch (const std::runtime_error&) {
    }
    outer.commit();
  }
  {
    db::ScopedTransaction lost(t.db);
    t.db.exec("INSERT INTO t (s) VALUES ('never')");
  }
  const auto rs = t.db.query("SELECT s FROM t ORDER BY id");
  ASSERT_EQ(rs.size(), 1);
  EXPECT_EQ(rs.text(0, "s"), "kept");
  EXPECT_FALSE(t.db.inTransaction());
}

// AUTOINCREMENT in the table makes this hold: without it SQLite would give the highest remaining
// id plus one, here 2 again.
TEST(Database, IdsAreNeverReused) {
  TempDb t;
  t.db.exec("INSERT INTO t (s) VALUES ('a')");
  t.db.exec("INSERT INTO t (s) VALUES ('b')");
  t.db.exec("DELETE FROM t WHERE id=2");
  EXPECT_EQ(t.db.scalar("INSERT INTO t (s) VALUES ('c') RETURNING id").toLongLong(), 3);
}

// A save reads, then writes. Begun deferred, it read an old snapshot and
// failed at its write with "database is locked" as soon as another
// connection had written meanwhile, whatever the busy timeout.
TEST(ScopedTransaction, ReadThenWriteWaitsForAnotherConnectionsWrite) {
  TempDb t;
  Database other;
  other.open(t.file());
  auto holding = std::make_unique<db::ScopedTransaction>(other);
  other.exec("INSERT INTO t (s) VALUES ('first')");

  QString seen;
  std::string error;
  // The saver catches its own exceptions, because one that left the thread function would end the
  // whole program.
  std::thread saver([&] {
    try {
      // Waits here until the other connection commits, so the read below already sees 'first'.
      db::ScopedTransaction save(t.db);
      seen = db::valueText(t.db.scalar("SELECT group_concat(s) FROM t"));
      t.db.exec("INSERT INTO t (s) VALUES ('second')");
      save.commit();
    } catch (const std::exception& e) {
      error = e.what();
    }
  });
  // Gives the saver time to reach its begin while the lock is still held; the commit then releases
  // it.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  holding->commit();
  // The join comes before error and seen are read, as the saver writes both without a lock.
  saver.join();
  EXPECT_EQ(error, "");
  EXPECT_EQ(seen, "first");  // it read only after the other write was done
  EXPECT_EQ(t.db.scalar("SELECT count(*) FROM t").toInt(), 2);
}

TEST(ScopedTransaction, WaitingEndsWithAnErrorAfterTheBusyTimeout) {
  TempDb t;
  Database other;
  other.open(t.file());
  db::ScopedTransaction holding(other);
  EXPECT_TRUE(t.db.writeLockedElsewhere());
  // Shortens the wait so that the test ends soon; the lock is held throughout by this same thread.
  t.db.setBusyTimeout(300);
  QElapsedTimer waited;
  waited.start();
  EXPECT_THROW(db::ScopedTransaction(t.db), db::DbError);
  // The bound lies a little under 300 to allow for coarse timing, yet shows that the failure was
  // not immediate.
  EXPECT_GE(waited.elapsed(), 250);
  // A begin that failed must leave no transaction open on the connection.
  EXPECT_FALSE(t.db.inTransaction());
  holding.commit();
  EXPECT_FALSE(t.db.writeLockedElsewhere());
  // Asking about the lock must not leave a transaction behind either.
  EXPECT_FALSE(t.db.inTransaction());
}

TEST(ScopedTransaction, ReadOnlyRefusesWritesAndHoldsNoLockAgainstWriters) {
  TempDb t;
  t.db.exec("INSERT INTO t (s) VALUES ('a')");
  Database other;
  other.open(t.file());
  {
    db::ScopedTransaction reading(t.db, db::ScopedTransaction::Mode::ReadOnly);
    EXPECT_EQ(t.db.scalar("SELECT count(*) FROM t").toInt(), 1);
    EXPECT_TRUE(t.db.readOnly());
    EXPECT_THROW(t.db.exec("INSERT INTO t (s) VALUES ('b')"), db::DbError);
    // A write nested in it would be refused at its first statement anyway.
    EXPECT_THROW(db::ScopedTransaction(t.db), db::DbError);
    // With no waiting allowed, the insert would fail at once if the reader held a lock against it.
    other.setBusyTimeout(0);
    other.exec("INSERT INTO t (s) VALUES ('c')");
    // The snapshot stays as it was when the reading began.
    EXPECT_EQ(t.db.scalar("SELECT count(*) FROM t").toInt(), 1);
  }
  EXPECT_FALSE(t.db.readOnly());
  EXPECT_FALSE(t.db.inTransaction());
  t.db.exec("INSERT INTO t (s) VALUES ('d')");
  // The rows are a, c and d: b was refused, and c shows now that the snapshot has ended.
  EXPECT_EQ(t.db.scalar("SELECT count(*) FROM t").toInt(), 3);
}

TEST(ScopedTransaction, ReadOnlyNestedInAWriteIsASavepointAndTheWriteGoesOn) {
  TempDb t;
  db::ScopedTransaction save(t.db);
  t.db.exec("INSERT INTO t (s) VALUES ('a')");
  {
    db::ScopedTransaction look(t.db, db::ScopedTransaction::Mode::ReadOnly);
    EXPECT_EQ(t.db.scalar("SELECT count(*) FROM t").toInt(), 1);
    // The refusal applies although the surrounding transaction may write, and it must not spoil
    // that transaction.
    EXPECT_THROW(t.db.exec("DELETE FROM t"), db::DbError);
    look.commit();
  }
  // Works only if ending the inner transaction has lifted the write refusal from the connection.
  t.db.exec("INSERT INTO t (s) VALUES ('b')");
  save.commit();
  EXPECT_EQ(t.db.scalar("SELECT count(*) FROM t").toInt(), 2);
}
