#include "tests/support/fixture.h"

#include "tests/support/pgserver.h"

#include <QDir>
#include <QFile>

#include "core/schema/schema.h"
#include "core/schema/table.h"
#include "platform/base/paths.h"
#include "platform/base/usererror.h"
#include "tests/support/pg.h"

namespace testsupport {

namespace {
QString templatePath() {
  static QTemporaryDir dir;
  static const QString path = [] {
    const QString p = dir.path() + "/template.mdb";
    db::Database fresh;
    fresh.open(p, true);
    db::ScopedTransaction t(fresh);
    schema::createAllTables(fresh);
    t.commit();
    fresh.exec("PRAGMA wal_checkpoint(TRUNCATE)");
    return p;
  }();
  return path;
}
}  // namespace

db::Engine testEngine() {
  static const db::Engine engine = [] {
    const QString chosen = qEnvironmentVariable("GARM_TEST_ENGINE");
    if (chosen.isEmpty() || chosen == QLatin1String("sqlite")) return db::Engine::Sqlite;
    if (chosen != QLatin1String("postgres")) throw std::runtime_error("GARM_TEST_ENGINE is sqlite or postgres");
    // A pass meant for the server must not quietly test the file instead.
    if (!pgAvailable()) throw std::runtime_error("GARM_TEST_ENGINE=postgres without GARM_PG_HOST");
    return db::Engine::Postgres;
  }();
  return engine;
}

void connectDataModule(const db::ServerSpec& server) {
  // The program folder names the server as an installation's does, for
  // whatever reads data/connection.ini again.
  writeConnectionFile(paths::dataFile("connection.ini"), server);
  dm().closeConnections();
  dm().setServer(server);
  dm().connectDB("qmx.mdb");
}

void openOnTestEngine(db::Database& db, const QString& file, std::unique_ptr<PgDatabase>& server) {
  if (testEngine() == db::Engine::Postgres) {
    server = std::make_unique<PgDatabase>();
    db.openServer(server->server());
  } else {
    db.open(file, true);
  }
}

QString idColumn(const db::Database& db) { return "id " + schema::columnType("Counter", db.engine()); }

QString untypedColumns(const QStringList& names, const db::Database& db) {
  if (db.engine() == db::Engine::Sqlite) return names.join(", ");
  return names.join(" text, ") + " text";
}

void makeFreshDatabase(const QString& path) {
  QFile::remove(path);
  if (!QFile::copy(templatePath(), path)) throw std::runtime_error("cannot copy template database");
  QFile(path).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

ProgramFolder::ProgramFolder() {
  // A fresh folder is a fresh start: an earlier case's decision to end the
  // program must not leak into this one.
  if (TF_DataModule::exists()) {
    dm().resetTerminateRequest();
    dm().setServer(std::nullopt);
  }
  paths::setProgramFolder(dir_.path());
  paths::ensureProgramFolders();
}

ProgramFolder::~ProgramFolder() {
  if (TF_DataModule::exists()) {
    dm().closeCodeInfo();
    dm().ADOConn.close();
  }
}

void ProgramFolderTest::SetUp() {
  messages = std::make_unique<msg::ScriptedMessages>();
  folder = std::make_unique<ProgramFolder>();
  if (testEngine() == db::Engine::Postgres) {
    server_ = std::make_shared<PgDatabase>(PgDatabase::Contents::Schema);
    connectDataModule(server_->server());
    return;
  }
  makeFreshDatabase(folder->file("data/qmx.mdb"));
  dm().connectDB("qmx.mdb");
}

void ProgramFolderTest::openAnotherWorkstation(db::Database& other) {
  if (server_) other.openServer(server_->server());
  else other.open(folder->file("data/qmx.mdb"));
}

void ProgramFolderTest::TearDown() {
  folder.reset();
  // Dropped after the data module let go of it.
  server_.reset();
  messages.reset();
}

QString userErrorText(const std::function<void()>& f) {
  try {
    f();
  } catch (const UserError& e) {
    return e.text();
  }
  return {};
}

QString sourceDir() { return QString::fromUtf8(GARM_SOURCE_DIR); }
QString appDir() { return QString::fromUtf8(GARM_APP_DIR); }

}  // namespace testsupport
