#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <stdexcept>

#include "platform/net/tls.h"

// A small SMTP client over libcurl, without windows: log in with the
// mailbox's user name and code (AUTH PLAIN or LOGIN, whichever the server
// offers), switch to TLS whenever the server offers STARTTLS, and send one
// message whose texts are encoded in the chosen character set. With
// requireTls a server without STARTTLS never gets the code.
//
//   net::SmtpServer s{"smtp.example.com", 25, "me@example.com", code};
//   net::MailMessage m{"me@example.com", "you@example.com", "Subject", "Body"};
//   m.attachments << net::MailAttachment::fromFile("report.xls");
//   if (net::sendMail(s, m) == net::SendResult::Sent) ...
namespace net {

struct SmtpServer {
  QString host;
  int port = 25;
  QString user;
  QString password;
  int timeoutSeconds = 60;
  QString caFile;  // certificates to trust beyond the system's, for a server of the shop's own
  bool requireTls = true;  // refuse to log in over a connection without TLS
};


struct MailAttachment {
  QString fileName;  // the name the receiver sees
  QByteArray content;
  static MailAttachment fromFile(const QString& path);  // throws SmtpError when unreadable
};

struct MailMessage {
  QString from;
  QString to;
  QString subject;
  QString body;
  QByteArray charset = "gb2312";
  bool highPriority = true;
  QList<MailAttachment> attachments;
};

enum class SendResult { Sent, Refused };

// The server could not be reached (name, connection, TLS handshake), or it
// offers no TLS while requireTls is set (the text is then kNoTlsText).
class SmtpError : public std::runtime_error {
 public:
  explicit SmtpError(const QString& text) : std::runtime_error(text.toStdString()) {}
  QString text() const { return QString::fromStdString(what()); }
};

// Refused: the server turned down the login, the sender, the recipient or
// the message. Unreachable servers throw SmtpError.
SendResult sendMail(const SmtpServer& server, const MailMessage& message);

// The message as it goes on the wire (RFC 5322 with MIME parts).
QByteArray composeMessage(const MailMessage& message);

// Text in the character set; throws SmtpError when the set is unknown.
QByteArray encodeText(const QString& text, const QByteArray& charset);

}  // namespace net
