#pragma once
#include "tests/support/screentest.h"

// A fresh program folder with the administrator logged in; windows opened
// modally and through the desktop are only recorded.
class SettingsTest : public testsupport::ScreenTest {
 protected:
  void SetUp() override;

  void loginAs(const QString& name, const QString& roleSn) { ScreenTest::loginAs(name, {}, roleSn); }
  QString xtcs(const QString& column);
  QString email(const QString& column);
};
