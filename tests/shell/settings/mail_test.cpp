/*
 * Sends mail from the settings window, and once straight through net::sendMail, to an SMTP server
 * inside the test, then compares what that server recorded with what the user was told. The window
 * takes the account from its controls and the port from mail.ini, so a sending test writes that
 * file before it clicks. A click ends in a recorded message text or in a thrown UserError, and
 * state::editMode is checked to be empty after both.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include "core/state/state.h"
#include "platform/base/usererror.h"
#include "platform/base/paths.h"
#include "platform/net/smtp.h"
#include "shell/rules/sendmail.h"
#include "shell/settings/xtcs.h"
#include "tests/shell/settings/settings_fixture.h"
#include "tests/support/certificate.h"
#include "tests/support/smtpsink.h"

namespace {

using testsupport::SmtpSink;

class MailTest : public SettingsTest {
 protected:
  // Replaces the whole file on each call. extra lands behind the port line, so its lines are
  // further keys of the [smtp] section.
  void writeMailIni(int port, const QString& extra = {}) {
    QFile ini(paths::dataFile("mail.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(QStringLiteral("[smtp]\nport=%1\n%2").arg(port).arg(extra).toUtf8());
    ini.close();
    // Owner-only rights are needed for sending: the click throws once group or others may read the
    // file.
    ini.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  }
  // The local sinks offer no TLS unless given a certificate: plainAllowed
  // unticks "only over TLS".
  void typeAccount(TF_Xtcs& f, const QString& code, bool plainAllowed = true) {
    // Activation loads the stored settings into the controls, so it has to come before the typing.
    f.FormActivate();
    f.comLx->setCurrentIndex(1);
    f.temail->setText("shop@example.com");
    f.tsmtp->setText("127.0.0.1");
    f.tsqpwd->setText(code);
    if (plainAllowed) f.chkTls->setChecked(false);
  }
};

}  // namespace

TEST_F(MailTest, TestMailArrivesInGb2312AndSaysSo) {
  SmtpSink sink("shop@example.com", "right-code");
  // Without a port there is no server to send to, so the test stops here.
  ASSERT_GT(sink.port(), 0);
  writeMailIni(sink.port());
  TF_Xtcs f;
  typeAccount(f, "right-code");
  f.btnEmailClick();
  EXPECT_EQ(messages->texts(), QStringList{"邮件发送成功！"});
  EXPECT_TRUE(state::editMode.isEmpty());
  const QJsonObject m = sink.received();
  EXPECT_EQ(m["subject"].toString(), "测试邮件");
  // trimmed() ignores white space around the text, such as a closing line break.
  EXPECT_EQ(m["body"].toString().trimmed(), "测试邮件，没有其他信息了。");
  EXPECT_EQ(m["charset"].toString(), "gb2312");
  // The header as it went over the wire: an encoded word naming its charset, with B for base64.
  EXPECT_TRUE(m["rawSubject"].toString().startsWith("=?gb2312?B?"));
  EXPECT_EQ(m["from"].toString(), "shop@example.com");
  // The test mail goes back to the address it is sent from.
  EXPECT_EQ(m["to"].toArray(), QJsonArray{"shop@example.com"});
  EXPECT_EQ(m["priority"].toString(), "1");
  EXPECT_TRUE(m["attachments"].toArray().isEmpty());
}

TEST_F(MailTest, AWrongCodeFailsAndAnUnreachableServerIsAnError) {
  SmtpSink sink("shop@example.com", "right-code");
  ASSERT_GT(sink.port(), 0);
  writeMailIni(sink.port());
  TF_Xtcs f;
  typeAccount(f, "wrong-code");
  f.btnEmailClick();
  EXPECT_EQ(messages->texts(), QStringList{"邮件发送失败！"});
  // A refused login must end the session before a message is handed over.
  EXPECT_TRUE(sink.received().isEmpty());

  // Nothing listens on the port any more: the connection error is raised, not a failed send.
  messages->clear();
  // The same window is used again without FormActivate, so this also shows that the port is read
  // from mail.ini at the click.
  writeMailIni(1);
  EXPECT_THROW(f.btnEmailClick(), UserError);
  EXPECT_TRUE(state::editMode.isEmpty());
}

TEST_F(MailTest, TestMailChecksTheTypedAccountFirst) {
  struct Case {
    int type;
    const char* address;
    const char* host;
    const char* code;
    QString message;  // empty: nothing happens
  };
  // Each row breaks one rule, and the rows also fix the order of the checks. Row three leaves host
  // and code empty too, yet its address without an @ is what gets reported. Row four has a code
  // but no host, so one missing value is enough for the joint message.
  const Case cases[] = {
      {0, "", "", "", ""},
      {1, "", "smtp.example.com", "c", "邮箱地址必须输入！"},
      {2, "shop.example.com", "", "", "邮箱地址不对，请重新输入！"},
      {1, "shop@example.com", "", "c", "SMTP邮件服务器和邮箱授权密码必须输入！"},
      {1, "shop@example.com", "localhost", "c", "SMTP邮件服务器不正确，请重新输入！"},
  };
  TF_Xtcs f;
  f.FormActivate();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message.toStdString());
    // The recorder keeps earlier texts, so each case has to start from an empty list.
    messages->clear();
    f.comLx->setCurrentIndex(c.type);
    f.temail->setText(c.address);
    f.tsmtp->setText(c.host);
    f.tsqpwd->setText(c.code);
    f.btnEmailClick();
    EXPECT_EQ(messages->texts(), c.message.isEmpty() ? QStringList{} : QStringList{c.message});
  }
}

TEST_F(MailTest, PublicSenderAndStartTlsWhenOffered) {
  // A self-signed certificate for 127.0.0.1, trusted through the installation's ca_file.
  testsupport::SelfSignedCertificate cert;
  ASSERT_TRUE(cert.ok());
  SmtpSink sink("public@example.com", "public-code", cert.cert(), cert.key());
  ASSERT_GT(sink.port(), 0);
  // With type 2 the sender's host, address and code come from these keys, and the window supplies
  // only the recipient.
  writeMailIni(sink.port(), "public_host=127.0.0.1\npublic_address=public@example.com\npublic_code=public-code\nca_file=" +
                                cert.cert() + "\n");
  TF_Xtcs f;
  f.FormActivate();
  // The box stays ticked, so this mail can go out only if the certificate from ca_file is
  // accepted.
  ASSERT_TRUE(f.chkTls->isChecked());
  f.comLx->setCurrentIndex(2);
  f.temail->setText("owner@example.com");
  f.btnEmailClick();
  EXPECT_EQ(messages->texts(), QStringList{"邮件发送成功！"});
  const QJsonObject m = sink.received();
  EXPECT_TRUE(m["tls"].toBool());
  EXPECT_EQ(sink.logins(), QStringList{"tls"});
  EXPECT_EQ(m["from"].toString(), "public@example.com");
  EXPECT_EQ(m["to"].toArray(), QJsonArray{"owner@example.com"});

  // A mail.ini others can read is refused before its code is used.
  QFile::setPermissions(paths::dataFile("mail.ini"), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                          QFileDevice::ReadGroup | QFileDevice::ReadOther);
  // Only the permissions changed since the click that succeeded, so they alone cause the error.
  EXPECT_THROW(f.btnEmailClick(), UserError);
}

TEST_F(MailTest, AttachmentsGoAsBase64Parts) {
  SmtpSink sink("shop@example.com", "c");
  ASSERT_GT(sink.port(), 0);
  net::MailMessage msg;
  msg.from = msg.to = "shop@example.com";
  msg.subject = "2026-12-14 日数据报表";
  msg.body = msg.subject + "，详见附件。";
  msg.attachments << net::MailAttachment{"商品销售分类统计表.xls", QByteArray("\x01\x02binary\xff", 9)};
  net::SmtpServer server;
  server.host = "127.0.0.1";
  // Host, port and account are passed in directly, so this test needs no mail.ini and no window.
  server.port = sink.port();
  server.user = "shop@example.com";
  server.password = "c";
  // This sink has no certificate and so offers no TLS; requiring it would stop the mail before the
  // login.
  server.requireTls = false;
  EXPECT_EQ(net::sendMail(server, msg), net::SendResult::Sent);
  const QJsonObject m = sink.received();
  EXPECT_EQ(m["subject"].toString(), "2026-12-14 日数据报表");
  EXPECT_EQ(m["attachments"].toArray(), QJsonArray{"商品销售分类统计表.xls"});
}

TEST_F(MailTest, WithoutTlsTheCodeIsKeptBackUnlessTheShopAllowsClearText) {
  SmtpSink sink("shop@example.com", "right-code");
  ASSERT_GT(sink.port(), 0);
  writeMailIni(sink.port());
  TF_Xtcs f;
  f.FormActivate();
  EXPECT_TRUE(f.chkTls->isChecked());  // a new database asks for TLS
  // Passing false leaves the box as activation set it, which the line above found ticked.
  typeAccount(f, "right-code", false);
  EXPECT_EQ(testsupport::userErrorText([&] { f.btnEmailClick(); }), "服务器不支持加密连接，密码未发送。");
  // The code must not even be tried: the sink has seen no login, not just no mail.
  EXPECT_TRUE(sink.logins().isEmpty());
  EXPECT_TRUE(sink.received().isEmpty());
  EXPECT_TRUE(state::editMode.isEmpty());

  // Allowed in the settings, stored with the others and shown again.
  f.chkTls->setChecked(false);
  f.chkFj1->setChecked(true);
  f.tname->setText("本店");
  f.tjc->setText("本店");
  f.btnOKClick();
  EXPECT_EQ(email("e_needtls"), "0");
  // Reactivating replaces what the controls held with the stored values. The next click types
  // nothing again, so it also proves that the account was saved.
  f.FormActivate();
  EXPECT_FALSE(f.chkTls->isChecked());
  f.btnEmailClick();
  EXPECT_EQ(messages->last(), "邮件发送成功！");
  // One entry for the whole test: the refused first click added none.
  EXPECT_EQ(sink.logins(), QStringList{"plain"});
}
