/*
 * Builds a mail message in memory and has curl deliver it over SMTP. composeMessage joins headers,
 * text and attachments, with encodeText turning the texts into the mail's character set. sendMail
 * puts the result into an Upload, which curl drains through readUpload during the transfer. The
 * curl result then decides the outcome: connection trouble throws SmtpError, while the remaining
 * failures come back as Refused.
 */
#include "platform/net/smtp.h"
#include "platform/base/wallclock.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QUuid>
#include <cerrno>
#include <cstring>
#include <curl/curl.h>
#include <iconv.h>
#include <memory>

namespace net {

namespace {

struct Upload {
  QByteArray data;
  // Bytes already handed to curl; stays between 0 and data.size().
  qsizetype offset = 0;
};

// Hands over the next piece, as much as curl's buffer holds. Once all is sent it returns 0, which
// curl takes as the end of the message: 100000 bytes with a 65536-byte buffer go as 65536, 34464
// and 0.
size_t readUpload(char* buffer, size_t size, size_t count, void* user) {
  auto* up = static_cast<Upload*>(user);
  const qsizetype room = qsizetype(size * count);
  const qsizetype n = std::min(room, up->data.size() - up->offset);
  std::memcpy(buffer, up->data.constData() + up->offset, size_t(n));
  up->offset += n;
  return size_t(n);
}

// RFC 2047 encoded word, in pieces short enough for one header line each.
QByteArray encodedWord(const QString& text, const QByteArray& charset) {
  // One control or non-ASCII character sends the whole text through base64, so a line break in a
  // subject cannot start a new header line.
  bool ascii = true;
  for (QChar c : text)
    if (c.unicode() > 126 || c.unicode() < 32) ascii = false;
  if (ascii) return text.toLatin1();
  QByteArray out;
  QString rest = text;
  while (!rest.isEmpty()) {
    // In a two-byte set 20 characters make 40 bytes, or 56 base64 characters, which with the
    // gb2312 wrapping stays below the 75 allowed for an encoded word. A text of 45 characters goes
    // out as 20, 20 and 5.
    const QString part = rest.left(20);
    rest.remove(0, part.size());
    // A line break followed by a space continues the header, and readers drop that gap between
    // neighbouring encoded words.
    if (!out.isEmpty()) out += "\r\n ";
    out += "=?" + charset + "?B?" + encodeText(part, charset).toBase64() + "?=";
  }
  return out;
}

QByteArray base64Lines(const QByteArray& data) {
  const QByteArray b = data.toBase64();
  QByteArray out;
  // MIME allows base64 lines of at most 76 characters. 100 bytes become 136 characters, hence
  // lines of 76 and 60; empty data gives no line.
  for (qsizetype i = 0; i < b.size(); i += 76) out += b.mid(i, 76) + "\r\n";
  return out;
}

QByteArray address(const QString& a) { return "<" + a.trimmed().toUtf8() + ">"; }

struct CurlDeleter {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct ListDeleter {
  void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

// sendMail throws for the codes listed here. Those that fall to the default count as a refusal,
// except CURLE_USE_SSL_FAILED, which it handles beforehand.
bool unreachable(CURLcode code) {
  switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
      return true;
    default:
      return false;
  }
}

}  // namespace

QByteArray encodeText(const QString& text, const QByteArray& charset) {
  const QByteArray utf8 = text.toUtf8();
  iconv_t cd = iconv_open(charset.constData(), "UTF-8");
  if (cd == iconv_t(-1)) throw SmtpError("unknown character set " + QString::fromLatin1(charset));
  // Room for sets wider than UTF-8: an ASCII letter, one byte here, takes four in UTF-32, and the
  // extra 16 leave space for a byte-order mark.
  QByteArray out(utf8.size() * 4 + 16, '\0');
  char* in = const_cast<char*>(utf8.constData());
  size_t inLeft = size_t(utf8.size());
  char* dst = out.data();
  size_t outLeft = size_t(out.size());
  while (inLeft > 0) {
    // iconv moves both pointers and both counts itself, so after a replaced character the next
    // round goes on where this one stopped.
    if (iconv(cd, &in, &inLeft, &dst, &outLeft) != size_t(-1)) break;
    if (errno != EILSEQ) break;
    // A character outside the set becomes "?" rather than ending the text.
    int skip = 1;
    const auto lead = static_cast<unsigned char>(*in);
    // The lead byte tells how long the UTF-8 character is: 0xE4 begins one of three bytes.
    // Skipping all of them yields a single "?" and puts the next round on a lead byte again.
    if (lead >= 0xF0) skip = 4;
    else if (lead >= 0xE0) skip = 3;
    else if (lead >= 0xC0) skip = 2;
    in += skip;
    // inLeft is unsigned; without the minimum it could wrap round to a huge count.
    inLeft -= std::min(inLeft, size_t(skip));
    if (outLeft > 0) {
      *dst++ = '?';
      --outLeft;
    }
  }
  iconv_close(cd);
  // outLeft is the unused tail: five ASCII letters in a single-byte set fill 5 of 36 bytes, and 31
  // are cut off.
  out.truncate(out.size() - qsizetype(outLeft));
  return out;
}

MailAttachment MailAttachment::fromFile(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) throw SmtpError("cannot read the attachment " + QFileInfo(path).fileName());
  // Only the bare file name goes into the mail, without the sender's folders.
  return {QFileInfo(path).fileName(), f.readAll()};
}

QByteArray composeMessage(const MailMessage& m) {
  const QByteArray cs = m.charset;
  QByteArray h;
  h += "From: " + address(m.from) + "\r\n";
  h += "To: " + address(m.to) + "\r\n";
  h += "Subject: " + encodedWord(m.subject, cs) + "\r\n";
  // The C locale gives the English day and month names that mail dates require, whatever the
  // system's language.
  h += "Date: " + QLocale::c().toString(wallclock::now(), "ddd, dd MMM yyyy hh:mm:ss ").toLatin1() +
       wallclock::now().toString("t").toLatin1().replace(":", "") + "\r\n";
  h += "Message-ID: <" + QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1() + "@garmledge>\r\n";
  if (m.highPriority) h += "X-Priority: 1\r\nImportance: high\r\n";
  h += "MIME-Version: 1.0\r\n";
  // Carries its own headers and the blank line after them, so it can either finish the headers of
  // a simple mail or serve as the first part of a multipart one.
  const QByteArray textPart = "Content-Type: text/plain; charset=" + cs +
                              "\r\nContent-Transfer-Encoding: base64\r\n\r\n" + base64Lines(encodeText(m.body, cs));
  if (m.attachments.isEmpty()) return h + textPart;

  // The underscore is not a base64 character, so the boundary cannot turn up inside an encoded
  // part.
  const QByteArray boundary = "=_garm_" + QUuid::createUuid().toString(QUuid::Id128).toLatin1();
  QByteArray out = h + "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n";
  out += "--" + boundary + "\r\n" + textPart;
  for (const MailAttachment& a : m.attachments) {
    const QByteArray name = encodedWord(a.fileName, cs);
    out += "--" + boundary + "\r\n";
    out += "Content-Type: application/octet-stream; name=\"" + name + "\"\r\n";
    out += "Content-Transfer-Encoding: base64\r\n";
    out += "Content-Disposition: attachment; filename=\"" + name + "\"\r\n\r\n";
    out += base64Lines(a.content);
  }
  // The two trailing dashes mark the end of the last part.
  out += "--" + boundary + "--\r\n";
  return out;
}

SendResult sendMail(const SmtpServer& server, const MailMessage& message) {
  // Runs once, on the first call; a failure is remembered, so later calls throw as well.
  static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  if (!initialised) throw SmtpError("the mail library could not be initialised");
  std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
  if (!curl) throw SmtpError("the mail library could not be initialised");

  // Composing comes before any connection, so an unknown character set throws without the server
  // being contacted. curl gets only the address of upload, which must therefore live until the
  // transfer is over.
  Upload upload{composeMessage(message)};
  const QByteArray url = "smtp://" + server.host.trimmed().toUtf8() + ":" + QByteArray::number(server.port);
  const QByteArray user = server.user.toUtf8();
  const QByteArray password = server.password.toUtf8();
  const QByteArray from = address(message.from);
  const QByteArray to = address(message.to);
  // curl does not copy the list, so it has to outlast the transfer.
  std::unique_ptr<curl_slist, ListDeleter> rcpt(curl_slist_append(nullptr, to.constData()));

  CURL* c = curl.get();
  curl_easy_setopt(c, CURLOPT_URL, url.constData());
  // STARTTLS whenever offered; a plain server gets the login only when
  // the account allows it.
  curl_easy_setopt(c, CURLOPT_USE_SSL, long(server.requireTls ? CURLUSESSL_ALL : CURLUSESSL_TRY));
  const QByteArray caFile = QFile::encodeName(server.caFile);
  if (!caFile.isEmpty()) curl_easy_setopt(c, CURLOPT_CAINFO, caFile.constData());
  curl_easy_setopt(c, CURLOPT_USERNAME, user.constData());
  curl_easy_setopt(c, CURLOPT_PASSWORD, password.constData());
  curl_easy_setopt(c, CURLOPT_MAIL_FROM, from.constData());
  curl_easy_setopt(c, CURLOPT_MAIL_RCPT, rcpt.get());
  curl_easy_setopt(c, CURLOPT_READFUNCTION, readUpload);
  curl_easy_setopt(c, CURLOPT_READDATA, &upload);
  curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, long(server.timeoutSeconds));
  // The whole call gets twice the time for connecting: 60 seconds by default for the connection,
  // 120 in all.
  curl_easy_setopt(c, CURLOPT_TIMEOUT, long(server.timeoutSeconds * 2));
  // The code never goes into a log of ours.
  curl_easy_setopt(c, CURLOPT_VERBOSE, 0L);

  const CURLcode code = curl_easy_perform(c);
  if (code == CURLE_OK) return SendResult::Sent;
  // Tested before the general cases so that the operator reads why the password was held back.
  if (code == CURLE_USE_SSL_FAILED) throw SmtpError(kNoTlsText);
  if (unreachable(code))
    throw SmtpError(QStringLiteral("无法连接邮件服务器 %1:%2（%3）")
                        .arg(server.host.trimmed())
                        .arg(server.port)
                        .arg(QString::fromUtf8(curl_easy_strerror(code))));
  return SendResult::Refused;
}

}  // namespace net
