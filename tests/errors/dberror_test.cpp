/*
 * Makes database work fail and checks what the operator is shown, what the error log keeps and
 * what remains in the tables. The fixture installs the error handler and adds a probe table;
 * failing statements then run under ui::guard, and the scripted messages and the log file are read
 * afterwards. Expected engine texts depend on the engine, since SQLite and PostgreSQL word the
 * same failure differently. The last test leaves a request to end the program behind and has to
 * clear it itself.
 */
#include <QCoreApplication>
#include <QFile>
#include <QTextStream>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

#include "core/datamodule/datamodule.h"
#include "platform/base/errorlog.h"
#include "platform/base/paths.h"
#include "platform/ui/guard.h"
#include "tests/support/fixture.h"

using testsupport::ProgramFolderTest;

namespace {


class DbErrorTest : public ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    TF_DataModule::installErrorHandler();
    // NOT NULL is what lets a test provoke a constraint error by binding an empty QVariant.
    db().exec("CREATE TABLE qmx_probe (" + testsupport::idColumn(db()) + ", code TEXT NOT NULL)");
  }
  int logRows() { return dm().getValue("select count(*) from qmx_log").toInt(); }
};

// Each case runs its statement twice: bare, to look at the DbError itself, and then under the
// guard, which turns it into a message and a log entry. Only the second run shows anything, hence
// exactly one message.
TEST_F(DbErrorTest, FailingStatementShowsShortChineseTextWithDetailsAndLogsIt) {
  const bool server = db().engine() == db::Engine::Postgres;
  db::Database other;  // a second workstation
  // Declared after the connection it works on, so it is destroyed first if the test leaves early.
  std::unique_ptr<db::ScopedTransaction> otherWriting;
  struct Case {
    const char* name;
    std::function<void()> arrange;
    QString sql;
    QVariant value;
    db::DbError::Kind kind;
    QString shown;
    QString engineText;
  } cases[] = {
      {"read-only",
       [&] { db().exec(server ? "SET default_transaction_read_only = on" : "PRAGMA query_only=1"); },
       "insert into qmx_probe (code) values (?)", "A01", db::DbError::Kind::ReadOnly,
       QStringLiteral("数据库文件为只读，无法保存！"),
       server ? "cannot execute INSERT in a read-only transaction" : "readonly"},
      {"constraint", [] {}, "insert into qmx_probe (code) values (?)", QVariant(), db::DbError::Kind::Constraint,
       QStringLiteral("数据重复或不完整，无法保存！"),
       server ? "null value in column \"code\"" : "NOT NULL constraint failed: qmx_probe.code"},
      {"busy",
       [&] {
         // The second connection holds a write transaction, so the insert has to wait for it; the
         // timeout of 1 keeps that wait short.
         openAnotherWorkstation(other);
         otherWriting = std::make_unique<db::ScopedTransaction>(other);
         db().setBusyTimeout(1);
       },
       "insert into qmx_probe (code) values (?)", "A01", db::DbError::Kind::Busy,
       QStringLiteral("数据库正忙，请稍后再试！"), server ? "lock timeout" : "database is locked"},
      {"other", [] {}, "update qmx_no_such_table set code=?", "A01", db::DbError::Kind::Other,
       QStringLiteral("数据库操作失败！"),
       server ? "relation \"qmx_no_such_table\" does not exist" : "no such table: qmx_no_such_table"},
  };
  for (const auto& c : cases) {
    messages->clear();
    QFile::remove(errorlog::path());
    const int before = logRows();
    c.arrange();
    try {
      dm().execSQL(c.sql, {c.value});
      ADD_FAILURE() << c.name << ": statement went through";
    } catch (const db::DbError& e) {
      EXPECT_EQ(e.kind(), c.kind) << c.name;
      EXPECT_EQ(e.statement(), c.sql) << c.name;
    }
    // The guard returns false when its action threw.
    EXPECT_FALSE(ui::guard(nullptr, [&] { dm().execSQL(c.sql, {c.value}); })) << c.name;

    // Put back before the checks, because a failing ASSERT leaves the test at once and the next
    // case needs a writable, unlocked database. The other transaction ends before its connection
    // is closed.
    db().exec(server ? "SET default_transaction_read_only = off" : "PRAGMA query_only=0");
    otherWriting.reset();
    if (other.isOpen()) other.close();
    db().setBusyTimeout(5000);

    ASSERT_EQ(messages->entries().size(), 1) << c.name;
    const auto& shown = messages->entries().back();
    EXPECT_EQ(shown.title, "系统提示") << c.name;
    EXPECT_EQ(shown.text, c.shown) << c.name;
    EXPECT_TRUE(shown.details.contains(c.sql)) << c.name << shown.details.toStdString();
    EXPECT_TRUE(shown.details.contains(c.engineText)) << c.name << shown.details.toStdString();
    EXPECT_FALSE(shown.text.contains(c.sql)) << c.name;

    const QString log = testsupport::errorLogText();
    EXPECT_TRUE(log.contains(c.shown)) << c.name;
    EXPECT_TRUE(log.contains(c.sql)) << c.name;
    EXPECT_TRUE(log.contains(c.engineText)) << c.name;
    EXPECT_EQ(logRows(), before) << c.name;  // the operation log is not a diagnostic log
    EXPECT_FALSE(dm().terminateRequested()) << c.name;
  }
}

// The first insert succeeds and the second fails on the null, so commit is never reached.
// Unwinding destroys the transaction inside the guarded action, and A01 goes with it: the count is
// 0.
TEST_F(DbErrorTest, StatementsThatRanBeforeTheFailureInOneTransactionAreUndone) {
  EXPECT_FALSE(ui::guard(nullptr, [&] {
    db::ScopedTransaction t(db(), db::ScopedTransaction::Mode::Immediate);
    dm().execSQL("insert into qmx_probe (code) values (?)", {"A01"});
    dm().execSQL("insert into qmx_probe (code) values (?)", {QVariant()});
    t.commit();
  }));
  EXPECT_EQ(dm().getValue("select count(*) from qmx_probe"), "0");
  EXPECT_EQ(messages->last(), QStringLiteral("数据重复或不完整，无法保存！"));
}

TEST_F(DbErrorTest, LogIsBoundedByMovingAFullOneAside) {
  const qint64 saved = errorlog::limit();
  // Six entries with 60 letters each come to more than 360 bytes, well over 200, so the log has to
  // be moved aside. The limit is global and is put back before the checks.
  errorlog::setLimit(200);
  for (int i = 0; i < 6; ++i) errorlog::append(QStringLiteral("数据库操作失败！"), QString(60, QLatin1Char('x')));
  errorlog::setLimit(saved);
  EXPECT_TRUE(QFile::exists(errorlog::path() + ".1"));
  // One older log is kept, not a growing row of them.
  EXPECT_FALSE(QFile::exists(errorlog::path() + ".2"));
  EXPECT_LE(QFile(errorlog::path()).size(), 400);
  EXPECT_LE(QFile(errorlog::path() + ".1").size(), 400);
}

// Ends the program: kept last, since the request stays with the data module.
TEST(DbErrorEnd, ErrorNamingTheDatabaseFileStillEnds) {
  msg::ScriptedMessages messages;
  testsupport::ProgramFolder folder;
  TF_DataModule::installErrorHandler();
  QFile f(folder.file("data/qmx.mdb"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // 4096 letters have no SQLite header, so the file is there but cannot be opened as a database.
  f.write(QByteArray(4096, 'z'));
  f.close();
  EXPECT_FALSE(ui::guard(nullptr, [] { dm().connectDB("qmx.mdb"); }));
  ASSERT_EQ(messages.entries().size(), 1);
  EXPECT_EQ(messages.last(), testsupport::kUnrecognisedDatabase);
  EXPECT_EQ(messages.entries().back().title, "系统提示");
  // The operator gets no details here; the engine's own text goes to the log alone.
  EXPECT_TRUE(messages.entries().back().details.isEmpty());
  EXPECT_TRUE(dm().terminateRequested());
  EXPECT_TRUE(testsupport::errorLogText().contains("file is not a database"));
  // The program ends here; this binary goes on, and a pending end makes every
  // later event loop return at once. Only the application's own loop clears it.
  QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
  QCoreApplication::exec();
  // The request is kept by the data module, so running the event loop does not clear it.
  dm().resetTerminateRequest();
}

}  // namespace
