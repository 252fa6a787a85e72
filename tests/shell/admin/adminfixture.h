#pragma once
#include "tests/support/screentest.h"

// A fresh database with the administrator "admin" (role 100001) and
// "zhang" (role 100002, password "a-(1"), "admin" logged in.
class AdminTest : public testsupport::ScreenTest {
 protected:
  void SetUp() override;

  void login(const QString& name, const QString& roleSn);
};
