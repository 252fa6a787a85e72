#pragma once
#include <QStringList>
#include <functional>

#include "tests/support/screentest.h"

class QWidget;
class TF_Login;
namespace db {
class ScopedTransaction;
}

// A fresh program folder with the shell's tables, the operators
// "admin" (administrator, no password), "zhang" (role 100002, password
// "a-(1") and the disabled "off"; a login shown modally is activated and
// run by onLogin, other windows are only recorded, and the program is
// never really ended.
class ShellTest : public testsupport::ScreenTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  void runShown(QWidget& window) override;

  void addRole(const QString& sn, const QString& fill);
  void setRight(const QString& roleSn, const QString& module, const QString& text);
  void login(const QString& name, const QString& roleSn);
  int logCount(const QString& note);
  void setCompanyShortName(const QString& name);
  // Logs "admin" in while another workstation's upgrade holds the writers'
  // lock, committed 600 ms in: the login shows its notice, keeps 确定 off
  // and then goes on without a message.
  void expectLoginWaitsForUpgrade(db::ScopedTransaction& upgrading);

  // Called for every login shown modally; other windows are only recorded.
  std::function<void(TF_Login&)> onLogin;
};
