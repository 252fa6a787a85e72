#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/datamodule/datamodule.h"
#include "core/db/wholefile.h"
#include "core/schema/catalogue.h"
#include "platform/base/paths.h"
#include "tests/support/fixture.h"
#include "tests/support/unprivileged.h"

// What start-up does with the files in data/: refusing a database it cannot
// use without touching it, surviving a first start killed half-way, and
// leaving the file whole at exit.
namespace {


QByteArray digest(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

void writeFile(const QString& path, const QByteArray& content) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(content);
}

// A whole new database without one table, in the old rollback journal so
// that a read-write open would change its header.
void databaseWithout(const QString& path, const QString& table) {
  testsupport::makeFreshDatabase(path);
  db::Database d;
  d.open(path);
  d.exec("DROP TABLE " + table);
  d.exec("PRAGMA journal_mode=DELETE");
  d.close();
}

class StartFiles : public ::testing::Test {
 protected:
  void SetUp() override { dm().closeConnections(); }
  void TearDown() override { dm().closeConnections(); }
  QString mdb() const { return folder.file("data/qmx.mdb"); }
  // Start-up as the program runs it: the handler sees what it raises.
  void start() { TF_DataModule::create(); }

  msg::ScriptedMessages messages;
  testsupport::ProgramFolder folder;
};

TEST_F(StartFiles, RefusedDatabaseStaysByteForByte) {
  struct Case {
    const char* name;
    std::function<void(const QString&)> make;
  } cases[] = {
      {"zero length", [](const QString& p) { writeFile(p, {}); }},
      {"garbled", [](const QString& p) { writeFile(p, QByteArray(8192, 'z')); }},
      {"truncated header", [](const QString& p) { writeFile(p, QByteArray("SQLite format 3", 15)); }},
      {"no qmx_xtcs", [](const QString& p) { databaseWithout(p, "qmx_xtcs"); }},
      {"no qmx_admin", [](const QString& p) { databaseWithout(p, "qmx_admin"); }},
      {"no qmx_skin", [](const QString& p) { databaseWithout(p, "qmx_skin"); }},
      {"no qmx_log", [](const QString& p) { databaseWithout(p, "qmx_log"); }},
  };
  for (const auto& c : cases) {
    dm().resetTerminateRequest();
    messages.clear();
    QFile::remove(mdb());
    c.make(mdb());
    const QByteArray before = digest(mdb());
    const qint64 size = QFileInfo(mdb()).size();
    start();
    EXPECT_EQ(messages.texts(), QStringList{testsupport::kUnrecognisedDatabase}) << c.name;
    EXPECT_TRUE(dm().terminateRequested()) << c.name;
    EXPECT_FALSE(dm().startRefused()) << c.name;
    EXPECT_FALSE(dm().ADOConn.isOpen()) << c.name;
    EXPECT_EQ(QFileInfo(mdb()).size(), size) << c.name;
    EXPECT_EQ(digest(mdb()), before) << c.name;
  }
}

// Tables the upgrade's gates make are not needed to open an older file.
TEST_F(StartFiles, OlderDatabaseWithoutUpgradeTablesOpens) {
  databaseWithout(mdb(), "qmx_kdgs");
  start();
  EXPECT_TRUE(messages.entries().isEmpty()) << messages.last().toStdString();
  EXPECT_TRUE(dm().ADOConn.isOpen());
  EXPECT_FALSE(dm().terminateRequested());
}

TEST_F(StartFiles, ReadOnlyDatabaseIsToldInChineseAndEndsTheStart) {
  testsupport::makeFreshDatabase(mdb());
  // The folder may be written (the journal goes there), the file may not.
  ::chmod(QFile::encodeName(folder.path()).constData(), 0755);
  ::chmod(QFile::encodeName(folder.file("data")).constData(), 0777);
  ::chmod(QFile::encodeName(mdb()).constData(), 0444);
  const QByteArray before = digest(mdb());
  {
    testsupport::AsNobody nobody;
    start();
  }
  EXPECT_EQ(messages.texts(), QStringList{"数据库文件为只读，无法写入：" + QDir::toNativeSeparators(mdb())});
  EXPECT_TRUE(dm().terminateRequested());
  EXPECT_TRUE(dm().startRefused());
  EXPECT_EQ(digest(mdb()), before);
}

// The copy an owner takes of qmx.mdb alone, while the till still has the
// file open, holds the last rows once the back office has closed.
TEST_F(StartFiles, AfterClosingTheFileAloneHoldsTheLastRows) {
  start();
  ASSERT_TRUE(dm().ADOConn.isOpen());
  db::Database till;
  till.open(mdb());
  for (int i = 0; i < 20; ++i)
    dm().execSQL("insert into qmx_log (a_name,log_note) values (?,?)", {QString("admin"), QString("行%1").arg(i)});
  ASSERT_TRUE(QFileInfo(mdb() + "-wal").size() > 0) << "the rows should wait in the journal first";
  dm().closeConnections();
  EXPECT_FALSE(dm().ADOConn.isOpen());

  const QString copy = folder.file("tmp/copy.mdb");
  ASSERT_TRUE(QFile::copy(mdb(), copy));
  db::Database copied;
  copied.open(copy);
  EXPECT_EQ(copied.scalar("select count(*) from qmx_log where log_note like '行%'").toInt(), 20);
}

// A first start killed at any moment: the next start still finds a whole
// database and catalogue, and nothing of the killed build is left over.
TEST_F(StartFiles, FirstStartKilledAnywhereStartsAgain) {
  const int tables = int(schema::catalogue().size());
  auto checkWhole = [&](const QString& data, const std::string& at) {
    db::Database d;
    d.open(data + "/qmx.mdb");
    EXPECT_EQ(d.scalar("select count(*) from sqlite_master where type='table' and name like 'qmx_%'").toInt(),
              tables)
        << at;
    EXPECT_EQ(db::valueText(d.scalar("select a_name from qmx_admin")), "admin") << at;
    db::Database c;
    c.open(data + "/codeinfo.dll");
    EXPECT_EQ(c.scalar("select count(*) from qmx_xtzt").toInt(), 1) << at;
  };

  QElapsedTimer clock;
  clock.start();
  dm().DataModuleCreate();
  // The window to hit; it shrinks whenever a build finished before its
  // kill, so that a loaded machine still lands the kills inside it.
  double window = double(clock.nsecsElapsed() / 1000);
  dm().closeConnections();

  const int wanted = 20;
  int killedBeforeDone = 0, leftHalfMade = 0;
  for (int i = 0; i < 200 && killedBeforeDone < wanted; ++i) {
    testsupport::ProgramFolder fresh;
    const qint64 delay = qint64(window * (i % 10) / 10);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      try {
        dm().DataModuleCreate();
      } catch (...) {
        _exit(2);
      }
      _exit(0);
    }
    ::usleep(useconds_t(delay));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (WIFSIGNALED(status))
      ++killedBeforeDone;
    else
      window *= 0.8;

    const std::string at = "killed after " + std::to_string(delay) + " us";
    const QString data = fresh.path() + "/data";
    if (!QDir(data).entryList({"*.new"}, QDir::Files).isEmpty()) ++leftHalfMade;
    if (QFile::exists(data + "/qmx.mdb")) {
      // Whatever is in place is whole, even before the next start.
      db::Database d;
      d.open(data + "/qmx.mdb");
      EXPECT_TRUE(d.tableExists("qmx_xtcs")) << at;
    }
    dm().resetTerminateRequest();
    EXPECT_NO_THROW(dm().DataModuleCreate()) << at;
    checkWhole(data, at);
    dm().closeConnections();
    EXPECT_TRUE(QDir(data).entryList({"*.new*"}, QDir::Files | QDir::Hidden).isEmpty()) << at;
  }
  EXPECT_EQ(killedBeforeDone, wanted) << "the kills should land inside the creation";
  EXPECT_GE(leftHalfMade, wanted / 2) << "most kills should leave a build half made";
}

// The back office and the till started together on a new installation both
// build a database; one is moved into place and both then work on it, so
// neither writes into a file that was replaced under it.
TEST_F(StartFiles, TwoFirstStartsAtOnceShareOneFile) {
  pid_t children[2];
  for (int i = 0; i < 2; ++i) {
    children[i] = ::fork();
    ASSERT_GE(children[i], 0);
    if (children[i] == 0) {
      int rc = 0;
      try {
        dm().DataModuleCreate();
        dm().execSQL("insert into qmx_log (a_name,log_note) values (?,?)", {QString("admin"), QString("start")});
        dm().closeConnections();
      } catch (...) {
        rc = 2;
      }
      _exit(rc);
    }
  }
  for (pid_t child : children) {
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  db::Database d;
  d.open(mdb());
  EXPECT_EQ(d.scalar("select count(*) from qmx_log where log_note='start'").toInt(), 2);
  EXPECT_TRUE(QDir(folder.file("data")).entryList({"*.new*"}, QDir::Files | QDir::Hidden).isEmpty());
}

// The same race, one step after the other: the later build must not
// replace the file the first program already works on.
TEST_F(StartFiles, LaterBuildNeverReplacesAFileInUse) {
  const QString path = folder.file("data/codeinfo.dll");
  auto build = [](db::Database& d) { d.exec("CREATE TABLE t (v TEXT)"); };
  ASSERT_TRUE(db::createWholeFile(path, build));
  db::Database first;
  first.open(path);
  first.exec("INSERT INTO t VALUES ('kept')");
  EXPECT_FALSE(db::createWholeFile(path, build));
  first.exec("INSERT INTO t VALUES ('still kept')");
  first.close();
  db::Database again;
  again.open(path);
  EXPECT_EQ(again.scalar("select count(*) from t").toInt(), 2);
  EXPECT_TRUE(QDir(folder.file("data")).entryList({"*.new*"}, QDir::Files | QDir::Hidden).isEmpty());
}

}  // namespace
