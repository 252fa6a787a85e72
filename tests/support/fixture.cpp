#include "tests/support/fixture.h"

#include <QDir>
#include <QFile>

#include "core/schema/schema.h"
#include "platform/base/paths.h"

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
  makeFreshDatabase(folder->file("data/qmx.mdb"));
  dm().connectDB("qmx.mdb");
}

void ProgramFolderTest::TearDown() {
  folder.reset();
  messages.reset();
}

QString sourceDir() { return QString::fromUtf8(GARM_SOURCE_DIR); }
QString appDir() { return QString::fromUtf8(GARM_APP_DIR); }

}  // namespace testsupport
