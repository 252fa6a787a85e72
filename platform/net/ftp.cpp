/*
 * Uploads, downloads or deletes one file on an FTP server through libcurl, with a fresh Session
 * for each call. An operation first checks the remote name and builds the folder URL, then opens
 * the local file if it has one, and only then creates the Session, so bad input throws before any
 * connection is made. Session sets the options the operations share, each operation adds its own,
 * and perform() blocks until curl is done and turns a failure into FtpError.
 */
#include "platform/net/ftp.h"

#include <QFile>
#include <QSaveFile>
#include <QUrl>
#include <curl/curl.h>
#include <memory>

namespace net {

namespace {

struct CurlDeleter {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct ListDeleter {
  void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

size_t readFile(char* buffer, size_t size, size_t count, void* user) {
  // At the end of the file read() gives 0, which tells curl the upload is complete; a read error
  // aborts the transfer instead.
  const qint64 n = static_cast<QFile*>(user)->read(buffer, qint64(size * count));
  return n < 0 ? CURL_READFUNC_ABORT : size_t(n);
}

size_t writeFile(char* data, size_t size, size_t count, void* user) {
  const qint64 n = static_cast<QSaveFile*>(user)->write(data, qint64(size * count));
  return n < 0 ? 0 : size_t(n);  // a short count makes curl stop with a write error
}

// Accepts a single path segment only. Separators would point to another folder, and a control
// character such as a line break would end the FTP command that carries the name.
bool plainName(const QString& name) {
  if (name.isEmpty() || name == "." || name == "..") return false;
  for (QChar c : name)
    if (c == u'/' || c == u'\\' || c.unicode() < 32) return false;
  return true;
}

// ftp://host:port/folder/ with every segment percent-encoded; the
// credentials go through their own options, never into the address.
QByteArray folderUrl(const FtpServer& s) {
  const QString host = s.host.trimmed();
  if (host.isEmpty()) throw FtpError("no FTP server address");
  for (QChar c : host)
    if (!(c.isLetterOrNumber() || c == u'.' || c == u'-' || c == u'_'))
      throw FtpError("the FTP server address is not a host name");
  QByteArray url = "ftp://" + QUrl::toAce(host) + ":" + QByteArray::number(ftpPort(s.port)) + "/";
  // Empty segments vanish, so the folder "/a b//c/" becomes "a%20b/c/" and an empty folder leaves
  // just the root slash.
  for (const QString& part : s.folder.trimmed().split(u'/', Qt::SkipEmptyParts)) {
    if (!plainName(part)) throw FtpError("the FTP folder name is not usable");
    url += QUrl::toPercentEncoding(part) + "/";
  }
  return url;
}

// Owns one curl handle for one call. It keeps a reference to the FtpServer, which therefore has to
// outlive it.
class Session {
 public:
  explicit Session(const FtpServer& s) : server_(s) {
    // The static runs curl's global setup once per process, and its result is remembered: after a
    // failure every later Session throws too.
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    if (!initialised) throw FtpError("the transfer library could not be initialised");
    curl_.reset(curl_easy_init());
    if (!curl_) throw FtpError("the transfer library could not be initialised");
    user_ = s.user.toUtf8();
    password_ = s.password.toUtf8();
    CURL* c = curl_.get();
    curl_easy_setopt(c, CURLOPT_USERNAME, user_.constData());
    curl_easy_setopt(c, CURLOPT_PASSWORD, password_.constData());
    curl_easy_setopt(c, CURLOPT_FTPPORT, nullptr);  // passive: works through the shop's router
    // Data connections go to the host of the control connection, whatever IP the server's passive
    // reply names; a server behind address translation may announce one that cannot be reached.
    curl_easy_setopt(c, CURLOPT_FTP_SKIP_PASV_IP, 1L);
    // Keeps curl from using signals for its timeouts, which matters when transfers run outside the
    // main thread.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, long(s.connectTimeoutSeconds));
    curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(s.idleTimeoutSeconds));
    // Together with the next option this ends a stalled transfer: less than 1 byte per second
    // throughout the idle timeout. CURLOPT_TIMEOUT below limits the whole call, even one that is
    // progressing.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, long(s.idleTimeoutSeconds));
    curl_easy_setopt(c, CURLOPT_TIMEOUT, long(s.transferTimeoutSeconds));
    curl_easy_setopt(c, CURLOPT_VERBOSE, 0L);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error_);
    // AUTH TLS before USER whenever the server offers it; with requireTls a
    // server without it ends the call before the password is sent.
    curl_easy_setopt(c, CURLOPT_USE_SSL, long(s.requireTls ? CURLUSESSL_ALL : CURLUSESSL_TRY));
    curl_easy_setopt(c, CURLOPT_FTPSSLAUTH, long(CURLFTPAUTH_TLS));
    caFile_ = QFile::encodeName(s.caFile);
    if (!caFile_.isEmpty()) curl_easy_setopt(c, CURLOPT_CAINFO, caFile_.constData());
  }
  ~Session() {
    // The password does not stay in memory longer than the call.
    password_.fill('\0');
  }
  // curl holds the address of error_, so a Session has to stay the object it was built as.
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  CURL* handle() const { return curl_.get(); }

  void perform(const QByteArray& url, const QString& what) {
    curl_easy_setopt(curl_.get(), CURLOPT_URL, url.constData());
    // curl does not fill the buffer for every failure; clearing it lets the code below tell when
    // to use the generic text for the code.
    error_[0] = '\0';
    const CURLcode code = curl_easy_perform(curl_.get());
    if (code == CURLE_OK) return;
    const QString detail = error_[0] ? QString::fromUtf8(error_) : QString::fromUtf8(curl_easy_strerror(code));
    const QString where = QStringLiteral("%1 %2:%3: ").arg(what, server_.host.trimmed(), server_.port.trimmed());
    if (code == CURLE_USE_SSL_FAILED) throw FtpError(where + kNoTlsText, true);
    throw FtpError(where + detail);
  }

 private:
  const FtpServer& server_;
  std::unique_ptr<CURL, CurlDeleter> curl_;
  QByteArray user_;
  QByteArray password_;
  QByteArray caFile_;
  char error_[CURL_ERROR_SIZE] = {};
};

void checkName(const QString& remoteName) {
  if (!plainName(remoteName)) throw FtpError("the remote file name is not usable");
}

}  // namespace

int ftpPort(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return 21;
  bool ok = false;
  const int port = t.toInt(&ok);
  // toInt alone would accept a sign, so the first character has to be a digit: "+21" is refused, "
  // 2121 " gives 2121, and 70000 is out of range.
  if (!ok || port < 1 || port > 65535 || !t.front().isDigit()) throw FtpError("the FTP port is not a number: " + t);
  return port;
}

void ftpUpload(const FtpServer& server, const QString& localFile, const QString& remoteName) {
  checkName(remoteName);
  const QByteArray url = folderUrl(server) + QUrl::toPercentEncoding(remoteName);
  QFile file(localFile);
  if (!file.open(QIODevice::ReadOnly)) throw FtpError("cannot read " + localFile);
  Session s(server);
  curl_easy_setopt(s.handle(), CURLOPT_UPLOAD, 1L);
  curl_easy_setopt(s.handle(), CURLOPT_APPEND, 0L);
  curl_easy_setopt(s.handle(), CURLOPT_READFUNCTION, readFile);
  curl_easy_setopt(s.handle(), CURLOPT_READDATA, &file);
  // Tells curl the size to expect, taken once before the transfer starts.
  curl_easy_setopt(s.handle(), CURLOPT_INFILESIZE_LARGE, curl_off_t(file.size()));
  s.perform(url, "upload to");
}

void ftpDownload(const FtpServer& server, const QString& remoteName, const QString& localFile) {
  checkName(remoteName);
  const QByteArray url = folderUrl(server) + QUrl::toPercentEncoding(remoteName);
  // QSaveFile collects the data in a temporary file and replaces localFile only on commit, so a
  // failed download leaves an existing file as it was.
  QSaveFile file(localFile);
  if (!file.open(QIODevice::WriteOnly)) throw FtpError("cannot write " + localFile);
  Session s(server);
  curl_easy_setopt(s.handle(), CURLOPT_WRITEFUNCTION, writeFile);
  curl_easy_setopt(s.handle(), CURLOPT_WRITEDATA, &file);
  try {
    s.perform(url, "download from");
  } catch (...) {
    file.cancelWriting();
    throw;
  }
  if (!file.commit()) throw FtpError("cannot write " + localFile);
}

void ftpDelete(const FtpServer& server, const QString& remoteName) {
  checkName(remoteName);
  const QByteArray url = folderUrl(server);
  Session s(server);
  // The name goes out raw, not percent-encoded, because this is an FTP command and not part of a
  // URL.
  const QByteArray command = "DELE " + remoteName.toUtf8();
  std::unique_ptr<curl_slist, ListDeleter> commands(curl_slist_append(nullptr, command.constData()));
  // No transfer: log in, change to the folder, then send the command there.
  curl_easy_setopt(s.handle(), CURLOPT_NOBODY, 1L);
  // Post-quote commands run after curl has changed to the URL's folder, so the bare name is
  // resolved there. curl does not copy the list, so it has to live until perform() returns.
  curl_easy_setopt(s.handle(), CURLOPT_POSTQUOTE, commands.get());
  s.perform(url, "delete on");
}

}  // namespace net
