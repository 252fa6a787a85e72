#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <thread>

#include "platform/net/ftp.h"
#include "tests/platform_net/ftpserver.h"
#include "tests/support/certificate.h"

namespace {

QByteArray sampleBytes() {
  QByteArray b;
  for (int i = 0; i < 300000; ++i) b += char((i * 7 + i / 256) & 0xFF);  // every byte value, CR and LF included
  return b;
}

void writeFile(const QString& path, const QByteArray& content) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(content);
}

QByteArray readFile(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

TEST(FtpClient, UploadDownloadAndDeleteKeepBytesAndReplaceWholeFiles) {
  LocalFtpServer ftp;
  ASSERT_GT(ftp.port(), 0);
  ftp.makeFolder("合同文件");
  QTemporaryDir local;
  const QByteArray bytes = sampleBytes();
  writeFile(local.filePath("source.bin"), bytes);

  const net::FtpServer s = ftp.server("合同文件");
  net::ftpUpload(s, local.filePath("source.bin"), "20240102030405006.bin");
  EXPECT_EQ(ftp.content("合同文件/20240102030405006.bin"), bytes);

  // A second upload under the same name replaces the file, it does not append.
  writeFile(local.filePath("short.bin"), "short");
  net::ftpUpload(s, local.filePath("short.bin"), "20240102030405006.bin");
  EXPECT_EQ(ftp.content("合同文件/20240102030405006.bin"), "short");

  net::ftpUpload(s, local.filePath("source.bin"), "名单 #1.bin");
  writeFile(local.filePath("copy.bin"), "older copy");
  net::ftpDownload(s, "名单 #1.bin", local.filePath("copy.bin"));
  EXPECT_EQ(readFile(local.filePath("copy.bin")), bytes);

  // A failed download leaves the older local file whole and adds nothing.
  writeFile(local.filePath("copy.bin"), "older copy");
  EXPECT_THROW(net::ftpDownload(s, "missing.bin", local.filePath("copy.bin")), net::FtpError);
  EXPECT_EQ(readFile(local.filePath("copy.bin")), "older copy");
  EXPECT_THROW(net::ftpDownload(s, "missing.bin", local.filePath("new.bin")), net::FtpError);
  EXPECT_FALSE(QFile::exists(local.filePath("new.bin")));
  EXPECT_EQ(QDir(local.path()).entryList(QDir::Files).size(), 3);

  net::ftpDelete(s, "名单 #1.bin");
  EXPECT_FALSE(QFile::exists(ftp.file("合同文件/名单 #1.bin")));
  EXPECT_THROW(net::ftpDelete(s, "名单 #1.bin"), net::FtpError);
}

TEST(FtpClient, RefusedLoginsBadSettingsAndDeadServersFailWithoutHanging) {
  LocalFtpServer ftp;
  ASSERT_GT(ftp.port(), 0);
  QTemporaryDir local;
  writeFile(local.filePath("a.txt"), "a");

  // A listener that accepts and never answers: the greeting never comes.
  QTcpServer silent;
  ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
  // A port nothing listens on.
  QTcpServer closed;
  ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
  const QString closedPort = QString::number(closed.serverPort());
  closed.close();

  struct Case {
    const char* what;
    net::FtpServer server;
  };
  net::FtpServer base = ftp.server();
  base.idleTimeoutSeconds = 2;
  base.connectTimeoutSeconds = 2;
  auto with = [&](auto change) {
    net::FtpServer s = base;
    change(s);
    return s;
  };
  const Case cases[] = {
      {"wrong password", with([](net::FtpServer& s) { s.password = "wrong"; })},
      {"unknown user", with([](net::FtpServer& s) { s.user = "nobody"; })},
      {"port abc", with([](net::FtpServer& s) { s.port = "abc"; })},
      {"port out of range", with([](net::FtpServer& s) { s.port = "70000"; })},
      {"missing folder", with([](net::FtpServer& s) { s.folder = "not-there"; })},
      {"address with a path", with([](net::FtpServer& s) { s.host = "127.0.0.1/x"; })},
      {"nothing listening", with([&](net::FtpServer& s) { s.port = closedPort; })},
      {"server that never answers", with([&](net::FtpServer& s) { s.port = QString::number(silent.serverPort()); })},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QElapsedTimer t;
    t.start();
    try {
      net::ftpUpload(c.server, local.filePath("a.txt"), "a.txt");
      ADD_FAILURE() << "no error";
    } catch (const net::FtpError& e) {
      EXPECT_FALSE(e.text().contains(ftp.password())) << e.text().toStdString();
    }
    EXPECT_LT(t.elapsed(), 8000);
  }
  EXPECT_FALSE(QFile::exists(ftp.file("a.txt")));
  EXPECT_THROW(net::ftpUpload(base, local.filePath("a.txt"), "../escape.txt"), net::FtpError);
  EXPECT_THROW(net::ftpUpload(base, local.filePath("no-such-file"), "b.txt"), net::FtpError);
}

TEST(FtpClient, AServerThatStopsMidTransferFailsSoonAndLeavesTheLocalFileAsItWas) {
  QTemporaryDir local;
  const QByteArray big(4 * 1024 * 1024, 'x');
  writeFile(local.filePath("大 合同.bin"), big);
  writeFile(local.filePath("copy.bin"), "older copy");
  struct Case {
    const char* what;
    bool upload;
    bool hang;  // the server hangs rather than going away
  };
  const Case cases[] = {{"upload, server hangs", true, true},
                        {"upload, server goes away", true, false},
                        {"download, server hangs", false, true},
                        {"download, server goes away", false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // 512 KB a second: the transfer would need eight seconds.
    LocalFtpServer ftp("shop", "pw", 512 * 1024);
    ASSERT_GT(ftp.port(), 0);
    if (!c.upload) writeFile(ftp.file("大 合同.bin"), big);
    net::FtpServer s = ftp.server();
    s.idleTimeoutSeconds = 2;
    std::thread stopper([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(1500));
      if (c.hang)
        ftp.freeze();
      else
        ftp.crash();
    });
    QElapsedTimer t;
    t.start();
    EXPECT_THROW(c.upload ? net::ftpUpload(s, local.filePath("大 合同.bin"), "大 合同.bin")
                          : net::ftpDownload(s, "大 合同.bin", local.filePath("copy.bin")),
                 net::FtpError);
    stopper.join();
    // The transfer library judges the speed over the last few seconds, so
    // a hang is noticed a little after the idle time, never much later.
    EXPECT_LT(t.elapsed(), 15000);
    EXPECT_EQ(readFile(local.filePath("copy.bin")), "older copy");
    EXPECT_EQ(QDir(local.path()).entryList(QDir::Files).size(), 2);
  }
}

TEST(FtpClient, LogsInOverTlsWhenOfferedAndKeepsThePasswordBackWithoutTlsWhenAskedTo) {
  testsupport::SelfSignedCertificate cert;
  ASSERT_TRUE(cert.ok());
  QTemporaryDir local;
  writeFile(local.filePath("a.bin"), sampleBytes());
  const auto logins = [](const LocalFtpServer& ftp) {
    return ftp.commands().filter(QRegularExpression("^(USER|PASS) "));
  };

  // A server with TLS: the login goes encrypted, whether asked or not. (The
  // test server's data channel over TLS does not work with this transfer
  // library, so the command-only delete shows it.)
  for (bool require : {false, true}) {
    SCOPED_TRACE(require);
    LocalFtpServer ftp("shop", "pw", 0, cert.cert(), cert.key());
    ASSERT_GT(ftp.port(), 0);
    writeFile(ftp.file("a.bin"), "old");
    net::FtpServer s = ftp.server();
    s.caFile = cert.cert();
    s.requireTls = require;
    net::ftpDelete(s, "a.bin");
    EXPECT_FALSE(QFile::exists(ftp.file("a.bin")));
    EXPECT_EQ(logins(ftp), QStringList({"USER tls", "PASS tls"}));

    // A certificate nobody vouches for ends the call before the login; it
    // is no reason to fall back to clear text.
    s.caFile.clear();
    EXPECT_THROW(net::ftpUpload(s, local.filePath("a.bin"), "b.bin"), net::FtpError);
    EXPECT_EQ(logins(ftp).size(), 2);
  }

  // A server without TLS: the password goes only when clear text is allowed.
  LocalFtpServer plain("shop", "pw");
  ASSERT_GT(plain.port(), 0);
  net::FtpServer s = plain.server();
  s.requireTls = true;
  try {
    net::ftpUpload(s, local.filePath("a.bin"), "a.bin");
    ADD_FAILURE() << "uploaded without TLS";
  } catch (const net::FtpError& e) {
    EXPECT_TRUE(e.tlsRefused());
    EXPECT_TRUE(e.text().endsWith(net::kNoTlsText)) << e.text().toStdString();
  }
  EXPECT_TRUE(logins(plain).isEmpty());
  EXPECT_FALSE(QFile::exists(plain.file("a.bin")));

  s.requireTls = false;
  net::ftpUpload(s, local.filePath("a.bin"), "a.bin");
  EXPECT_EQ(plain.content("a.bin"), sampleBytes());
  EXPECT_EQ(logins(plain), QStringList({"USER plain", "PASS plain"}));
}

TEST(FtpClient, PortTextRules) {
  EXPECT_EQ(net::ftpPort(""), 21);
  EXPECT_EQ(net::ftpPort(" 2121 "), 2121);
  for (const char* bad : {"abc", "0", "-21", "+21", "21a", "65536"}) EXPECT_THROW(net::ftpPort(bad), net::FtpError) << bad;
}
