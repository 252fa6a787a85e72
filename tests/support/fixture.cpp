/*
 * Gives each test a disposable program folder and a database of its own, either a SQLite file or a
 * database on the PostgreSQL cluster. For SQLite the schema is built once into a template file,
 * and makeFreshDatabase copies that file for a case; on the server a PgDatabase supplies the copy.
 * SetUp makes the folder before it connects the data module, because the database file and
 * connection.ini live inside it. TearDown destroys the folder first, which closes the data
 * module's connection, and only then lets go of the server database.
 */
#include "tests/support/fixture.h"

#include "tests/support/pgserver.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>

#include "core/schema/schema.h"
#include "core/schema/table.h"
#include "platform/base/errorlog.h"
#include "platform/base/paths.h"
#include "platform/base/usererror.h"
#include "tests/support/pg.h"

namespace testsupport {

namespace {

void buildTemplate(const QString& p) {
  db::Database fresh;
  fresh.open(p, true);
  db::ScopedTransaction t(fresh);
  schema::createAllTables(fresh);
  t.commit();
  // Cases copy the main file alone, so pages still in the write-ahead log would be lost from the
  // copies. The checkpoint has to follow the commit, as it cannot run inside a write transaction.
  fresh.exec("PRAGMA wal_checkpoint(TRUNCATE)");
}

// The schema is the test program's own: a run that names a folder for
// templates (GARM_TEST_TEMPLATE_DIR) builds it once per program and build,
// instead of once per case.
QString sharedTemplate(const QString& folder) {
  const QFileInfo program(QCoreApplication::applicationFilePath());
  // A rebuilt program changes its size or modification time and so gets a new key; a template with
  // an older schema is never picked up.
  const QByteArray key = QCryptographicHash::hash(
      (program.absoluteFilePath() + u'|' + QString::number(program.size()) + u'|' +
       QString::number(program.lastModified().toMSecsSinceEpoch()))
          .toUtf8(),
      QCryptographicHash::Sha1);
  QDir().mkpath(folder);
  const QString path = folder + "/" + program.completeBaseName() + "-" + QString::fromLatin1(key.toHex().left(16)) + ".mdb";
  if (QFile::exists(path)) return path;
  QLockFile lock(path + ".lock");
  // Zero turns off expiry by age, so a slow build does not lose its lock to a waiting process.
  lock.setStaleLockTime(0);
  if (!lock.lock()) throw std::runtime_error("cannot lock the template database");
  // Looked up again under the lock: another process may have finished the template while this one
  // waited.
  if (!QFile::exists(path)) {
    // Built under another name and renamed when whole.
    const QString building = path + ".building";
    // A build that was killed can leave these behind, and creating the tables again in a half-made
    // file would fail.
    for (const QString& f : {building, building + "-wal", building + "-shm"}) QFile::remove(f);
    buildTemplate(building);
    if (!QFile::rename(building, path)) throw std::runtime_error("cannot keep the template database");
    for (const QString& f : {building + "-wal", building + "-shm"}) QFile::remove(f);
  }
  return path;
}

QString templatePath() {
  // Static, so the folder lasts until the program ends and the remembered path stays valid.
  static QTemporaryDir dir;
  static const QString path = [] {
    const QString folder = qEnvironmentVariable("GARM_TEST_TEMPLATE_DIR");
    if (!folder.isEmpty()) return sharedTemplate(folder);
    const QString p = dir.path() + "/template.mdb";
    buildTemplate(p);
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

// For the names a and b this gives "a, b" on SQLite and "a text, b text" on the server. The list
// must not be empty.
QString untypedColumns(const QStringList& names, const db::Database& db) {
  if (db.engine() == db::Engine::Sqlite) return names.join(", ");
  return names.join(" text, ") + " text";
}

void makeFreshDatabase(const QString& path) {
  // QFile::copy refuses to overwrite an existing file.
  QFile::remove(path);
  if (!QFile::copy(templatePath(), path)) throw std::runtime_error("cannot copy template database");
  QFile(path).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

ProgramFolder::ProgramFolder() {
  // A fresh folder is a fresh start: an earlier case's decision to end the
  // program must not leak into this one.
  if (TF_DataModule::exists()) {
    dm().resetTerminateRequest();
    // Otherwise a case on a SQLite file would inherit the server set by an earlier case.
    dm().setServer(std::nullopt);
  }
  paths::setProgramFolder(dir_.path());
  paths::ensureProgramFolders();
}

// This body runs before dir_ is destroyed, so the database file is closed by the time its folder
// is deleted.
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
  // server_ is set only when SetUp chose PostgreSQL, so it also tells which engine this case uses.
  if (server_) other.openServer(server_->server());
  else other.open(folder->file("data/qmx.mdb"));
}

void ProgramFolderTest::TearDown() {
  folder.reset();
  // Dropped after the data module let go of it.
  server_.reset();
  messages.reset();
}

// Other exception types pass through to the caller.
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

QString fixtureFile(const QString& relative) { return sourceDir() + "/tests/fixtures/" + relative; }

QString errorLogText() {
  QFile f(errorlog::path());
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(f.readAll());
}

}  // namespace testsupport
