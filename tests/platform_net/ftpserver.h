#pragma once
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>

#include "platform/net/ftp.h"
#include "tests/support/fixture.h"

// pyftpdlib on 127.0.0.1 with one user over a fresh folder; stopped when
// the object goes. bytesPerSecond > 0 slows its transfers down.
class LocalFtpServer {
 public:
  explicit LocalFtpServer(const QString& user = "shop", const QString& password = "pa55-合同", int bytesPerSecond = 0)
      : user_(user), password_(password) {
    QStringList args{root_.path(), user, password};
    if (bytesPerSecond > 0) args << QString::number(bytesPerSecond);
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
    return {"127.0.0.1", QString::number(port_), user_, password_, folder, 5, 10, 60};
  }
  const QString& user() const { return user_; }
  const QString& password() const { return password_; }

 private:
  QTemporaryDir root_;
  QString user_;
  QString password_;
  QProcess process_;
  int port_ = 0;
  bool frozen_ = false;
};
