/*
 * Sends one POST through a curl easy handle and gathers the reply in memory. postHttps turns away
 * other schemes, sets up the handle and runs the transfer; meanwhile curl calls collect with
 * pieces of the body. The Sink on postHttps's stack carries data, cap and overflow mark between
 * the two. A failed step leaves ok false and puts its text in error.
 */
#include "platform/net/https.h"

#include <curl/curl.h>

#include <memory>

namespace net {

namespace {

struct Sink {
  QByteArray data;
  qsizetype cap = 0;
  bool overflow = false;
};

// The cap is tested before appending, so data never outgrows it: with a cap of 10 and 8 bytes
// held, a piece of 3 is refused whole, while one of 2 still fits.
size_t collect(char* ptr, size_t size, size_t n, void* user) {
  auto* s = static_cast<Sink*>(user);
  const size_t bytes = size * n;
  if (s->data.size() + qsizetype(bytes) > s->cap) {
    s->overflow = true;
    return 0;  // aborts the transfer
  }
  s->data.append(ptr, qsizetype(bytes));
  return bytes;
}

}  // namespace

HttpsReply postHttps(const HttpsPost& r) {
  HttpsReply out;
  if (!r.url.startsWith(QLatin1String("https://"), Qt::CaseInsensitive)) {
    out.error = QStringLiteral("只允许https地址");
    return out;
  }
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> c(curl_easy_init(), &curl_easy_cleanup);
  if (!c) {
    out.error = QStringLiteral("curl_easy_init failed");
    return out;
  }
  const QByteArray url = r.url.toUtf8();
  const QByteArray ca = r.caFile.toLocal8Bit();
  const QByteArray header = "Content-Type: " + r.contentType;
  // The empty "Expect:" entry takes out the header curl may add to larger posts, which would make
  // it wait for a "100 Continue".
  std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headers(
      curl_slist_append(curl_slist_append(nullptr, header.constData()), "Expect:"), &curl_slist_free_all);
  Sink sink;
  sink.cap = r.maxReplyBytes;
  char error[CURL_ERROR_SIZE] = {};
  CURL* h = c.get();
  curl_easy_setopt(h, CURLOPT_URL, url.constData());
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "https");
  curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!ca.isEmpty()) curl_easy_setopt(h, CURLOPT_CAINFO, ca.constData());
  curl_easy_setopt(h, CURLOPT_POST, 1L);
  // curl keeps only this pointer, so the caller's body must stay unchanged until the transfer
  // ends.
  curl_easy_setopt(h, CURLOPT_POSTFIELDS, r.body.constData());
  curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE, long(r.body.size()));
  curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, collect);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &sink);
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, error);
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, r.connectTimeoutMs);
  // Limits the whole call: the defaults give 90000 + 90000 = 180000 ms.
  curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, r.connectTimeoutMs + r.readTimeoutMs);
  const CURLcode rc = curl_easy_perform(h);
  if (rc != CURLE_OK) {
    // After an overflow curl itself would only report a failed write.
    out.error = sink.overflow ? QStringLiteral("回复过长") : QString::fromUtf8(error[0] ? error : curl_easy_strerror(rc));
    return out;
  }
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &out.status);
  out.ok = true;
  out.body = std::move(sink.data);
  return out;
}

}  // namespace net
