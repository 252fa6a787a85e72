/*
 * Drives the system settings window without showing it and checks what reaches the database. A
 * typical test seeds rows by SQL, calls FormActivate to load them into the controls, changes some
 * controls, calls saveValue and reads the columns back. That order matters: rows changed after the
 * load are not on the screen, and answers to questions must be queued before the call that asks
 * them. saveValue gives true when stored and false with one message when refused, and lets a
 * database error through as an exception.
 */
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSpinBox>
#include <QTabWidget>

#include <functional>

#include "core/services/secret.h"
#include "core/state/settings.h"
#include "platform/base/paths.h"
#include "shell/xtcs.h"
#include "tests/settings/settings_fixture.h"

namespace {

// Compared in full, line breaks included, so a change to the wording in the window must be made
// here too.
const QString kSprkQuestion = QStringLiteral(
    "正常情况不需要【启用商品入库功能】，只有在仓库独立管理时才可以考虑启用本功能。\r\n\r\n"
    "启用商品入库功能后，采购进货不会改变库存数量，必须经过【商品入库】操作才会改变库存数量。\r\n\r\n"
    "不了解本功能工作过程的用户【不要启用商品入库功能】，以免增加您的工作量。\r\n\r\n确认启用商品入库功能吗？");

}  // namespace

TEST_F(SettingsTest, SaveAppliesTheStoringRulesAndKeepsColumnsNotOnTheScreen) {
  // Values the screen does not show, or which a save overwrites, are seeded so that both effects
  // can be told apart afterwards.
  db().exec("update qmx_xtcs set cs_employdate='2020-05-01', cs_posblur=0, cs_barcode=1, cs_cs013=0");
  db().exec("update qmx_email set e_date='2026-01-01', e_fj9=1");
  TF_Xtcs f;
  f.FormActivate();
  f.tjc->setText("一二三四五六七八九十一二三四五六七八九十");  // 20 characters
  f.tname->setText("  全名 ");
  // Tax is switched off while 17 stays in its box; the stored rate must be 0.
  f.check("cs_hs")->setChecked(false);
  f.tTax->setValue(17);
  f.chkXsdhs->setChecked(true);
  f.txsdhs->setValue(20);
  // Unticked with 30 still in the box, against the ticked one above with 20: the count is stored
  // as 20 there and as 0 here.
  f.chkCgdhs->setChecked(false);
  f.tcgdhs->setValue(30);
  f.list("cs_dbdj")->setCurrentIndex(2);
  f.check("cs_cgyh")->setChecked(true);
  ASSERT_TRUE(f.saveValue());
  EXPECT_TRUE(messages->texts().isEmpty());

  // The short name is cut to 16 characters, so the last four of the 20 are dropped. The full name
  // only loses its outer spaces.
  EXPECT_EQ(db::valueText(db().scalar("select c_jc from qmx_company")), "一二三四五六七八九十一二三四五六");
  EXPECT_EQ(db::valueText(db().scalar("select c_name from qmx_company")), "全名");
  EXPECT_EQ(xtcs("cs_tax").toDouble(), 0.0);
  EXPECT_EQ(xtcs("cs_cs015"), "1");
  EXPECT_EQ(xtcs("cs_cs005"), "20");
  EXPECT_EQ(xtcs("cs_cs019"), "0");
  EXPECT_EQ(xtcs("cs_cs006"), "0");
  EXPECT_EQ(xtcs("cs_dbdj"), "2");
  EXPECT_EQ(xtcs("cs_cgyh"), "1");
  // Fixed writes, and a column the screen does not show kept as it was.
  EXPECT_EQ(xtcs("cs_employdate"), "2020-05-01");
  EXPECT_EQ(xtcs("cs_barcode"), "0");
  EXPECT_EQ(xtcs("cs_posblur"), "0");
  // The table keeps exactly one row after a save.
  EXPECT_EQ(db().scalar("select count(*) from qmx_xtcs").toInt(), 1);
  // A save empties the date of the last mail, so the seeded 2026-01-01 is gone.
  EXPECT_EQ(email("e_date"), "");
  EXPECT_EQ(email("e_fj9"), "0");

  // The row is read back as stored, including the fixed-lines counts.
  TF_Xtcs again;
  again.FormActivate();
  EXPECT_TRUE(again.chkXsdhs->isChecked());
  EXPECT_EQ(again.txsdhs->value(), 20);
  EXPECT_FALSE(again.chkCgdhs->isChecked());
  EXPECT_EQ(again.tcgdhs->value(), 0);
  EXPECT_TRUE(again.check("cs_cgyh")->isChecked());
  EXPECT_FALSE(again.check("cs_cs013")->isChecked());
}

// The value in the box counts only while its function is ticked: 0.85 is stored as 0 when off and
// as 0.85 when on. A negative discount ends as 0 even when on.
TEST_F(SettingsTest, MinimumDiscountAndTaxAreStoredOnlyWhenTheirFunctionIsOn) {
  struct Case {
    bool on;
    double shown;
    double stored;
  };
  const Case discounts[] = {{false, 0.85, 0}, {true, -0.5, 0}, {true, 0.85, 0.85}};
  for (const Case& c : discounts) {
    SCOPED_TRACE(c.shown);
    TF_Xtcs f;
    f.FormActivate();
    f.check("cs_jhzk")->setChecked(c.on);
    f.tzdzk->setValue(c.shown);
    f.check("cs_hs")->setChecked(c.on);
    f.tTax->setValue(13);
    ASSERT_TRUE(f.saveValue());
    EXPECT_DOUBLE_EQ(xtcs("cs_zdzk").toDouble(), c.stored);
    // The tax box uses the same flag: 13 when on, 0 when off.
    EXPECT_DOUBLE_EQ(xtcs("cs_tax").toDouble(), c.on ? 13 : 0);
  }
}

TEST_F(SettingsTest, StockInSwitchIsRefusedWhileAPurchaseLineIsNotReceived) {
  db().exec("insert into qmx_jhd (j_sn,j_crk) values ('CJ0001',1)");
  db().exec("insert into qmx_jhd (j_sn,j_crk) values ('CJ0002',1)");
  // Of 10 pieces 4 are in and none cancelled, so 6 are open and this line blocks the switch.
  db().exec("insert into qmx_jhsp (j_sn,g_sn,jh_sl,jh_rksl,jh_qxsl) values ('CJ0001','G0001',10,4,0)");
  // Here 3 received and 2 cancelled make up the 5, so nothing is open.
  db().exec("insert into qmx_jhsp (j_sn,g_sn,jh_sl,jh_rksl,jh_qxsl) values ('CJ0002','G0002',5,3,2)");
  db().exec("update qmx_xtcs set cs_sprk=1");
  TF_Xtcs f;
  f.FormActivate();
  f.check("cs_sprk")->setChecked(false);
  f.tname->setText("不应保存");
  EXPECT_FALSE(f.saveValue());
  EXPECT_EQ(messages->texts(),
            QStringList{"至少有一种商品没有完成入库，\r\n\r\n单据号：CJ0001，商品编号：G0001\r\n\r\n不能取消商品入库功能！"});
  // The refusal still changes one thing: the header of the open purchase goes to 0, while the
  // finished one keeps its 1.
  EXPECT_EQ(db::valueText(db().scalar("select j_crk from qmx_jhd where j_sn='CJ0001'")), "0");
  EXPECT_EQ(db::valueText(db().scalar("select j_crk from qmx_jhd where j_sn='CJ0002'")), "1");
  // The rest of the screen is not stored, although the name was valid.
  EXPECT_NE(db::valueText(db().scalar("select c_name from qmx_company")), "不应保存");
  EXPECT_EQ(xtcs("cs_sprk"), "1");
}

TEST_F(SettingsTest, StockSwitchQuestionsAskOnlyWhenTurnedOn) {
  {
    TF_Xtcs f;
    f.FormActivate();
    f.check("cs_sprk")->setChecked(true);
    // Queued before the save, because the question is asked inside saveValue.
    messages->answer(msg::Answer::No);
    EXPECT_FALSE(f.saveValue());
    EXPECT_EQ(messages->texts(), QStringList{kSprkQuestion});
    EXPECT_EQ(messages->entries().back().title, "信息提醒");
    // Answering No also unticks the box, so it has to be ticked again for the second try.
    EXPECT_FALSE(f.check("cs_sprk")->isChecked());
    EXPECT_EQ(xtcs("cs_sprk"), "0");

    messages->clear();
    f.check("cs_sprk")->setChecked(true);
    messages->answer(msg::Answer::Yes);
    EXPECT_TRUE(f.saveValue());
    EXPECT_EQ(xtcs("cs_sprk"), "1");
  }
  messages->clear();
  TF_Xtcs again;
  again.FormActivate();
  // Only a change from off to on asks; a stored 1 that stays ticked is saved silently.
  EXPECT_TRUE(again.saveValue());  // already on at load: no question
  EXPECT_TRUE(messages->texts().isEmpty());
}

// Each case spoils one thing on a loaded screen and expects exactly one message, so checking stops
// at the first refusal.
TEST_F(SettingsTest, ValidationRefusalsWriteNothing) {
  struct Case {
    std::function<void(TF_Xtcs&)> change;
    QString refusal;
  };
  const Case cases[] = {
      {[](TF_Xtcs& f) { f.tjc->setText("  "); }, "公司信息必须填写！"},
      {[](TF_Xtcs& f) { f.tZlws->setValue(4); }, "POS金额小数位数、POS单价小数位数、\r\n\r\nPOS重量小数位数，不能超过3位"},
      {[](TF_Xtcs& f) { f.tJsqz->setText("24"); }, "计重前缀和计数前缀不能相同！"},
      {[](TF_Xtcs& f) { f.comLx->setCurrentIndex(2); }, "邮箱地址必须输入！"},
      {[](TF_Xtcs& f) {
         f.comLx->setCurrentIndex(1);
         // The domain has no dot, which is enough to refuse it.
         f.temail->setText("shop@example");
       },
       "邮箱地址不对，请重新输入！"},
      {[](TF_Xtcs& f) {
         f.comLx->setCurrentIndex(1);
         f.temail->setText("shop@example.com");
         // The host is filled in but the code is not; mail type 1 needs both.
         f.tsmtp->setText("smtp.example.com");
       },
       "SMTP邮件服务器和邮箱授权密码必须输入！"},
      {[](TF_Xtcs& f) {
         f.comLx->setCurrentIndex(1);
         f.temail->setText("shop@example.com");
         // With host and code both present, the form of the host is checked, and a bare localhost
         // does not pass.
         f.tsmtp->setText("localhost");
         f.tsqpwd->setText("code");
       },
       "SMTP邮件服务器不正确，请重新输入！"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.refusal.toStdString());
    messages->clear();
    // A new window per case, so that one case's change does not reach the next.
    TF_Xtcs f;
    f.FormActivate();
    // A valid change made along with the bad one; it must not be stored either.
    f.tname->setText("改过的名称");
    c.change(f);
    EXPECT_FALSE(f.saveValue());
    EXPECT_EQ(messages->texts(), QStringList{c.refusal});
    EXPECT_NE(db::valueText(db().scalar("select c_name from qmx_company")), "改过的名称");
  }
}

// The save is all or nothing: an error at a later table also undoes the rows written before it.
TEST_F(SettingsTest, AFailureHalfWayKeepsThePreviousSettings) {
  db().exec("update qmx_xtcs set cs_xgdj=1, cs_employdate='2020-05-01'");
  const QString company = db::valueText(db().scalar("select c_name from qmx_company"));
  TF_Xtcs f;
  f.FormActivate();
  f.tname->setText("新名称");
  f.check("cs_xgdj")->setChecked(false);
  // The till table goes missing after the company and system rows are written.
  db().exec("DROP TABLE qmx_poscs");
  // The error reaches the caller as an exception, not as a false result with a message.
  EXPECT_ANY_THROW(f.saveValue());
  EXPECT_EQ(db::valueText(db().scalar("select c_name from qmx_company")), company);
  // The system row is still there, and still single, after the failed save.
  EXPECT_EQ(db().scalar("select count(*) from qmx_xtcs").toInt(), 1);
  EXPECT_EQ(xtcs("cs_xgdj"), "1");
  EXPECT_EQ(xtcs("cs_employdate"), "2020-05-01");
}

// Sending is on only if a mail type is chosen and a report is ticked. With type 0 the ticked
// report is stored as 0 as well.
TEST_F(SettingsTest, MailSwitchAndReportsFollowTheMailType) {
  struct Case {
    int type;
    const char* host;
    const char* code;
    bool report;
    const char* send;
    const char* fj1;
  };
  const Case cases[] = {
      {2, "", "", true, "1", "1"},                        // public sender needs no host or code
      {1, "smtp.example.com", "abc", true, "1", "1"},
      {1, "smtp.example.com", "abc", false, "0", "0"},    // no report ticked
      {0, "smtp.example.com", "abc", true, "0", "0"},     // no mail: reports off whatever is ticked
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    TF_Xtcs f;
    f.FormActivate();
    f.comLx->setCurrentIndex(c.type);
    f.temail->setText(" shop@example.com ");
    f.tsmtp->setText(c.host);
    f.tsqpwd->setText(c.code);
    f.chkFj1->setChecked(c.report);
    ASSERT_TRUE(f.saveValue()) << messages->texts().join("|").toStdString();
    EXPECT_EQ(email("e_send"), c.send);
    EXPECT_EQ(email("e_fj1"), c.fj1);
    // The address is trimmed and kept for each type, even when no mail is to be sent.
    EXPECT_EQ(email("e_email"), "shop@example.com");
    EXPECT_EQ(email("e_lx"), QString::number(c.type));
  }
}

// A save by an operator without access to the mail group still writes the mail row: the date is
// emptied, the ticked report stays, and e_send comes out as 1 from type 1 with report 2.
TEST_F(SettingsTest, OtherOperatorsDoNotSeeTheMailGroupButTheSaveRecomputesIt) {
  db().exec("update qmx_email set e_lx=1, e_email='shop@example.com', e_smtp='smtp.example.com', "
            "e_sqpwd='', e_fj2=1, e_send=1, e_date='2026-01-01'");
  loginAs("zhang", "100002");
  TF_Xtcs f;
  f.FormActivate();
  EXPECT_TRUE(f.gbEmail->isHidden());
  f.tsqpwd->setText("abc");  // what a stored code shows; the group is hidden
  ASSERT_TRUE(f.saveValue());
  EXPECT_EQ(email("e_date"), "");
  EXPECT_EQ(email("e_fj2"), "1");
  EXPECT_EQ(email("e_send"), "1");
  loginAs("admin", "100001");
  // Activating the same window again looks at the role afresh, so the group comes back for the
  // administrator.
  f.FormActivate();
  EXPECT_FALSE(f.gbEmail->isHidden());
}

// Follows a mail code and a merchant key through their whole life: read plain, stored protected,
// shown again, and finally met by a program folder that lacks the right key.
TEST_F(SettingsTest, CredentialsAreStoredProtectedAndShownAgain) {
  // A plain value of an older database is accepted and protected at the next save.
  db().exec("update qmx_xtcs set cs_key='merchant-key-plain', cs_mchid=' 1234 '");
  TF_Xtcs f;
  f.FormActivate();
  EXPECT_EQ(f.tKey->text(), "merchant-key-plain");
  EXPECT_EQ(f.tsqpwd->echoMode(), QLineEdit::Password);
  EXPECT_EQ(f.tKey->echoMode(), QLineEdit::Password);
  f.comLx->setCurrentIndex(1);
  f.temail->setText("shop@example.com");
  f.tsmtp->setText("smtp.example.com");
  f.tsqpwd->setText("auth-code-123");
  ASSERT_TRUE(f.saveValue());

  const QString storedCode = email("e_sqpwd");
  const QString storedKey = xtcs("cs_key");
  EXPECT_TRUE(secret::isProtected(storedCode));
  EXPECT_TRUE(secret::isProtected(storedKey));
  EXPECT_FALSE(storedCode.contains("auth-code"));
  EXPECT_FALSE(storedKey.contains("merchant"));
  EXPECT_EQ(secret::reveal(storedCode), "auth-code-123");
  // The merchant number is trimmed but stays readable; only the key and the mail code are
  // protected.
  EXPECT_EQ(xtcs("cs_mchid"), "1234");
  EXPECT_NE(secret::protect("same"), secret::protect("same"));  // a fresh nonce each time

  QFile key(paths::dataFile("secret.key"));
  ASSERT_TRUE(key.exists());
  // The key file may be open to its owner only, so the mask of group and other rights must come
  // out empty.
  EXPECT_EQ(key.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup |
                                 QFileDevice::WriteOther),
            QFileDevice::Permissions());

  settings::loadSystemParams(db());
  // Loading the parameters reveals the protected value, so code that uses csKey gets the plain
  // text.
  EXPECT_EQ(settings::csKey, "merchant-key-plain");
  TF_Xtcs again;
  again.FormActivate();
  EXPECT_EQ(again.tsqpwd->text(), "auth-code-123");

  // Another installation's key opens nothing: the value reads as not set.
  QFile::remove(paths::dataFile("secret.key"));
  // A value that cannot be opened gives an empty string and no exception.
  EXPECT_EQ(secret::reveal(storedCode), "");
  // Saved there with its boxes left empty, the values stored elsewhere stay.
  TF_Xtcs elsewhere;
  elsewhere.FormActivate();
  EXPECT_EQ(elsewhere.tsqpwd->text(), "");
  elsewhere.comLx->setCurrentIndex(0);  // mail by server needs its code typed
  ASSERT_TRUE(elsewhere.saveValue()) << messages->last().toStdString();
  // The same text as before, not just the same code: protecting it again would give a different
  // string because of the fresh nonce.
  EXPECT_EQ(email("e_sqpwd"), storedCode);
  EXPECT_EQ(xtcs("cs_key"), storedKey);
}

// Defaults replace the system, till and mail settings, while the company name and cs_employdate
// come through unchanged.
TEST_F(SettingsTest, RestoreDefaultsKeepsTheCompanyAndTheSchemaVersion) {
  db().exec("update qmx_company set c_name='我的店'");
  db().exec("update qmx_xtcs set cs_employdate='2020-05-01', cs_xgdj=0, cs_hbfh='$'");
  db().exec("update qmx_poscs set pos_jzqz='31'");
  db().exec("update qmx_email set e_email='shop@example.com', e_lx=2");
  TF_Xtcs f;
  f.FormActivate();
  messages->answer(msg::Answer::Yes);
  f.btnDefaultClick();
  EXPECT_EQ(messages->texts(), (QStringList{"您的操作要恢复系统默认设置，确认吗？", "默认系统设置已恢复！"}));
  EXPECT_EQ(db::valueText(db().scalar("select c_name from qmx_company")), "我的店");
  EXPECT_EQ(xtcs("cs_employdate"), "2020-05-01");
  EXPECT_EQ(xtcs("cs_xgdj"), "1");
  EXPECT_EQ(xtcs("cs_hbfh"), "￥");
  EXPECT_EQ(db::valueText(db().scalar("select pos_jzqz from qmx_poscs")), "24");
  EXPECT_EQ(email("e_email"), "");
  // The window ends on the second tab, with the boxes already showing the restored values.
  EXPECT_EQ(f.tabs->currentIndex(), 1);
  EXPECT_EQ(f.tXshbfh->text(), "￥");

  // An unreceived purchase line refuses before the question, changing no header.
  db().exec("insert into qmx_jhd (j_sn,j_crk) values ('CJ0001',1)");
  db().exec("insert into qmx_jhsp (j_sn,g_sn,jh_sl,jh_rksl,jh_qxsl) values ('CJ0001','G0001',10,4,0)");
  messages->clear();
  // No answer is queued this time, as the refusal comes before the question.
  f.btnDefaultClick();
  EXPECT_EQ(messages->texts(),
            QStringList{"至少有一种商品没有完成入库，\r\n\r\n单据号：CJ0001，商品编号：G0001\r\n\r\n不能取消商品入库功能！"});
  // Unlike a refused save, a refused restore leaves the purchase header at 1.
  EXPECT_EQ(db::valueText(db().scalar("select j_crk from qmx_jhd")), "1");
}

TEST_F(SettingsTest, WarehouseBindingInterlockAndMailControls) {
  TF_Xtcs f;
  f.FormActivate();
  QCheckBox* cgyh = f.check("cs_cgyh");
  QCheckBox* shtc = f.check("cs_shtc");
  // click acts as the user would. Ticking cs_shtc pulls cs_cgyh along, and unticking cs_cgyh drops
  // cs_shtc, so cs_shtc does not stay on alone.
  shtc->click();
  EXPECT_TRUE(cgyh->isChecked());
  cgyh->click();
  EXPECT_FALSE(shtc->isChecked());

  f.comLx->setCurrentIndex(2);
  // isHidden asks about the control's own state; isVisible would be false for all of them, since
  // the window is not shown.
  EXPECT_TRUE(f.tsmtp->isHidden());
  EXPECT_TRUE(f.tsqpwd->isHidden());
  f.comLx->setCurrentIndex(1);
  EXPECT_FALSE(f.tsmtp->isHidden());

  const QStringList hosts = {"smtp.163.com", "smtp.qq.com", "smtp.sina.com"};
  const QList<QAction*> items = f.mailMenu->actions();
  // Stops on a wrong count before the loop indexes the menu items and hosts side by side.
  ASSERT_EQ(items.size(), 3);
  for (int i = 0; i < 3; ++i) {
    items[i]->trigger();
    EXPECT_EQ(f.tsmtp->text(), hosts[i]);
  }
  EXPECT_EQ(items[0]->text(), "163邮箱SMTP(&X)");

  // The link holds a bare file name; the window must turn it into a path in the program folder
  // before handing it to the desktop, which the fixture records.
  emit f.lyxsqmm->linkActivated("readme3.htm");
  EXPECT_EQ(opened, QStringList{paths::inProgram("readme3.htm")});
}
