/*
 * Starts a settings test from default settings with the administrator logged in, and lets it read
 * single columns of two tables as text.
 */
#include "tests/shell/settings/settings_fixture.h"

#include "core/state/settings.h"

void SettingsTest::SetUp() {
  ScreenTest::SetUp();
  activateShown = false;
  settings::resetDefaults();
  loginAs("admin", "100001");
}

// column is one of the tests' own literals
QString SettingsTest::xtcs(const QString& column) { return text("select " + column + " from qmx_xtcs"); }

QString SettingsTest::email(const QString& column) { return text("select " + column + " from qmx_email"); }
