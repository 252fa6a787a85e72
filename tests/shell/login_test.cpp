/*
 * Plays an operator's way through the login dialog, the screen lock, the password change and the
 * skin choice. A login test activates the dialog, picks a name, fills the password box and calls
 * the OK handler; the outcome is then read from the collected messages, the globals in state::,
 * the exit flag in appexit and the table qmx_log. The password tests show that login, lock and
 * change form agree on one stored hash. A second group holds an upgrade open on another connection
 * and checks that the login waits for it. Globals carry over within a test, so formParam and
 * editMode are set before the dialog is activated.
 */
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <memory>

#include "core/services/oplog.h"
#include "core/state/state.h"
#include "core/upgrade/upgrade.h"
#include "platform/ui/comboitems.h"
#include "shell/appexit.h"
#include "shell/login.h"
#include "shell/rules/operatorlogin.h"
#include "core/services/password.h"
#include "shell/pwdmodi.h"
#include "shell/skin.h"
#include "shell/xtsd.h"
#include "tests/shell/shellfixture.h"

namespace {

// findText gives -1 for an unknown name, and index -1 clears the selection, so a misspelt name
// leaves no operator chosen.
void choose(TF_Login& l, const QString& name) { l.comAdmin->setCurrentIndex(l.comAdmin->findText(name)); }

}  // namespace

TEST_F(ShellTest, LoginOffersEnabledOperatorsAndHintsTheEmptyPassword) {
  TF_Login l;
  l.FormActivate();
  ASSERT_EQ(l.comAdmin->count(), 2);  // "off" is disabled
  EXPECT_EQ(l.comAdmin->itemText(0), "admin");
  // Each entry carries the operator's number beside the name. The hint follows the selection:
  // admin has an empty password and gets it, zhang has one and does not.
  EXPECT_EQ(comboCode(l.comAdmin), "100001");
  EXPECT_EQ(l.lMsg->text(), "初始密码为空");
  choose(l, "zhang");
  EXPECT_EQ(l.lMsg->text(), "");
}

TEST_F(ShellTest, OlderDatabaseWithoutDisabledColumnOffersEveryOperator) {
  // Without the column nothing can mark "off" as disabled, so the list has to fall back to every
  // operator, and "off" becomes the third.
  db().exec("alter table qmx_admin drop column a_jyt");
  const ComboItems items = operatorlogin::loginOperators(db());
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[2].text, "off");
}

TEST_F(ShellTest, WrongPasswordIsRefusedAndNothingIsLogged) {
  TF_Login l;
  l.FormActivate();
  choose(l, "zhang");
  // Differs from zhang's password a-(1 in its last character alone.
  l.tpwd->setText("a-(2");
  l.btnOKClick();
  EXPECT_EQ(messages->texts(), QStringList{"用户密码不正确，请重新输入！"});
  // The refusal empties the box, and the second click below depends on that: it tries the same
  // operator with nothing typed and brings the message count to 2.
  EXPECT_EQ(l.tpwd->text(), "");
  EXPECT_TRUE(l.btnOK->isEnabled());
  EXPECT_EQ(state::curOperatorName, "");
  EXPECT_EQ(db().scalar("select count(*) from qmx_log").toInt(), 0);
  // An operator with a password cannot come in with an empty box either.
  l.btnOKClick();
  EXPECT_EQ(messages->entries().size(), 2);
}

TEST_F(ShellTest, BackOfficeLoginSetsTheStateLogsAndGivesTheOperatorASkin) {
  TF_Login l;
  l.FormActivate();
  choose(l, "zhang");
  l.tpwd->setText("  a-(1 ");  // surrounding blanks do not count
  l.btnOKClick();
  // The streamed part is evaluated only when the check fails, so last() is asked for only if there
  // is a message.
  EXPECT_TRUE(messages->texts().isEmpty()) << messages->last().toStdString();
  EXPECT_EQ(state::curOperatorName, "zhang");
  EXPECT_EQ(state::curOperatorSn, "100002");
  EXPECT_EQ(state::curRoleSn, "100002");
  EXPECT_EQ(state::dbFileName, "qmx.mdb");
  EXPECT_FALSE(state::localIp.isEmpty());
  EXPECT_EQ(l.loginDone, "1");
  EXPECT_FALSE(l.btnOK->isEnabled());
  EXPECT_FALSE(appexit::terminating());
  // scalar returns a single value, so the name and the note are joined in SQL to check both at
  // once.
  EXPECT_EQ(db().scalar("select a_name||'|'||log_note from qmx_log").toString(), "zhang|登录系统");
  EXPECT_EQ(db().scalar("select skin_name from qmx_skin where a_name='zhang'").toString(), "iMaginary");
}

TEST_F(ShellTest, EmptyPasswordOperatorLogsInWithAnEmptyBox) {
  TF_Login l;
  l.FormActivate();
  // No name is chosen here: activation leaves the first entry, admin, selected.
  l.btnOKClick();
  EXPECT_EQ(state::curOperatorName, "admin");
  EXPECT_EQ(logCount("登录系统"), 1);
}

TEST_F(ShellTest, TillLoginWritesNoLogEntry) {
  // Has to be set before the dialog runs: it marks the till's login, which sets the operator but
  // leaves the log entry to the till's main window.
  state::formParam = "PosLogin";
  TF_Login l;
  l.FormActivate();
  l.btnOKClick();
  EXPECT_EQ(state::curOperatorName, "admin");
  EXPECT_EQ(db().scalar("select count(*) from qmx_log").toInt(), 0);
}

TEST_F(ShellTest, CancelEndsTheProgramExceptAtHandOver) {
  {
    TF_Login l;
    l.FormActivate();
    l.btnCancelClick();
    EXPECT_TRUE(appexit::terminating());
  }
  // The exit flag outlives the dialog that set it; without the reset the hand-over check below
  // would fail on the first Cancel.
  appexit::reset();
  login("zhang", "100002");
  // The value "hb" marks a hand-over, where someone is already logged in: Cancel then keeps that
  // operator instead of ending the program.
  state::editMode = "hb";
  {
    TF_Login l;
    l.FormActivate();
    l.btnCancelClick();
    EXPECT_FALSE(appexit::terminating());
    EXPECT_EQ(state::curOperatorName, "zhang");
  }
  // The close box is no Cancel, even at hand-over.
  TF_Login l;
  l.show();
  l.close();
  EXPECT_TRUE(appexit::terminating());
}

TEST_F(ShellTest, StoredPasswordsAreHashesAndClearOnesAreAcceptedOnce) {
  const QString stored = db().scalar("select a_pwd from qmx_admin where a_name='zhang'").toString();
  EXPECT_TRUE(stored.startsWith("$argon2")) << stored.toStdString();
  EXPECT_FALSE(stored.contains("a-(1"));

  // Puts clear text where a hash belongs. The wrong word is tried first and refused; the right one
  // is accepted and replaced by its hash, so the last check runs against the hash.
  db().exec("update qmx_admin set a_pwd='plain1' where a_name='zhang'");
  EXPECT_FALSE(operatorlogin::checkLogin(db(), "zhang", "plain2"));
  ASSERT_TRUE(operatorlogin::checkLogin(db(), "zhang", "plain1"));
  EXPECT_TRUE(db().scalar("select a_pwd from qmx_admin where a_name='zhang'").toString().startsWith("$argon2"));
  EXPECT_TRUE(operatorlogin::checkLogin(db(), "zhang", "plain1"));
}

TEST_F(ShellTest, UpgradeHashesClearPasswordsAndTheyStillLogIn) {
  // Two clear passwords are planted, one already normalized and one raw, so the upgrade must
  // report 2 hashed. The empty ones of admin and off are not counted.
  db().exec("update qmx_admin set a_pwd=? where a_name='zhang'", {passwords::normalize("a-(1")});
  db().exec("insert into qmx_admin (a_sn,a_name,r_sn,a_pwd,a_jy,a_jyt) values ('100004','li','100002','123',0,0)");
  // A database already current hashes them too.
  EXPECT_EQ(upgradeDatabase(db(), "admin", "2021-05-13").passwordsHashed, 2);
  const db::ResultSet rs = db().query("select a_name,a_pwd from qmx_admin order by id");
  for (int i = 0; i < rs.size(); ++i) {
    const QString stored = rs.text(i, "a_pwd");
    if (rs.text(i, "a_name") == "admin" || rs.text(i, "a_name") == "off")
      EXPECT_EQ(stored, "") << "the empty password stays empty";
    else
      EXPECT_TRUE(stored.startsWith("$argon2")) << rs.text(i, "a_name").toStdString();
  }
  EXPECT_TRUE(operatorlogin::checkLogin(db(), "zhang", "a-(1"));
  // The leading blank is dropped before the comparison, so this equals the stored 123.
  EXPECT_TRUE(operatorlogin::checkLogin(db(), "li", " 123"));
  EXPECT_FALSE(operatorlogin::checkLogin(db(), "li", "124"));
  EXPECT_TRUE(operatorlogin::checkLogin(db(), "admin", ""));
  // A second run finds hashes and empty passwords and has nothing left to convert.
  EXPECT_EQ(upgradeDatabase(db(), "admin", "2021-05-13").passwordsHashed, 0);
}

// Another workstation upgrading holds the write lock for its whole run (half
// a minute on a large file); the login's first write would fail after the
// busy timeout.
class UpgradeWaitTest : public ShellTest {
 protected:
  // The old version is written on this connection before the other one opens its transaction;
  // afterwards the write would meet the other's lock. Until that transaction commits, this
  // connection goes on reading the old version, which is what an upgrade in progress looks like.
  void SetUp() override {
    ShellTest::SetUp();
    db().exec("update qmx_xtcs set cs_employdate='2021-05-12'");
    openAnotherWorkstation(other);
    upgrading = std::make_unique<db::ScopedTransaction>(other);
    other.exec("update qmx_xtcs set cs_employdate=?", {upgrade::currentVersion()});
  }
  void TearDown() override {
    // The transaction has to end while its connection is still open, so it goes first.
    upgrading.reset();
    other.close();
    ShellTest::TearDown();
  }
  db::Database other;
  // Declared after the connection it runs on: members are destroyed in reverse order, so it goes
  // first even without TearDown.
  std::unique_ptr<db::ScopedTransaction> upgrading;
};

TEST_F(UpgradeWaitTest, LoginWaitsWithANoticeAndGoesOnOnceTheUpgradeIsDone) {
  expectLoginWaitsForUpgrade(*upgrading);
  EXPECT_EQ(db::valueText(db().scalar("select cs_employdate from qmx_xtcs")), upgrade::currentVersion());
}

TEST_F(UpgradeWaitTest, AWriteThatMetAnUpgradeBegunAfterTheCheckWaitsAndRunsAgain) {
  TF_Login l;
  l.FormActivate();
  // The times are chosen to force one failure: the first write gives up after about 200 ms, while
  // the other side commits at 600 ms. The second try then finds the lock free, hence two tries but
  // a single log entry.
  db().setBusyTimeout(200);
  QString notice;
  QTimer::singleShot(600, [&] {
    // Read just before the commit, while the dialog is still waiting.
    notice = l.lMsg->text();
    upgrading->commit();
  });
  int tries = 0;
  EXPECT_TRUE(l.retryAfterUpgrade([&] {
    ++tries;
    writeLog(db(), "登录系统");
  }));
  EXPECT_EQ(tries, 2);
  EXPECT_EQ(notice, "正在升级数据库，请稍候……");
  EXPECT_EQ(logCount("登录系统"), 1);
  // Other failures are no reason to wait.
  EXPECT_THROW(l.retryAfterUpgrade([&] { db().exec("insert into no_such_table values (1)"); }), db::DbError);
}

TEST_F(UpgradeWaitTest, CancelWhileWaitingLogsNobodyIn) {
  TF_Login l;
  l.FormActivate();
  // The upgrade is not committed in this test, so Cancel is what ends the wait. The timer can fire
  // because the OK handler lets events through while it waits.
  QTimer::singleShot(300, [&] { l.btnCancelClick(); });
  l.btnOKClick();
  EXPECT_TRUE(appexit::terminating());
  EXPECT_EQ(state::curOperatorName, "");
  EXPECT_EQ(logCount("登录系统"), 0);
}

// Another workstation merely saving on a current database is no upgrade.
TEST_F(ShellTest, NoNoticeWhileAnotherWorkstationMerelySaves) {
  db::Database other;
  openAnotherWorkstation(other);
  db::ScopedTransaction saving(other);
  TF_Login l;
  l.FormActivate();
  // The other side's transaction is open but the stored version is current, so the call returns at
  // once and the password hint is not replaced by the notice.
  EXPECT_TRUE(l.waitForUpgrade());
  EXPECT_EQ(l.lMsg->text(), "初始密码为空");
}

TEST_F(ShellTest, LockRefusesAWrongPasswordAndCannotBeClosedOtherwise) {
  login("zhang", "100002");
  TF_Xtsd lock;
  lock.show();
  EXPECT_EQ(lock.lAdmin->text(), "zhang");
  lock.tpwd->setText("wrong");
  lock.btnOKClick();
  EXPECT_EQ(messages->texts(), QStringList{"用户密码错误，请重新输入！"});
  EXPECT_EQ(lock.tpwd->text(), "");
  // Alt+F4, Escape and close() are the ways out that need no password; the lock must stay up after
  // all of them.
  QTest::keyClick(&lock, Qt::Key_F4, Qt::AltModifier);
  QTest::keyClick(&lock, Qt::Key_Escape);
  lock.close();
  EXPECT_TRUE(lock.isVisible());
  lock.tpwd->setText("a-(1");
  // F5 does the work of the OK button here.
  QTest::keyClick(&lock, Qt::Key_F5);
  EXPECT_FALSE(lock.isVisible());
  EXPECT_EQ(lock.result(), QDialog::Accepted);
}

TEST_F(ShellTest, LockUnlocksOnEnterInThePasswordBox) {
  login("zhang", "100002");
  // Qt reports the main Enter key and the keypad one as different keys, so both are tried, each on
  // a lock of its own.
  for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
    TF_Xtsd lock;
    lock.show();
    messages->clear();
    QTest::keyClicks(lock.tpwd, "wrong");
    QTest::keyClick(lock.tpwd, key);
    EXPECT_EQ(messages->texts(), QStringList{"用户密码错误，请重新输入！"});
    EXPECT_TRUE(lock.isVisible());
    EXPECT_EQ(lock.tpwd->text(), "");
    QTest::keyClicks(lock.tpwd, "a-(1");
    QTest::keyClick(lock.tpwd, key);
    EXPECT_FALSE(lock.isVisible());
    EXPECT_EQ(lock.result(), QDialog::Accepted);
    // Still the one message from the wrong password: the unlocking key press must not run the
    // check a second time on an emptied box.
    EXPECT_EQ(messages->texts().size(), 1);
  }
}

TEST_F(ShellTest, PasswordChangeChecksInOrderAndTheNewPasswordWorksEverywhere) {
  login("zhang", "100002");
  struct Case {
    const char* current;
    const char* fresh;
    const char* repeated;
    const char* message;
  };
  // The first case has the right current password but two different new ones. The second has
  // matching new ones, as the blanks around the repeat do not count, and fails on the current
  // password. Only the third may change anything, which is why the first can still use a-(1.
  const Case cases[] = {
      {"a-(1", "x-(y+1", "x-(y+2", "两次密码输入不一致，不能修改密码！"},
      {"bad", "x-(y+1", " x-(y+1 ", "当前密码错误，不能修改密码！"},
      {"a-(1", "x-(y+1", "x-(y+1", "密码修改成功！"},
  };
  TF_PwdModi form;
  for (const Case& c : cases) {
    form.FormActivate();
    EXPECT_EQ(form.aname->text(), "zhang");
    form.tOldPwd->setText(c.current);
    form.tnewpwd->setText(c.fresh);
    form.tnewpwd2->setText(c.repeated);
    messages->clear();
    form.btnOKClick();
    EXPECT_EQ(messages->texts(), QStringList{c.message}) << c.current << " " << c.repeated;
  }
  EXPECT_TRUE(operatorlogin::checkLogin(db(), "zhang", "x-(y+1"));
  EXPECT_FALSE(operatorlogin::checkLogin(db(), "zhang", "a-(1"));
  TF_Xtsd lock;
  lock.show();
  lock.tpwd->setText("x-(y+1");
  lock.btnOKClick();
  EXPECT_FALSE(lock.isVisible());

  // Both new boxes left empty: the password becomes the empty one again.
  form.FormActivate();
  // Just the old password is typed: activation has to empty the two new boxes, which the last case
  // left filled, or the password would not become empty.
  form.tOldPwd->setText("x-(y+1");
  form.btnOKClick();
  EXPECT_TRUE(operatorlogin::hasEmptyPassword(db(), "zhang"));
  EXPECT_TRUE(operatorlogin::checkLogin(db(), "zhang", ""));
}

TEST_F(ShellTest, PasswordBoxesMaskWithStars) {
  TF_Login login;
  TF_Xtsd lock;
  TF_PwdModi change;
  for (QLineEdit* box : {login.tpwd, lock.tpwd, change.tOldPwd, change.tnewpwd, change.tnewpwd2}) {
    EXPECT_EQ(box->echoMode(), QLineEdit::Password) << box->objectName().toStdString();
    // The echo mode hides the text, but the character drawn comes from the style, so the style is
    // asked for this very box.
    EXPECT_EQ(box->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, box), '*')
        << box->objectName().toStdString();
  }
}

TEST_F(ShellTest, NewPasswordBoxesDropTheFilteredCharacters) {
  TF_PwdModi form;
  form.FormActivate();
  QTest::keyClicks(form.tnewpwd, "a!b=c@d-(e");
  // The characters !, = and @ are dropped, while the hyphen and the bracket, which the passwords
  // above use, stay.
  EXPECT_EQ(form.tnewpwd->text(), "abcd-(e");
}

TEST_F(ShellTest, SkinsApplyFromFilesAndAreStoredOnlyOnConfirm) {
  QFile f(skins::skinFile("Blue"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("QWidget { color: #123456; }");
  f.close();
  TF_Skin skin;
  EXPECT_FALSE(skin.ChangeSkin("NoSuchSkin"));
  EXPECT_TRUE(skin.ChangeSkin("Blue"));
  EXPECT_EQ(qApp->styleSheet(), "QWidget { color: #123456; }");
  EXPECT_FALSE(skin.ChangeSkin("Caramel"));  // no file in this folder: the look stays
  EXPECT_EQ(skins::appliedSkin(), "Blue");

  login("zhang", "100002");
  skin.FormActivate();  // creates zhang's row
  EXPECT_EQ(skin.comSkin->currentText(), "iMaginary");
  skin.comSkin->setCurrentIndex(skin.comSkin->findText("Blue"));
  // Leaving without OK must not store the choice, though Blue was selected; the same choice with
  // OK is stored below.
  skin.reject();
  EXPECT_EQ(skins::operatorSkin(db(), "zhang"), "iMaginary");
  skin.FormActivate();
  skin.comSkin->setCurrentIndex(skin.comSkin->findText("Blue"));
  skin.btnOKClick();
  EXPECT_EQ(skins::operatorSkin(db(), "zhang"), "Blue");
  // Before login the first row's skin is used, whoever owns it.
  EXPECT_EQ(skins::firstRowSkin(db()), "iMaginary");
  // The style sheet belongs to the application, not to the form, and would stay on for the tests
  // that follow.
  qApp->setStyleSheet(QString());
}
