#pragma once
#include <QHash>
#include <QStringList>
#include <functional>

#include "tests/support/fixture.h"

class QWidget;

namespace testsupport {

// A fresh database for driving screens without blocking: a window shown
// modally is recorded by class name, activated as its showing would
// activate it and handed to the script registered for its class; what the
// desktop would open is recorded. Questions are answered from `messages`
// (ProgramFolderTest), login state and hand-over values start empty.
class ScreenTest : public ProgramFolderTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // What showing a window modally does in the test; a fixture with other
  // needs (a login run by its own script) replaces it.
  virtual void runShown(QWidget& window);

  void loginAs(const QString& name, const QString& operatorSn, const QString& roleSn);
  // The first value of a query's first row.
  QString text(const QString& sql, const db::Params& params = {});
  qint64 count(const QString& sql, const db::Params& params = {});
  double number(const QString& sql, const db::Params& params = {});

  QHash<QString, std::function<void(QWidget&)>> scripts;
  QStringList shownWindows;
  // false: windows shown are only recorded and scripted, not activated.
  bool activateShown = true;
  QStringList opened;
  // Runs for each file or address the desktop would open, after it is recorded.
  std::function<void(const QString&)> onOpen;
};

}  // namespace testsupport
