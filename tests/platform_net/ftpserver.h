#pragma once
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>

#include "platform/net/ftp.h"
#include "tests/support/fixture.h"

// pyftpdlib on 127.0.0.1 with one user over a fresh folder; stopped when
// the object goes. bytesPerSecond > 0 slows its transfers down; with a
// certificate and its key it offers AUTH TLS. commands() lists what it
// received, each with "plain" or "tls".
class LocalFtpServer {
 public:
  explicit LocalFtpServer(const QString& user = "shop", const QString& password = "pa55-合同", int bytesPerSecond = 0,
                          const QString& cert = {}, const QString& key = {})
      : user_(user), password_(password) {
    QStringList args{root_.path(), user, password};
    if (bytesPerSecond > 0) args << QString::number(bytesPerSecond);
    if (!cert.isEmpty()) args << "--tls" << cert << key;
    args << "--log" << log_.filePath("commands.log");
    process_.start(testsupport::sourceDir() + "/tests/platform_net/ftp_server.py", args);
    if (process_.waitForReadyRead(20000)) port_ = process_.readLine().trimmed().toInt();
  }
  ~LocalFtpServer() {
    if (frozen_) ::kill(pid_t(process_.processId()), SIGCONT);
    process_.closeWriteChannel();
    if (!process_.waitForFinished(10000)) process_.kill();
    process_.waitForFinished(5000);
  }
  int port() const { return port_; }
  QString root() const { return root_.path(); }
  QString file(const QString& relative) const { return root_.path() + "/" + relative; }
  QByteArray content(const QString& relative) const {
    QFile f(file(relative));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  // A server that hangs: it keeps its connections open and says nothing more.
  void freeze() {
    frozen_ = ::kill(pid_t(process_.processId()), SIGSTOP) == 0;
  }
  // A server that goes away: its connections are cut.
  void crash() { process_.kill(); }
  void makeFolder(const QString& relative) const { QDir(root_.path()).mkpath(relative); }
  net::FtpServer server(const QString& folder = {}) const {
    net::FtpServer s;
    s.host = "127.0.0.1";
    s.port = QString::number(port_);
    s.user = user_;
    s.password = password_;
    s.folder = folder;
    s.connectTimeoutSeconds = 5;
    s.idleTimeoutSeconds = 10;
    s.transferTimeoutSeconds = 60;
    return s;
  }
  // "USER tls", "PASS plain", ... in the order received.
  QStringList commands() const {
    QFile f(log_.filePath("commands.log"));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
  }
  const QString& user() const { return user_; }
  const QString& password() const { return password_; }

 private:
  QTemporaryDir root_;
  QTemporaryDir log_;
  QString user_;
  QString password_;
  QProcess process_;
  int port_ = 0;
  bool frozen_ = false;
};
