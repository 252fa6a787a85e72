/*
 * Runs contract attachments against a local FTP server, from the settings form through saving to
 * viewing. Saving makes a local copy under a generated name and, with a server configured, uploads
 * the file under the same name; ht_path then holds either the remote marker or the local folder,
 * and viewing follows that value. Settings have to be saved before the contract for it to count as
 * remote. Opened files are recorded in `opened` and their bytes in `openedContent`, so a test can
 * tell which contract's file was shown.
 */
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

#include "core/services/secret.h"
#include "core/state/state.h"
#include "masterdata/contracts/rules/contractstore.h"
#include "masterdata/contracts/htgl_chakan.h"
#include "masterdata/contracts/htgl_ftp.h"
#include "masterdata/contracts/htgl_sele.h"
#include "platform/base/errorlog.h"
#include "platform/base/paths.h"
#include "platform/ui/forms.h"
#include "posting/store/contractlinks.h"
#include "tests/masterdata_contracts/contractsfixture.h"
#include "tests/platform_net/ftpserver.h"

namespace {

class FtpContractsTest : public ContractsTest {
 protected:
  // The FTP settings as the operator enters them in "FTP参数".
  void enterSettings(const QString& ip, const QString& user, const QString& password, const QString& port,
                     const QString& folder, bool needTls = false) {
    TF_Htgl_Ftp& f = forms::get<TF_Htgl_Ftp>();
    f.FormActivate();
    f.tip->setText(ip);
    f.tuser->setText(user);
    f.tpwd->setText(password);
    f.tport->setText(port);
    f.tfolder->setText(folder);
    f.chkTls->setChecked(needTls);
    f.confirmKey();
  }
  // An empty password or port means the server's real one, so a test can spoil a single value. The
  // folder is fixed, and tests that upload create it on the server first.
  void useServer(const LocalFtpServer& ftp, const QString& password = {}, const QString& port = {},
                 bool needTls = false) {
    enterSettings("127.0.0.1", ftp.user(), password.isEmpty() ? ftp.password() : password,
                  port.isEmpty() ? QString::number(ftp.port()) : port, "合同", needTls);
  }
  // Saves a supplier contract through the dialog with the file attached.
  QString saveWithFile(const QString& file) {
    TF_Htgl_Sele& d = forms::get<TF_Htgl_Sele>();
    // The hand-over must be in place before FormActivate and live until the new contract's number
    // has been read from handOverText. Table "0" stands for supplier contracts.
    state::HandOver h{{state::editMode, "add"}, {state::detailTable, "0"}};
    h.handBack(state::handOverText);
    d.FormActivate();
    d.partnerSn = "100002";
    d.tname->setText("面料合同");
    // Replaces the file picker. With an empty path the button is not pressed at all, which saves a
    // contract without an attachment.
    d.chooseFile = [file](QWidget*) { return file; };
    if (!file.isEmpty()) d.btnOpen->click();
    d.btnOk->click();
    return h.result(state::handOverText);
  }
  void view(const QString& sn) {
    TF_Htgl_Chakan& v = forms::get<TF_Htgl_Chakan>();
    state::HandOver h{{state::detailTable, sn}};
    v.FormActivate();
    v.ht_fjnameClick();
  }
  QString stored(const QString& sn) { return text("select ht_fujian from qmx_htgl where ht_sn=?", {sn}); }
};

}  // namespace

TEST_F(FtpContractsTest, SettingsAreKeptInOneRowWithTheirPasswordProtected) {
  TF_Htgl_Ftp& f = forms::get<TF_Htgl_Ftp>();
  f.FormActivate();
  // With no row stored yet, the form offers port 21.
  EXPECT_EQ(f.tport->text(), "21");
  EXPECT_EQ(f.tpwd->echoMode(), QLineEdit::Password);
  enterSettings(" 10.0.0.8 ", "shop", "秘密pass", "2121", " 合同 ");
  // The id is kept to tell an update in place from a delete followed by a new insert.
  const QVariant id = db().scalar("select id from qmx_ftpcs");
  EXPECT_EQ(text("select ftp_ip || '|' || ftp_user || '|' || ftp_port || '|' || ftp_folder from qmx_ftpcs"),
            "10.0.0.8|shop|2121|合同");
  const QString storedPwd = text("select ftp_pwd from qmx_ftpcs");
  EXPECT_TRUE(secret::isProtected(storedPwd));
  // The readable ASCII part of the password must not appear in the stored value, yet reading the
  // settings returns the full text.
  EXPECT_FALSE(storedPwd.contains("pass"));
  EXPECT_EQ(contracts::readFtpSettings(db()).password, "秘密pass");

  // A second save changes the row in place.
  enterSettings("", "shop", "", "21", "");
  EXPECT_EQ(count("select count(*) from qmx_ftpcs"), 1);
  EXPECT_EQ(db().scalar("select id from qmx_ftpcs").toLongLong(), id.toLongLong());
  // An empty address is enough to count as not configured, even though user and port are filled.
  EXPECT_FALSE(contracts::readFtpSettings(db()).configured());

  // A plain password of an older database is read as it is; extra rows go at the next save.
  db().exec("update qmx_ftpcs set ftp_ip='10.0.0.9', ftp_pwd='plain'");
  db().exec("insert into qmx_ftpcs (ftp_ip, ftp_pwd) values ('10.0.0.10', 'other')");
  f.FormActivate();
  EXPECT_EQ(f.tip->text(), "10.0.0.9");
  EXPECT_EQ(f.tpwd->text(), "plain");
  f.confirmKey();
  EXPECT_EQ(count("select count(*) from qmx_ftpcs"), 1);
  // Saving without any edit is enough to protect the plain password, and its value stays the same
  // when read back.
  EXPECT_TRUE(secret::isProtected(text("select ftp_pwd from qmx_ftpcs")));
  EXPECT_EQ(contracts::readFtpSettings(db()).password, "plain");
}

TEST_F(FtpContractsTest, SavedFilesArriveUnderTheirStoredNameAndViewingFetchesTheContractsOwnFile) {
  LocalFtpServer ftp;
  ASSERT_GT(ftp.port(), 0);
  ftp.makeFolder("合同");
  useServer(ftp);
  QByteArray bytes;
  // More than 64 KiB, with byte values running from 0 to 250. The period of 251 does not line up
  // with blocks of a power of two, so a lost or repeated block would show, and the zero, CR and LF
  // bytes reveal a transfer that treats the file as text.
  for (int i = 0; i < 70000; ++i) bytes += char(i % 251);
  const QString first = saveWithFile(sourceFile("a/合同.pdf", bytes));
  EXPECT_TRUE(messages->entries().isEmpty()) << messages->last().toStdString();
  const QString name = stored(first);
  // 17 digits and the original extension; the picked file's own name takes no part, so two
  // attachments called 合同.pdf get different names.
  EXPECT_TRUE(QRegularExpression("^\\d{17}\\.pdf$").match(name).hasMatch()) << name.toStdString();
  EXPECT_EQ(ftp.content("合同/" + name), bytes);
  // The path column holds the marker instead of a folder, which tells viewing to ask the server.
  EXPECT_EQ(text("select ht_path from qmx_htgl where ht_sn=?", {first}), posting::kRemoteContractPath);
  const QString localCopy = paths::inProgram("ghsht/") + name;
  EXPECT_EQ(readAll(localCopy), bytes);  // the local copy is made as well

  // Another contract whose attachment has the same file name.
  const QString second = saveWithFile(sourceFile("b/合同.pdf", "the second contract"));
  ASSERT_NE(stored(second), name);

  // Viewing on another workstation: no local copy yet, the file is fetched.
  QFile::remove(localCopy);
  view(first);
  ASSERT_EQ(opened.size(), 1);
  EXPECT_EQ(opened[0], localCopy);
  EXPECT_EQ(openedContent[0], bytes);
  view(second);
  ASSERT_EQ(opened.size(), 2);
  EXPECT_EQ(openedContent[1], "the second contract");
  // Going back to the first contract after the second must again show its own bytes, although both
  // were picked under the same file name.
  view(first);
  EXPECT_EQ(openedContent[2], bytes);
  EXPECT_TRUE(messages->entries().isEmpty());

  // Without a file: the marker, no stored name, nothing sent.
  const QString third = saveWithFile({});
  EXPECT_EQ(text("select ht_path || '|' || ht_fujian from qmx_htgl where ht_sn=?", {third}),
            posting::kRemoteContractPath + "|");
  view(third);
  // Still the three openings from before: without an attachment nothing is fetched or opened.
  EXPECT_EQ(opened.size(), 3);
}

TEST_F(FtpContractsTest, FailingServersSayFtpConnectionFailedAndKeepTheContractAndItsCopy) {
  LocalFtpServer ftp;
  ASSERT_GT(ftp.port(), 0);
  ftp.makeFolder("合同");
  struct Case {
    const char* what;
    QString password;
    QString port;
  };
  // The first case reaches the server and is refused at login; the second has no usable port to
  // connect to. Empty fields fall back to good values in useServer.
  const Case cases[] = {{"wrong password", "wrong", {}}, {"port abc", {}, "abc"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    messages->clear();
    // The settings form takes digits only; a stored port can still be anything.
    useServer(ftp, c.password);
    if (!c.port.isEmpty()) db().exec("update qmx_ftpcs set ftp_port=?", {c.port});
    const QString sn = saveWithFile(sourceFile("报价.xlsx", "sheet"));
    EXPECT_EQ(messages->texts(), QStringList({"FTP连接失败！"}));
    // The upload failure must not cost the user the contract: it is saved and its number handed
    // back.
    ASSERT_FALSE(sn.isEmpty());
    // The marker stays although nothing reached the server, so viewing tries the server first and
    // falls back to the local copy.
    EXPECT_EQ(text("select ht_path from qmx_htgl where ht_sn=?", {sn}), posting::kRemoteContractPath);
    EXPECT_EQ(readAll(paths::inProgram("ghsht/") + stored(sn)), "sheet");
    EXPECT_FALSE(QFile::exists(ftp.file("合同/" + stored(sn))));
    const QByteArray log = readAll(errorlog::path());
    EXPECT_TRUE(log.contains("FTP")) << log.toStdString();
    // In the port case the stored password is the real one, so a log line that spelled out the
    // settings would contain it.
    EXPECT_FALSE(log.contains(ftp.password().toUtf8()));

    // Viewing: the failure is told, then the contract's own local copy opens.
    messages->clear();
    opened.clear();
    openedContent.clear();
    view(sn);
    EXPECT_EQ(messages->texts(), QStringList({"FTP连接失败！"}));
    EXPECT_EQ(openedContent, QList<QByteArray>({"sheet"}));
    // No copy here either: nothing opens, in particular no other file.
    QFile::remove(paths::inProgram("ghsht/") + stored(sn));
    view(sn);
    // The one opening is from the view before; this second one added none.
    EXPECT_EQ(opened.size(), 1);
  }
}

TEST_F(FtpContractsTest, ALocallyStoredContractOpensItsLocalCopyDirectly) {
  const QString sn = saveWithFile(sourceFile("合同.txt", "local"));
  // No FTP settings have been saved in this test, so the path is the local folder. It ends with a
  // slash because the stored name is appended directly.
  EXPECT_EQ(text("select ht_path from qmx_htgl where ht_sn=?", {sn}), paths::inProgram("ghsht") + "/");
  TF_Htgl_Chakan& v = forms::get<TF_Htgl_Chakan>();
  state::HandOver h{{state::detailTable, sn}};
  v.FormActivate();
  EXPECT_TRUE(v.ht_fjname->text().contains("合同.txt"));
  v.ht_fjnameClick();
  EXPECT_EQ(openedContent, QList<QByteArray>({"local"}));
  // A server configured later changes nothing for a file that never went there.
  enterSettings("127.0.0.1", "shop", "x", "1", "合同");
  v.ht_fjnameClick();
  EXPECT_EQ(openedContent, QList<QByteArray>({"local", "local"}));
  EXPECT_TRUE(messages->entries().isEmpty());
  // A deleted copy opens nothing and says nothing.
  QFile::remove(paths::inProgram("ghsht/") + stored(sn));
  v.ht_fjnameClick();
  EXPECT_EQ(opened.size(), 2);
  EXPECT_TRUE(messages->entries().isEmpty());
}

TEST_F(FtpContractsTest, WithTlsRequiredAServerWithoutItGetsNoPasswordAndTheOperatorIsTold) {
  LocalFtpServer plain;
  ASSERT_GT(plain.port(), 0);
  plain.makeFolder("合同");
  useServer(plain, {}, {}, true);
  EXPECT_EQ(text("select ftp_needtls from qmx_ftpcs"), "1");
  TF_Htgl_Ftp& f = forms::get<TF_Htgl_Ftp>();
  f.FormActivate();
  EXPECT_TRUE(f.chkTls->isChecked());

  const QString sn = saveWithFile(sourceFile("a/合同.pdf", "contract"));
  // The usual failure text gains a second paragraph giving the reason, unlike the bare message for
  // a wrong password.
  EXPECT_EQ(messages->texts(), QStringList{"FTP连接失败！\r\n\r\n服务器不支持加密连接，密码未发送。"});
  // The refusal must come before the login starts: the server has received neither a user name nor
  // a password.
  EXPECT_TRUE(plain.commands().filter(QRegularExpression("^(USER|PASS) ")).isEmpty());
  EXPECT_FALSE(stored(sn).isEmpty());  // the contract and its local copy stay
  EXPECT_EQ(readAll(paths::inProgram("ghsht/") + stored(sn)), "contract");
}
