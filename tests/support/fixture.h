#pragma once
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "core/datamodule/datamodule.h"
#include "platform/base/messages.h"

namespace testsupport {

class PgDatabase;

// The engine the database tests run on: SQLite files by default, the run's
// PostgreSQL cluster (see pg.h) when GARM_TEST_ENGINE is "postgres".
db::Engine testEngine();

// Connects the data module's business connection to a server database, as
// the program does when its folder names a server, and writes that
// data/connection.ini into the program folder.
void connectDataModule(const db::ServerSpec& server);

// A fresh program folder in a temporary directory with its working folders.
class ProgramFolder {
 public:
  ProgramFolder();
  ~ProgramFolder();
  QString path() const { return dir_.path(); }
  QString file(const QString& relative) const { return dir_.path() + "/" + relative; }

 private:
  QTemporaryDir dir_;
};

// A fresh program folder whose business database is new, made by
// createAllTables: data/qmx.mdb, or a database of its own on the cluster
// when the tests run on PostgreSQL. The data module is connected to it and
// messages are scripted.
class ProgramFolderTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  db::Database& db() { return dm().ADOConn; }
  // A second connection to the same database, as another workstation has.
  void openAnotherWorkstation(db::Database& other);

  std::unique_ptr<ProgramFolder> folder;
  std::unique_ptr<msg::ScriptedMessages> messages;

 private:
  std::shared_ptr<PgDatabase> server_;
};

// Opens `db` on the engine the tests run on: the SQLite file `file` (made
// when missing), or a new empty database on the cluster, kept by `server`.
void openOnTestEngine(db::Database& db, const QString& file, std::unique_ptr<PgDatabase>& server);

// Tables of a test's own on either engine: the counter column as the schema
// makes it, and columns SQLite takes without a type as text on the server.
QString idColumn(const db::Database& db);
QString untypedColumns(const QStringList& names, const db::Database& db);

// A copy of a fresh database, made once per test program and copied for
// each test, so that every test starts from the same file quickly.
void makeFreshDatabase(const QString& path);

// The text of the UserError that `f` throws; empty when it throws none.
QString userErrorText(const std::function<void()>& f);

// Source tree folder (for fixtures) and the built program folder.
// The start-up's message for a file that is not a usable database.
inline const QString kUnrecognisedDatabase = QStringLiteral("数据库格式不可识别！\r\n\r\n系统将退出！");
// A file of tests/fixtures, by its path inside that folder.
QString fixtureFile(const QString& relative);
inline QString reportFixture(const QString& name) { return fixtureFile("report/" + name); }
// What the error log holds now (empty when there is none).
QString errorLogText();
QString sourceDir();
QString appDir();

}  // namespace testsupport
