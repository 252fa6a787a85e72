#pragma once
#include <QHash>
#include <QStringList>
#include <functional>

#include "tests/support/fixture.h"

class QWidget;

// A fresh database with the administrator "admin" (role 100001) and
// "zhang" (role 100002, password "a-(1"); windows shown modally are
// activated and handed to the script registered for their class instead
// of blocking.
class AdminTest : public testsupport::ProgramFolderTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  void login(const QString& name, const QString& roleSn);
  QString text(const QString& sql, const db::Params& params = {});

  // What a window does when shown, by class name.
  QHash<QString, std::function<void(QWidget&)>> scripts;
  QStringList shownWindows;
};
