#pragma once
#include <QProcess>
#include <QTemporaryDir>

namespace testsupport {

// A self-signed certificate for 127.0.0.1 made by openssl, with its key;
// gone with the object. ok() is false when openssl failed.
class SelfSignedCertificate {
 public:
  SelfSignedCertificate() : cert_(dir_.filePath("cert.pem")), key_(dir_.filePath("key.pem")) {
    QProcess openssl;
    openssl.start("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj", "/CN=127.0.0.1",
                              "-addext", "subjectAltName=IP:127.0.0.1", "-keyout", key_, "-out", cert_});
    ok_ = openssl.waitForFinished(60000) && openssl.exitStatus() == QProcess::NormalExit && openssl.exitCode() == 0;
  }
  bool ok() const { return ok_; }
  const QString& cert() const { return cert_; }
  const QString& key() const { return key_; }

 private:
  QTemporaryDir dir_;
  QString cert_;
  QString key_;
  bool ok_ = false;
};

}  // namespace testsupport
