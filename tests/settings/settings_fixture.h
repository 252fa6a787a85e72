#pragma once
#include "tests/support/fixture.h"

class TF_Xtcs;

// A fresh program folder with the administrator logged in; windows opened
// modally and through the desktop are only recorded.
class SettingsTest : public testsupport::ProgramFolderTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  void loginAs(const QString& name, const QString& roleSn);
  QString xtcs(const QString& column);
  QString email(const QString& column);

  QStringList shownWindows;
  QStringList opened;
};
