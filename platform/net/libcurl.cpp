// libcurl is opened the first time a gateway, mail or FTP transfer runs,
// not at every start: it pulls in two TLS stacks, Kerberos, LDAP and SSH.
// The functions the programs call forward to the library's own; without
// the library they fail as curl itself does when it cannot start, and the
// callers report that as they always have.
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>

#include <cstdarg>

#include "platform/base/systemlibrary.h"

namespace {

systemlib::Library& libcurl() {
  static systemlib::Library lib("libcurl.so.4");
  return lib;
}

template <typename Fn>
Fn resolve(const char* name) {
  return reinterpret_cast<Fn>(libcurl().symbol(name));
}

}  // namespace

using systemlib::forward;

extern "C" {

CURLcode curl_global_init(long flags) {
  static const auto real = resolve<decltype(&curl_global_init)>("curl_global_init");
  return real ? real(flags) : CURLE_FAILED_INIT;
}
CURL* curl_easy_init(void) { return forward<curl_easy_init>(libcurl(), "curl_easy_init"); }
CURLcode curl_easy_perform(CURL* curl) {
  static const auto real = resolve<decltype(&curl_easy_perform)>("curl_easy_perform");
  return real ? real(curl) : CURLE_FAILED_INIT;
}
void curl_easy_cleanup(CURL* curl) { forward<curl_easy_cleanup>(libcurl(), "curl_easy_cleanup", curl); }
const char* curl_easy_strerror(CURLcode code) {
  static const auto real = resolve<decltype(&curl_easy_strerror)>("curl_easy_strerror");
  return real ? real(code) : "libcurl is not installed";
}
curl_slist* curl_slist_append(curl_slist* list, const char* text) {
  return forward<curl_slist_append>(libcurl(), "curl_slist_append", list, text);
}
void curl_slist_free_all(curl_slist* list) { forward<curl_slist_free_all>(libcurl(), "curl_slist_free_all", list); }

// The option's number says the type of its one argument, as curl itself
// reads it: long, a pointer (data or function), or curl_off_t.
CURLcode curl_easy_setopt(CURL* curl, CURLoption option, ...) {
  static const auto real = resolve<decltype(&curl_easy_setopt)>("curl_easy_setopt");
  if (!real) return CURLE_FAILED_INIT;
  va_list args;
  va_start(args, option);
  CURLcode rc;
  if (option < CURLOPTTYPE_OBJECTPOINT)
    rc = real(curl, option, va_arg(args, long));
  else if (option >= CURLOPTTYPE_OFF_T && option < CURLOPTTYPE_BLOB)
    rc = real(curl, option, va_arg(args, curl_off_t));
  else
    rc = real(curl, option, va_arg(args, void*));
  va_end(args);
  return rc;
}

// Every kind of information is handed back through a pointer.
CURLcode curl_easy_getinfo(CURL* curl, CURLINFO info, ...) {
  static const auto real = resolve<decltype(&curl_easy_getinfo)>("curl_easy_getinfo");
  if (!real) return CURLE_FAILED_INIT;
  va_list args;
  va_start(args, info);
  const CURLcode rc = real(curl, info, va_arg(args, void*));
  va_end(args);
  return rc;
}

}  // extern "C"
