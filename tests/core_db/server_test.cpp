/*
 * Tests start-up and error reporting when the data module works on a PostgreSQL server. Most tests
 * create a scratch database, write data/connection.ini and then call create(), which reports
 * trouble through a message and terminateRequested() instead of an exception. The file has to be
 * written first, because start-up reads from it which server to use. Later failures are caught by
 * the test and passed to handleError, which decides between ending the program and going on. The
 * last test leaves the data module object out and races two plain connections for the making of
 * the schema.
 */
#include <QCoreApplication>
#include <QFile>
#include <gtest/gtest.h>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "core/datamodule/datamodule.h"
#include "core/schema/schema.h"
#include "platform/base/errorlog.h"
#include "tests/support/fixture.h"
#include "tests/support/pgserver.h"

namespace {

// Expected both when the first connection is refused and when a working one is lost, so the two
// tests share it.
QString unusableText(const db::ServerSpec& s) {
  return QStringLiteral("无法连接数据库服务器 %1:%2/%3，系统将退出！").arg(s.host).arg(s.port).arg(s.database);
}

// A port nothing listens on.
int freePort() {
  // The zeroed address leaves the port at 0, which lets the system pick a free one on bind;
  // getsockname then reads it back. The socket never listens and is closed, so a connection to
  // that port is refused.
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  ::bind(fd, reinterpret_cast<sockaddr*>(&a), len);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  ::close(fd);
  return ntohs(a.sin_port);
}

}  // namespace

class ServerStartTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // Runs before the members are destroyed, so connections are closed while the program folder
    // still exists. Some tests never create the data module, hence the question first.
    if (TF_DataModule::exists()) dm().closeConnections();
  }
  msg::ScriptedMessages messages;
  testsupport::ProgramFolder folder;
};

TEST_F(ServerStartTest, NewServerDatabaseGetsTheSchemaAndServesTheDataModule) {
  // The macro declares cluster, which the next line dereferences.
  GARM_REQUIRE_PG(cluster);
  testsupport::ServerDatabase server(*cluster);
  testsupport::writeConnectionFile(folder.file("data/connection.ini"), server.spec());
  TF_DataModule& m = TF_DataModule::create();
  // Asserted because everything below needs an open connection; the last message explains a failed
  // start.
  ASSERT_FALSE(m.terminateRequested()) << messages.last().toStdString();
  EXPECT_TRUE(messages.entries().isEmpty());
  EXPECT_EQ(m.ADOConn.engine(), db::Engine::Postgres);
  // The name stays that of the usual file although the data is on the server, and the next line
  // checks that no such file was made.
  EXPECT_EQ(m.currentDbFile(), "qmx.mdb");
  EXPECT_FALSE(QFile::exists(folder.file("data/qmx.mdb")));
  for (const QString& t : TF_DataModule::tablesReadBeforeUpgrade()) EXPECT_TRUE(m.ADOConn.tableExists(t)) << t.toStdString();
  // The schema version is kept in this column, whatever its name suggests.
  EXPECT_EQ(m.getValue("select cs_employdate from qmx_xtcs"), schema::kSchemaVersion);
  EXPECT_EQ(m.execSQL("insert into qmx_log (a_name, log_note) values (?, ?)", {"admin", "标记"}), 1);
  EXPECT_EQ(m.getValue("select count(*) from qmx_log where log_note=?", {"标记"}), "1");
  EXPECT_EQ(m.getValue("select a_name from qmx_log where log_note=?", {"无此行"}), "");

  // A second start finds the schema and keeps what was written.
  m.closeConnections();
  // The same object is started again on a database that now has its tables. Had the schema been
  // made anew, the row written above would be gone.
  m.DataModuleCreate();
  EXPECT_EQ(m.getValue("select count(*) from qmx_log where log_note=?", {"标记"}), "1");
}

TEST_F(ServerStartTest, TheAccountSetCatalogueIsADatabaseBesideTheMainOne) {
  GARM_REQUIRE_PG(cluster);
  testsupport::ServerDatabase server(*cluster);
  testsupport::writeConnectionFile(folder.file("data/connection.ini"), server.spec());
  TF_DataModule& m = TF_DataModule::create();
  ASSERT_FALSE(m.terminateRequested()) << messages.last().toStdString();
  EXPECT_FALSE(QFile::exists(folder.file("data/codeinfo.dll")));
  m.connectCodeInfo();
  EXPECT_EQ(m.ADOConnZT.engine(), db::Engine::Postgres);
  EXPECT_EQ(m.ADOConnZT.server().database, server.spec().database + "_codeinfo");
  // The catalogue already holds an entry for account set 100001 that points to the main database
  // by its name on the server.
  EXPECT_EQ(m.getValueZT("select zt_dbname from qmx_xtzt where zt_sn=?", {"100001"}), server.spec().database);
  // A changed name serves as the mark: if the second connectCodeInfo built the catalogue again,
  // the shop's name would be back to its first value.
  m.ADOConnZT.exec("update qmx_xtzt set zt_name=? where zt_sn=?", {"本店", "100001"});
  // Made once: a second connection finds it as it was left.
  m.connectCodeInfo();
  EXPECT_EQ(m.getValueZT("select zt_name from qmx_xtzt where zt_sn=?", {"100001"}), "本店");
  m.closeCodeInfo();
  // The catalogue is a separate database, so it is dropped by name here. FORCE ends sessions still
  // connected to it, which would otherwise block the drop.
  server.onCluster("DROP DATABASE " + server.spec().database + "_codeinfo WITH (FORCE)");
}

TEST_F(ServerStartTest, DatabaseOfSomethingElseIsRefusedUntouched) {
  GARM_REQUIRE_PG(cluster);
  testsupport::ServerDatabase server(*cluster);
  {
    // The scope ends this connection before the data module starts, leaving a database that is
    // neither empty nor the program's own.
    db::Database other;
    other.openServer(server.spec());
    other.exec("CREATE TABLE something (id integer)");
  }
  testsupport::writeConnectionFile(folder.file("data/connection.ini"), server.spec());
  TF_DataModule& m = TF_DataModule::create();
  EXPECT_EQ(messages.last(),
            QStringLiteral("数据库服务器 %1 上的数据库格式不可识别！\r\n\r\n系统将退出！").arg(server.spec().label()));
  EXPECT_TRUE(m.terminateRequested());
  EXPECT_FALSE(m.ADOConn.isOpen());
  db::Database other;
  other.openServer(server.spec());
  // The whole list is compared, so even one table added before the refusal would show.
  EXPECT_EQ(other.tables(), QStringList{"something"});
}

// Start-up ends on a server database it cannot use, naming the server.
TEST_F(ServerStartTest, DatabaseInAnotherEncodingIsRefused) {
  GARM_REQUIRE_PG(cluster);
  // PostgreSQL accepts an encoding other than the template's only when copying template0, and the
  // C locale goes with any encoding.
  testsupport::ServerDatabase server(*cluster, "TEMPLATE template0 ENCODING 'LATIN1' LC_COLLATE 'C' LC_CTYPE 'C'");
  testsupport::writeConnectionFile(folder.file("data/connection.ini"), server.spec());
  TF_DataModule& m = TF_DataModule::create();
  EXPECT_EQ(messages.last(), TF_DataModule::serverForeignText(server.spec()));
  EXPECT_TRUE(m.terminateRequested());
  EXPECT_FALSE(m.ADOConn.isOpen());
  QFile log(errorlog::path());
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  // The log must label the failure as the server's; a SQLite label would send whoever reads it to
  // the wrong engine.
  const QString logged = QString::fromUtf8(log.readAll());
  EXPECT_TRUE(logged.contains("PostgreSQL：")) << logged.toStdString();
  EXPECT_FALSE(logged.contains("SQLite：")) << logged.toStdString();
}

// What the client library or this program finds wrong on a server
// connection is the server's failure, also with a context in front.
TEST_F(ServerStartTest, ClientSideFailuresOnTheServerAreLabelledAsTheServers) {
  GARM_REQUIRE_PG(cluster);
  testsupport::ServerDatabase server(*cluster);
  db::Database d;
  d.openServer(server.spec());
  // Turns a thrown DbError into a returned value so that the cases can stand in one array. Other
  // exception types pass through and fail the test.
  const auto failureOf = [&](const std::function<void()>& f) -> db::DbError {
    try {
      f();
    } catch (const db::DbError& e) {
      return e;
    }
    return db::DbError(QStringLiteral("no failure"));
  };
  // The first two leave the placeholder without a value. The third is built by hand with an empty
  // first argument, as for a failure that comes with no code from the server. Two have a context
  // in front, which must not lose the label.
  const db::DbError cases[] = {
      failureOf([&] { d.exec("update qmx_xtcs set cs_employdate=?", {}); }),
      failureOf([&] { d.exec("update qmx_xtcs set cs_employdate=?", {}); }).withContext("while saving"),
      db::DbError::fromServer({}, "could not send data to server").withContext("while saving"),
  };
  for (const db::DbError& e : cases) {
    const QString details = TF_DataModule::dbErrorDetails(e);
    EXPECT_TRUE(details.contains("PostgreSQL：")) << details.toStdString();
    EXPECT_FALSE(details.contains("SQLite：")) << details.toStdString();
  }
}

TEST_F(ServerStartTest, UserWhoMayNotCreateTablesIsToldSo) {
  GARM_REQUIRE_PG(cluster);
  testsupport::ServerDatabase server(*cluster);
  // Roles belong to the whole cluster, not to one database, so the process id keeps test programs
  // running side by side apart.
  const QString clerk = QStringLiteral("garm_clerk_%1").arg(QCoreApplication::applicationPid());
  server.onCluster("DROP ROLE IF EXISTS " + clerk);
  server.onCluster("CREATE ROLE " + clerk + " LOGIN");
  db::ServerSpec asClerk = server.spec();
  asClerk.user = clerk;
  testsupport::writeConnectionFile(folder.file("data/connection.ini"), asClerk);
  TF_DataModule& m = TF_DataModule::create();
  EXPECT_EQ(messages.last(), QStringLiteral("无法在数据库服务器 %1 上建立数据表，请检查该用户的权限！\r\n\r\n系统将退出！")
                                 .arg(asClerk.label()));
  EXPECT_TRUE(m.terminateRequested());
  EXPECT_FALSE(m.ADOConn.isOpen());
  db::Database owner;
  owner.openServer(server.spec());
  // Looked at as the owner, since the clerk's connection is closed. Tables left from a half-made
  // schema would make a later start take the database for something other than empty.
  EXPECT_TRUE(owner.tables().isEmpty());  // the failed schema left nothing behind
  owner.close();
  server.terminateSessions();
  server.onCluster("DROP ROLE " + clerk);
}

TEST_F(ServerStartTest, RefusedConnectionEndsTheProgramNamingTheServer) {
  db::ServerSpec nowhere;
  nowhere.host = "127.0.0.1";
  nowhere.user = "garm";
  // No cluster is required here: the refusal comes from the port, so the test also runs where no
  // server is installed.
  nowhere.port = freePort();
  nowhere.database = "shop";
  testsupport::writeConnectionFile(folder.file("data/connection.ini"), nowhere);
  TF_DataModule& m = TF_DataModule::create();
  EXPECT_EQ(messages.last(), unusableText(nowhere));
  EXPECT_TRUE(m.terminateRequested());
  EXPECT_FALSE(m.ADOConn.isOpen());
}

TEST_F(ServerStartTest, LostConnectionEndsTheProgramNamingTheServer) {
  GARM_REQUIRE_PG(cluster);
  testsupport::ServerDatabase server(*cluster);
  testsupport::writeConnectionFile(folder.file("data/connection.ini"), server.spec());
  TF_DataModule& m = TF_DataModule::create();
  ASSERT_FALSE(m.terminateRequested()) << messages.last().toStdString();
  // The data module is not told; it finds out when it next runs a statement.
  server.terminateSessions();
  for (const char* sql : {"select count(*) from qmx_admin", "update qmx_xtcs set cs_employdate=cs_employdate"}) {
    // The first pass leaves both the request and the message set. Without clearing them the second
    // statement would pass on what the first left behind.
    m.resetTerminateRequest();
    messages.clear();
    try {
      m.execSQL(sql);
      ADD_FAILURE() << sql << ": ran on a lost connection";
    } catch (...) {
      m.handleError(std::current_exception());
    }
    EXPECT_EQ(messages.last(), unusableText(server.spec())) << sql;
    EXPECT_TRUE(m.terminateRequested()) << sql;
  }
  QFile log(errorlog::path());
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  const QString logged = QString::fromUtf8(log.readAll());
  EXPECT_TRUE(logged.contains(unusableText(server.spec())));
  EXPECT_TRUE(logged.contains("PostgreSQL：")) << logged.toStdString();
}

// Any other failure on the server is told by its kind and the program goes on.
TEST_F(ServerStartTest, FailedStatementOnTheServerIsToldAndTheProgramGoesOn) {
  GARM_REQUIRE_PG(cluster);
  testsupport::ServerDatabase server(*cluster);
  testsupport::writeConnectionFile(folder.file("data/connection.ini"), server.spec());
  TF_DataModule& m = TF_DataModule::create();
  ASSERT_FALSE(m.terminateRequested()) << messages.last().toStdString();
  try {
    m.execSQL("update qmx_no_such_table set code=?", {"A01"});
    FAIL() << "ran";
  } catch (...) {
    m.handleError(std::current_exception());
  }
  ASSERT_EQ(messages.entries().size(), 1);
  EXPECT_EQ(messages.last(), "数据库操作失败！");
  EXPECT_TRUE(messages.entries().back().details.contains("PostgreSQL：")) << messages.entries().back().details.toStdString();
  // 42P01 is PostgreSQL's code for an undefined table, so the server's own code has to reach the
  // details.
  EXPECT_TRUE(messages.entries().back().details.contains("(42P01)"));
  EXPECT_FALSE(m.terminateRequested());
  // Proves that the connection still works after the failure; a new schema has one row in this
  // table.
  EXPECT_EQ(m.getValue("select count(*) from qmx_admin"), "1");
}

// Two workstations started at once on a new database: both see it empty,
// one makes the schema under the writers' lock, the other waits for it and
// finds it made.
TEST(ServerSchema, TwoWorkstationsStartingOnAnEmptyDatabaseMakeTheSchemaOnce) {
  GARM_REQUIRE_PG(cluster);
  testsupport::ServerDatabase server(*cluster);
  db::Database holder;
  holder.openServer(server.spec());
  // Holds the writers' lock from before the threads start, so neither can make the schema until
  // both have found the database empty. Without it one could finish before the other had looked.
  auto held = std::make_unique<db::ScopedTransaction>(holder);
  std::atomic<int> made{0};
  std::mutex m;
  std::vector<std::string> errors;
  const auto start = [&] {
    try {
      db::Database d;
      d.openServer(server.spec());
      // Each thread has its own connection, as two workstations would. Exceptions are collected
      // because one leaving a thread would end the whole test program.
      if (TF_DataModule::createSchemaWhenEmpty(d)) ++made;
    } catch (const std::exception& e) {
      std::lock_guard<std::mutex> g(m);
      errors.push_back(e.what());
    }
  };
  std::thread a(start), b(start);
  // Both past their first look and waiting for the lock.
  for (int i = 0; i < 200; ++i) {
    // pg_locks covers the whole cluster, so the query keeps to this database and counts advisory
    // locks still waited for. The loop gives up after 200 waits of 25 ms, about 5 seconds.
    if (holder.scalar("SELECT count(*) FROM pg_locks WHERE locktype='advisory' AND NOT granted AND database=(SELECT oid FROM pg_database WHERE datname=current_database())").toInt() == 2) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  // Asked again because the loop also ends when time runs out; only a count of 2 shows that the
  // threads really met at the lock.
  EXPECT_EQ(holder.scalar("SELECT count(*) FROM pg_locks WHERE locktype='advisory' AND NOT granted AND database=(SELECT oid FROM pg_database WHERE datname=current_database())").toInt(), 2);
  // Must come before the joins: the threads wait for this lock, and joining first would wait for
  // ever.
  held->commit();
  a.join();
  b.join();
  EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors.front());
  // One thread made the schema; the other got the lock afterwards, found the tables and returned
  // false without an error.
  EXPECT_EQ(made.load(), 1);
  EXPECT_EQ(holder.scalar("SELECT count(*) FROM qmx_admin").toInt(), 1);
}
