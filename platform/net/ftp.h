#pragma once
#include <QString>
#include <stdexcept>

#include "platform/net/tls.h"

// A small FTP client over libcurl, without windows: one connection per
// call, passive mode, binary transfers, and bounded waits so that a dead or
// silent server cannot hold a window for long. Whenever the server offers
// explicit TLS (AUTH TLS) the login and the files go encrypted; with
// requireTls a server without it never gets the password.
//
//   net::FtpServer s{"192.168.1.5", "21", "shop", password, "contracts"};
//   net::ftpUpload(s, localFile, "20240101120000123.pdf");   // throws FtpError
namespace net {

struct FtpServer {
  QString host;
  QString port;    // as stored: text; empty means 21
  QString user;
  QString password;
  QString folder;  // folder below the login folder; empty: the login folder
  int connectTimeoutSeconds = 10;
  int idleTimeoutSeconds = 20;      // no answer or no byte moved for this long
  int transferTimeoutSeconds = 600;  // whole call
  bool requireTls = false;  // refuse to log in over a connection without TLS
  QString caFile;           // certificates to trust beyond the system's, for a server of the shop's own
};


// Anything that kept the transfer from finishing: a port that is not a
// number, an unreachable server, a refused login, a missing folder or file,
// a time-out, a local file that cannot be read or written. The text never
// holds the password.
class FtpError : public std::runtime_error {
 public:
  explicit FtpError(const QString& text, bool tlsRefused = false)
      : std::runtime_error(text.toStdString()), tlsRefused_(tlsRefused) {}
  QString text() const { return QString::fromStdString(what()); }
  // The server offers no TLS and requireTls kept the login back.
  bool tlsRefused() const { return tlsRefused_; }

 private:
  bool tlsRefused_ = false;
};

// The port of the stored text; throws FtpError unless it is 1 to 65535.
int ftpPort(const QString& text);

// Stores the local file as remoteName in the server's folder, replacing a
// file of that name (never appending).
void ftpUpload(const FtpServer& server, const QString& localFile, const QString& remoteName);
// Fetches remoteName from the server's folder into localFile. The local
// file is replaced only by a whole download; a failed one leaves it as it was.
void ftpDownload(const FtpServer& server, const QString& remoteName, const QString& localFile);
// Deletes remoteName in the server's folder.
void ftpDelete(const FtpServer& server, const QString& remoteName);

}  // namespace net
