#pragma once
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

#include "core/datamodule/datamodule.h"
#include "platform/base/messages.h"

namespace testsupport {

// A fresh program folder in a temporary directory with its working folders
// and a new data/qmx.mdb made by createAllTables; the data module is
// connected to it and messages are scripted.
class ProgramFolder {
 public:
  ProgramFolder();
  ~ProgramFolder();
  QString path() const { return dir_.path(); }
  QString file(const QString& relative) const { return dir_.path() + "/" + relative; }

 private:
  QTemporaryDir dir_;
};

class ProgramFolderTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  db::Database& db() { return dm().ADOConn; }

  std::unique_ptr<ProgramFolder> folder;
  std::unique_ptr<msg::ScriptedMessages> messages;
};

// A copy of a fresh database, made once per test program and copied for
// each test, so that every test starts from the same file quickly.
void makeFreshDatabase(const QString& path);

// Source tree folder (for fixtures) and the built program folder.
QString sourceDir();
QString appDir();

}  // namespace testsupport
