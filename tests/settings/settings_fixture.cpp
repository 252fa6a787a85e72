/*
 * Gives each settings test a known operator and default settings, and replaces modal windows and
 * desktop opening by recorders so that no test waits for a user.
 */
#include "tests/settings/settings_fixture.h"

#include <QWidget>

#include "core/state/settings.h"
#include "core/state/state.h"
#include "platform/ui/forms.h"
#include "platform/ui/windowing.h"

void SettingsTest::SetUp() {
  ProgramFolderTest::SetUp();
  state::resetLogin();
  state::resetHandOver();
  settings::resetDefaults();
  loginAs("admin", "100001");
  // Only the class name is noted; the window is not run.
  windowing::setModalRunner(
      [this](QWidget& w) { shownWindows << QString::fromLatin1(w.metaObject()->className()); });
  windowing::setShellOpener([this](const QString& target) { opened << target; });
}

void SettingsTest::TearDown() {
  forms::destroyAll();
  // Both handlers capture this fixture, so they must be gone before it is.
  windowing::setModalRunner(nullptr);
  windowing::setShellOpener(nullptr);
  state::resetLogin();
  ProgramFolderTest::TearDown();
}

// Sets the session state directly, with no password or database lookup.
void SettingsTest::loginAs(const QString& name, const QString& roleSn) {
  state::curOperatorName = name;
  state::curRoleSn = roleSn;
}

// column is one of the tests' own literals
QString SettingsTest::xtcs(const QString& column) {
  return db::valueText(db().scalar("select " + column + " from qmx_xtcs"));
}

QString SettingsTest::email(const QString& column) {
  return db::valueText(db().scalar("select " + column + " from qmx_email"));
}
