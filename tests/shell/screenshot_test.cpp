#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include "shell/login.h"
#include "shell/main/mainform.h"
#include "tests/shell/shellfixture.h"

// Not a check: scripts/screenshot-mainwindow runs it under Xvfb to look at
// the real window after login.
TEST_F(ShellTest, ScreenshotOfTheMainWindowAfterLogin) {
  const QString out = qEnvironmentVariable("GARM_SCREENSHOT");
  if (out.isEmpty()) GTEST_SKIP() << "set GARM_SCREENSHOT to a PNG path";
  setCompanyShortName("示例服装店");
  QFile::copy(testsupport::sourceDir() + "/assets/files/skinfiles/iMaginary.skinres",
              folder->file("skinfiles/iMaginary.skinres"));
  onLogin = [](TF_Login& l) { l.btnOKClick(); };
  TF_MainForm form;
  // No window manager maximises it here.
  form.setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
  form.show();
  QTest::qWait(1500);
  ASSERT_TRUE(QGuiApplication::primaryScreen()->grabWindow(0).save(out));
}
