#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <grp.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/fixture.h"
#include "tests/support/pgserver.h"

// The real executables, copied into a fresh program folder of their own so
// that each run finds its folder from its own location.
namespace {

class Installation {
 public:
  Installation() {
    for (const char* exe : {"garmledge", "garmtill"}) {
      const QString from = testsupport::appDir() + "/" + exe;
      QFile::copy(from, dir.path() + "/" + exe);
    }
    ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
    QFile log(messageLog());
    log.open(QIODevice::WriteOnly);
    log.close();
    ::chmod(QFile::encodeName(messageLog()).constData(), 0666);
  }
  QString lock(const char* name) const { return dir.path() + "/data/" + name + ".lock"; }
  QString file(const QString& relative) const { return dir.path() + "/" + relative; }
  // What the program told the operator, one JSON object per line.
  QString messageLog() const { return dir.path() + "/messages.txt"; }
  QStringList messages() const {
    QFile f(messageLog());
    if (!f.open(QIODevice::ReadOnly)) return {};
    QStringList out;
    for (const QByteArray& line : f.readAll().split('\n'))
      if (!line.isEmpty()) out << QJsonDocument::fromJson(line).object().value("text").toString();
    return out;
  }

  // asNobody: as root, run the program as the user nobody, whom file modes stop.
  std::unique_ptr<QProcess> start(const char* exe, bool asNobody = false) {
    auto p = std::make_unique<QProcess>();
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("GARM_TEST_MESSAGE_LOG", messageLog());
    p->setProcessEnvironment(env);
    p->setWorkingDirectory(dir.path());
    if (asNobody && ::geteuid() == 0)
      p->setChildProcessModifier([] {
        ::setgroups(0, nullptr);
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(99);
      });
    p->start(dir.path() + "/" + exe, {});
    p->waitForStarted(5000);
    return p;
  }

  QTemporaryDir dir;
};

bool waitFor(const std::function<bool()>& cond, int ms) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) {
    if (cond()) return true;
    QThread::msleep(50);
  }
  return cond();
}

void stop(QProcess& p) {
  if (p.state() == QProcess::NotRunning) return;
  p.kill();
  p.waitForFinished(5000);
}

}  // namespace

TEST(Startup, SecondCopyExitsAtOnceAndTheTillRunsBeside) {
  Installation inst;
  auto first = inst.start("garmledge");
  ASSERT_TRUE(waitFor([&] { return QFile::exists(inst.lock("vmgarmledge")); }, 10000));

  auto second = inst.start("garmledge");
  ASSERT_TRUE(second->waitForFinished(5000));
  EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second->exitCode(), 0);
  EXPECT_TRUE(second->readAllStandardOutput().isEmpty());

  auto till = inst.start("garmtill");
  EXPECT_FALSE(till->waitForFinished(1500)) << "the till must run beside the back office";
  EXPECT_EQ(first->state(), QProcess::Running);

  stop(*first);
  stop(*till);
}

TEST(Startup, LockIsFreeAgainAfterACrash) {
  Installation inst;
  auto first = inst.start("garmledge");
  // Killed once the lock names its process: a kill between making the file
  // and writing the id leaves an unreadable lock, not the stale one meant here.
  ASSERT_TRUE(waitFor([&] { return QFileInfo(inst.lock("vmgarmledge")).size() > 0; }, 10000));
  stop(*first);  // killed: the lock file stays behind with a dead process id
  auto again = inst.start("garmledge");
  EXPECT_FALSE(again->waitForFinished(2000)) << "a stale lock must not keep the program out";
  stop(*again);
}

// A session ending while the splash shows, after the start-up work under it
// made the login: the program still leaves as a normal exit does, the login
// it made freed before the application.
TEST(Startup, ASessionEndingUnderTheSplashLeavesNormally) {
  for (const char* exe : {"garmledge", "garmtill"}) {
    Installation inst;
    {
      // The first start makes the database; the second one's work under the
      // splash is then done well within its three seconds.
      auto first = inst.start(exe);
      ASSERT_TRUE(waitFor([&] { return QFile::exists(inst.file("data/qmx.mdb-wal")); }, 20000)) << exe;
      QThread::msleep(500);
      first->terminate();
      ASSERT_TRUE(first->waitForFinished(10000)) << exe;
    }
    auto p = inst.start(exe);
    QThread::msleep(2000);
    ASSERT_EQ(p->state(), QProcess::Running) << exe;
    p->terminate();
    ASSERT_TRUE(p->waitForFinished(10000)) << exe;
    EXPECT_EQ(p->exitStatus(), QProcess::NormalExit) << exe;
    EXPECT_EQ(p->exitCode(), 0) << exe;
  }
}

TEST(Startup, FirstStartCreatesTheDatabase) {
  Installation inst;
  auto first = inst.start("garmledge");
  // Splash for about three seconds, then the data module makes the file.
  EXPECT_TRUE(waitFor([&] { return QFile::exists(inst.dir.path() + "/data/qmx.mdb"); }, 15000));
  EXPECT_TRUE(waitFor([&] { return QFile::exists(inst.dir.path() + "/data/codeinfo.dll"); }, 5000));
  EXPECT_EQ(first->state(), QProcess::Running);
  stop(*first);
}

// The lock file cannot be made in a folder that cannot be written; that must
// not pass for another running copy.
TEST(Startup, ReadOnlyDataFolderIsToldAndEndsWithFailure) {
  Installation inst;
  ASSERT_TRUE(QDir().mkpath(inst.file("data")));
  ::chmod(QFile::encodeName(inst.file("data")).constData(), 0555);
  auto p = inst.start("garmledge", true);
  ASSERT_TRUE(p->waitForFinished(15000));
  EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(p->exitCode(), 1);
  const QString data = QDir::toNativeSeparators(QDir(inst.file("data")).canonicalPath());
  EXPECT_EQ(inst.messages(), QStringList{"数据文件夹不可写入：" + data});
}

TEST(Startup, UnusableDatabaseGivesTheDatabaseMessageAndStaysAsItWas) {
  struct Case {
    const char* name;
    bool zeroLength;
  } cases[] = {{"zero length", true}, {"no qmx_skin", false}};
  for (const auto& c : cases) {
    Installation inst;
    QDir().mkpath(inst.file("data"));
    const QString mdb = inst.file("data/qmx.mdb");
    if (c.zeroLength) {
      QFile f(mdb);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    } else {
      testsupport::makeFreshDatabase(mdb);
      db::Database d;
      d.open(mdb);
      d.exec("DROP TABLE qmx_skin");
    }
    QFile f(mdb);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    f.close();
    auto p = inst.start("garmledge");
    ASSERT_TRUE(p->waitForFinished(20000)) << c.name;
    EXPECT_EQ(p->exitCode(), 0) << c.name;
    EXPECT_EQ(inst.messages(), QStringList{QStringLiteral("数据库格式不可识别！\r\n\r\n系统将退出！")}) << c.name;
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before) << c.name;
  }
}

// The owner copies qmx.mdb alone after the day: it must hold the last rows.
TEST(Startup, NormalExitLeavesTheLastRowsInTheFileAlone) {
  Installation inst;
  auto p = inst.start("garmledge");
  const QString mdb = inst.file("data/qmx.mdb");
  ASSERT_TRUE(waitFor([&] { return QFile::exists(mdb + "-wal"); }, 20000)) << "the program never connected";

  // Rows written beside the running program stay in the journal: this
  // connection leaves the folding to the program.
  sqlite3* h = nullptr;
  ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(mdb).constData(), &h, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
  sqlite3_db_config(h, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  sqlite3_busy_timeout(h, 5000);
  ASSERT_EQ(sqlite3_exec(h, "insert into qmx_log (a_name,log_note) values ('admin','当天最后一笔')", nullptr,
                         nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(h);

  auto rowsInCopyAlone = [&] {
    const QString copy = inst.file("tmp/copy.mdb");
    QFile::remove(copy);
    QFile::copy(mdb, copy);
    db::Database d;
    d.open(copy);
    return d.scalar("select count(*) from qmx_log where log_note='当天最后一笔'").toInt();
  };
  ASSERT_EQ(rowsInCopyAlone(), 0) << "the row should wait in the journal while the program runs";

  p->terminate();
  ASSERT_TRUE(p->waitForFinished(10000));
  EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(p->exitCode(), 0);
  EXPECT_EQ(rowsInCopyAlone(), 1);
  EXPECT_FALSE(QFile::exists(mdb + "-wal"));
}

// The server of connection.ini is unreachable: nothing listens on port 1.
TEST(Startup, UnreachableServerIsToldAndEndsWithFailure) {
  db::ServerSpec nowhere;
  nowhere.host = "127.0.0.1";
  nowhere.port = 1;
  nowhere.database = "shop";
  nowhere.user = "garm";

  Installation inst;
  ASSERT_TRUE(QDir().mkpath(inst.file("data")));
  testsupport::writeConnectionFile(inst.file("data/connection.ini"), nowhere);
  auto p = inst.start("garmledge");
  ASSERT_TRUE(p->waitForFinished(30000));
  EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(p->exitCode(), 1);
  EXPECT_EQ(inst.messages(), QStringList{QStringLiteral("无法连接数据库服务器 %1，系统将退出！").arg(nowhere.label())});
  EXPECT_FALSE(QFile::exists(inst.file("data/qmx.mdb")));
}

// The database is opened while the splash waits out its three seconds;
// what that tells the operator still comes after the splash, as before.
TEST(Startup, AMessageOfTheDatabaseOpenWaitsForTheSplash) {
  for (const char* exe : {"garmledge", "garmtill"}) {
    Installation inst;
    QDir().mkpath(inst.file("data"));
    QFile(inst.file("data/qmx.mdb")).open(QIODevice::WriteOnly);
    QElapsedTimer sinceStart;
    sinceStart.start();
    auto p = inst.start(exe);
    ASSERT_TRUE(waitFor([&] { return !inst.messages().isEmpty(); }, 20000)) << exe;
    const qint64 toldAfter = sinceStart.elapsed();
    EXPECT_GE(toldAfter, 3000) << exe;
    ASSERT_TRUE(p->waitForFinished(20000)) << exe;
    EXPECT_EQ(inst.messages(), QStringList{QStringLiteral("数据库格式不可识别！\r\n\r\n系统将退出！")}) << exe;
  }
}

// What only a rarely used feature needs is opened by that feature (the
// camera module, curl for mail and gateways, libpq for the server, the
// workbook reader's module and the writer's library, libcrypto for backup
// digests, libzint for barcodes): a start loads none of it, nor the audio, TLS, Kerberos, boost
// and compression stacks behind them.
TEST(Startup, ProgramsLoadNoLibraryOfARarelyUsedFeature) {
  for (const char* exe : {"garmledge", "garmtill"}) {
    QProcess ldd;
    ldd.start(QStringLiteral("ldd"), {testsupport::appDir() + "/" + exe});
    ASSERT_TRUE(ldd.waitForFinished(30000));
    const QString loaded = QString::fromLocal8Bit(ldd.readAllStandardOutput());
    ASSERT_TRUE(loaded.contains("libQt6Widgets")) << loaded.toStdString();
    for (const char* lib : {"libQt6Multimedia", "libcurl", "libpq.", "libQt6Network", "libpulse", "libkrb5", "libgnutls",
                            "libldap", "liborcus", "libboost", "libbz2", "libxlsxwriter", "libminizip", "libcrypto", "libzint"})
      EXPECT_FALSE(loaded.contains(QLatin1String(lib))) << exe << " loads " << lib;
  }
}
