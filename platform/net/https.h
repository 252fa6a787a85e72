#pragma once
#include <QByteArray>
#include <QString>

// A small HTTPS client over libcurl, without windows: one POST, the reply
// read whole up to a size cap. Only https is spoken; the server's
// certificate must be trusted by the system or by the given CA file.
namespace net {

struct HttpsPost {
  QString url;  // https://host[:port]/path
  QByteArray body;
  QByteArray contentType;  // the whole header value, e.g. "text/xml; charset=UTF-8"
  QString caFile;          // certificates to trust beyond the system's (a shop's own gateway)
  long connectTimeoutMs = 90000;
  long readTimeoutMs = 90000;
  qsizetype maxReplyBytes = 1 << 20;
};

struct HttpsReply {
  bool ok = false;  // a reply came (any HTTP status)
  long status = 0;  // HTTP status
  QByteArray body;
  QString error;  // the transport's text when !ok
};

// Never throws for a network failure: the failure is in the reply.
HttpsReply postHttps(const HttpsPost& request);

}  // namespace net
