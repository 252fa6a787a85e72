#pragma once
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include "tests/support/fixture.h"

namespace testsupport {

// aiosmtpd on 127.0.0.1 with AUTH PLAIN/LOGIN for one user, optionally
// offering STARTTLS (with a certificate and its key); stopped when the
// object goes.
class SmtpSink {
 public:
  SmtpSink(const QString& user, const QString& password, const QString& cert = {}, const QString& key = {}) {
    out_ = dir_.filePath("message.json");
    // Run by its own first line: Debian's interpreter, which has aiosmtpd.
    QStringList args = {out_, user, password};
    if (!cert.isEmpty()) args << cert << key;
    process_.start(sourceDir() + "/tests/support/smtp_sink.py", args);
    if (process_.waitForReadyRead(20000)) port_ = process_.readLine().trimmed().toInt();
  }
  ~SmtpSink() {
    process_.closeWriteChannel();
    if (!process_.waitForFinished(10000)) process_.kill();
    process_.waitForFinished(5000);
  }
  int port() const { return port_; }
  // The last accepted message, decoded by the server side.
  QJsonObject received() const {
    QFile f(out_);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QJsonDocument::fromJson(f.readAll()).object();
  }
  // Where the last message's attachments were saved, by their names.
  QString attachment(const QString& name) const { return QDir(out_ + ".files").filePath(name); }
  // How many messages were accepted.
  int messageCount() const { return lines(".count").size(); }
  // One "tls" or "plain" per login the server was sent.
  QStringList logins() const { return lines(".auth"); }

 private:
  QStringList lines(const char* suffix) const {
    QFile f(out_ + QLatin1String(suffix));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
  }
  QTemporaryDir dir_;
  QString out_;
  QProcess process_;
  int port_ = 0;
};

}  // namespace testsupport
