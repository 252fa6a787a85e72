/*
 * Reads the gateway account from the settings row and posts one message as a URL-encoded form over
 * plain HTTP. smsAccount leaves the host empty when there is no usable row or the host is
 * malformed, and sendSms turns such an account away with NotSent before the network is touched.
 * sendSms repeats the host check because SmsAccount is a plain struct that a caller may fill
 * without smsAccount.
 */
#include "members/rules/sms.h"

#include <QRegularExpression>
#include <curl/curl.h>

#include "core/services/secret.h"
#include "platform/base/errorlog.h"

namespace members {

// A failed query counts as "no account" instead of an error. User and password are set before the
// host check, so a bad host still returns them, with host empty. "gw:9000" splits into host "gw"
// and port 9000; without a colon the port stays 8500.
SmsAccount smsAccount(db::Database& db) {
  SmsAccount a;
  const auto rs = db.tryQuery(QStringLiteral("select * from qmx_smscs order by id limit 1"));
  if (!rs || rs->empty()) return a;
  a.user = rs->text(0, "sms_user").trimmed();
  a.password = secret::reveal(rs->text(0, "sms_pwd"));
  const QString host = rs->text(0, "sms_host").trimmed();
  if (!validSmsHost(host)) return a;
  const int colon = host.indexOf(':');
  a.host = host.left(colon < 0 ? host.size() : colon);
  if (colon >= 0) a.port = host.mid(colon + 1).toInt();
  return a;
}

// Both parts of the pattern are optional, so an empty host is valid here and settings can be saved
// without one; sendSms tests for emptiness on its own.
bool validSmsHost(const QString& host) {
  static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9.-]*(:[0-9]{1,5})?$"));
  return re.match(host).hasMatch();
}

QByteArray formEncode(const QString& text) {
  QByteArray out;
  static const char hex[] = "0123456789ABCDEF";
  for (const char ch : text.toUtf8()) {
    // Plain char may be signed; without the cast a byte above 127 could give a negative index into
    // hex.
    const auto b = static_cast<unsigned char>(ch);
    if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '*' || b == '-' ||
        b == '.' || b == '_') {
      out += char(b);
    } else if (b == ' ') {
      out += '+';
    } else {
      out += '%';
      // High half first: the byte E4 becomes "%E4", so "中", three bytes in UTF-8, becomes
      // "%E4%B8%AD".
      out += hex[b >> 4];
      out += hex[b & 15];
    }
  }
  return out;
}

// The four values are encoded one by one, so an "&" or "=" inside a password or text cannot split
// the form.
QByteArray smsRequestBody(const SmsAccount& account, const QString& mobile, const QString& text) {
  return "username=" + formEncode(account.user) + "&passwd=" + formEncode(account.password) +
         "&phone=" + formEncode(mobile) + "&msg=" + formEncode(text) + "&needstatus=true&port=&sendtime=";
}

namespace {
// libcurl treats a return value other than the full byte count as a write error and aborts the
// transfer.
size_t dropAnswer(char*, size_t size, size_t count, void*) { return size * count; }
}  // namespace

SmsOutcome sendSms(const SmsAccount& account, const QString& mobile, const QString& text) {
  // An account is its name and its password: neither goes out alone.
  if (account.host.isEmpty() || !validSmsHost(account.host) || account.user.isEmpty() ||
      account.password.isEmpty() || mobile.trimmed().isEmpty())
    return SmsOutcome::NotSent;
  CURL* c = curl_easy_init();
  if (!c) return SmsOutcome::Failed;
  const QByteArray url = "http://" + account.host.toUtf8() + ":" + QByteArray::number(account.port) + "/shortMessage?";
  const QByteArray body = smsRequestBody(account, mobile.trimmed(), text);
  curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/x-www-form-urlencoded");
  curl_easy_setopt(c, CURLOPT_URL, url.constData());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http");
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers);
  // libcurl keeps only the pointer to the body, so body must outlive curl_easy_perform.
  curl_easy_setopt(c, CURLOPT_POSTFIELDS, body.constData());
  curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE, long(body.size()));
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, dropAnswer);
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  // A dead gateway must not hold up the counter for long.
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, 2000L);
  // This limit covers the whole transfer, the connect time included.
  curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, 4000L);
  const CURLcode rc = curl_easy_perform(c);
  curl_slist_free_all(headers);
  curl_easy_cleanup(c);
  // CURLE_OK means the transfer completed; the HTTP status is not consulted.
  if (rc == CURLE_OK) return SmsOutcome::Sent;
  errorlog::append(QStringLiteral("短信发送失败"),
                   QStringLiteral("SMS gateway %1: %2").arg(account.host, QString::fromUtf8(curl_easy_strerror(rc))));
  return SmsOutcome::Failed;
}

}  // namespace members
