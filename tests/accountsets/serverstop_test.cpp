#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include "core/accountsets/accountsets.h"
#include "core/schema/schema.h"
#include "platform/base/usererror.h"
#include "shell/rules/ztglsteps.h"
#include "tests/support/fixture.h"
#include "tests/support/pg.h"

namespace {

// A cluster of this test's own, since its server is stopped in the middle
// of the work; the run's cluster serves other tests at the same time.
class OwnCluster {
 public:
  OwnCluster() {
    const QString out = run(testsupport::sourceDir() + "/scripts/pg-cluster", {"start"});
    const auto value = [&](const char* key) {
      const auto m = QRegularExpression(QString("%1='?([^' ]+)'?").arg(key)).match(out);
      return m.hasMatch() ? m.captured(1) : QString();
    };
    dir_ = value("GARM_PG_DIR");
    spec_.host = value("GARM_PG_HOST");
    spec_.port = value("GARM_PG_PORT").toInt();
    spec_.user = value("GARM_PG_USER");
  }
  ~OwnCluster() {
    if (!dir_.isEmpty()) run(testsupport::sourceDir() + "/scripts/pg-cluster", {"stop", dir_});
  }
  bool started() const { return !dir_.isEmpty() && spec_.port > 0; }
  db::ServerSpec spec(const QString& database) const {
    db::ServerSpec s = spec_;
    s.database = database;
    return s;
  }
  // As a power cut or a crash of the server: no shutdown of the sessions.
  void stopServer() { pgCtl({"-m", "immediate", "-w", "stop"}); }
  // pg_ctl starts it again with the options it last ran with.
  void startServer() { pgCtl({"-l", dir_ + "/server.log", "-w", "-t", "60", "restart"}); }

 private:
  static QString run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    p.waitForFinished(120000);
    return QString::fromUtf8(p.readAllStandardOutput());
  }
  void pgCtl(const QStringList& args) {
    const QString bin = run("pg_config", {"--bindir"}).trimmed() + "/pg_ctl";
    QStringList all = {"-D", dir_ + "/data"};
    all += args;
    if (::geteuid() == 0)
      run("runuser", QStringList{"-u", "postgres", "--", bin} + all);
    else
      run(bin, all);
  }
  QString dir_;
  db::ServerSpec spec_;
};

QString head(const QString& message) { return message.left(message.indexOf("%1")); }

}  // namespace

// The server stops at each step of a new set. Before the commit the set is
// undone and says so; in the commit itself the program cannot know and says
// that instead. Either way, once the server is back, every listed set has
// its database and the half-built one is removed.
TEST(ServerStop, NewSetWhenTheServerStopsIsUndoneOrToldAsUnknown) {
  OwnCluster cluster;
  ASSERT_TRUE(cluster.started());
  const db::ServerSpec main = cluster.spec("shop");
  {
    db::Database admin;
    admin.openServer(cluster.spec("postgres"));
    admin.exec("CREATE DATABASE shop TEMPLATE template0 ENCODING 'UTF8' LC_COLLATE 'C' LC_CTYPE 'C'");
    db::Database shop;
    shop.openServer(main);
    schema::createAllTables(shop);
  }
  ASSERT_TRUE(accountsets::createCodeInfoDatabase(main));
  const ztgl::Server server = main;

  struct Case {
    const char* step;
    QString message;
  } cases[] = {{"database", ztgl::kCreateFailed},
               {"verified", ztgl::kCreateFailed},
               {"row", ztgl::kCreateFailed},
               {"moved", ztgl::kCreateUnknown}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    {
      db::Database catalogue;
      catalogue.openServer(cluster.spec(accountsets::codeInfoDatabaseName("shop")));
      try {
        ztgl::createAccountSet(catalogue, server, {QStringLiteral("分店"), {}, true, false}, [&](const QString& s) {
          if (s == QLatin1String(c.step)) cluster.stopServer();
        });
        ADD_FAILURE() << "created without a server";
      } catch (const UserError& e) {
        EXPECT_TRUE(e.text().startsWith(head(c.message))) << e.text().toStdString();
      }
    }
    cluster.startServer();
    db::Database catalogue;
    catalogue.openServer(cluster.spec(accountsets::codeInfoDatabaseName("shop")));
    EXPECT_EQ(catalogue.scalar("SELECT count(*) FROM qmx_xtzt").toInt(), 1);
    EXPECT_EQ(catalogue.scalar("SELECT count(*) FROM qmx_xtzt WHERE zt_default<>0 AND zt_sn='100001'").toInt(), 1);
    EXPECT_TRUE(ztgl::setsWithoutDatabase(catalogue, server).isEmpty());
    ztgl::removeAbandonedSetBuilds(server);
    db::Database admin;
    admin.openServer(cluster.spec("postgres"));
    EXPECT_EQ(admin.scalar("SELECT count(*) FROM pg_database WHERE datname LIKE 'shop\\_new\\_%' ESCAPE '\\'").toInt(),
              0);
  }

  // A database that kept its name without its row is somebody's: passed
  // over, and the next set is whole under the next code.
  db::Database catalogue;
  catalogue.openServer(cluster.spec(accountsets::codeInfoDatabaseName("shop")));
  const bool kept = accountsets::databaseExists(main, "shop_100002");
  const QString code = ztgl::createAccountSet(catalogue, server, {QStringLiteral("分店"), {}, false, false});
  EXPECT_EQ(code, kept ? "100003" : "100002");
  ASSERT_TRUE(accountsets::databaseExists(main, "shop_" + code));
  EXPECT_TRUE(ztgl::setsWithoutDatabase(catalogue, server).isEmpty());
}
