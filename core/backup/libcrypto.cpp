// libcrypto is opened by the first backup digest, not at every start. The
// few functions the digest calls forward to the library's own; without
// the library the digest fails as one the library refused.
#include <openssl/evp.h>

#include "platform/base/systemlibrary.h"

namespace {

systemlib::Library& libcrypto() {
  static systemlib::Library lib("libcrypto.so.3");
  return lib;
}

}  // namespace

using systemlib::forward;

extern "C" {

EVP_MD_CTX* EVP_MD_CTX_new(void) { return forward<EVP_MD_CTX_new>(libcrypto(), "EVP_MD_CTX_new"); }
void EVP_MD_CTX_free(EVP_MD_CTX* ctx) { forward<EVP_MD_CTX_free>(libcrypto(), "EVP_MD_CTX_free", ctx); }
const EVP_MD* EVP_sha256(void) { return forward<EVP_sha256>(libcrypto(), "EVP_sha256"); }
int EVP_DigestInit_ex(EVP_MD_CTX* ctx, const EVP_MD* type, ENGINE* impl) {
  return forward<EVP_DigestInit_ex>(libcrypto(), "EVP_DigestInit_ex", ctx, type, impl);
}
int EVP_DigestUpdate(EVP_MD_CTX* ctx, const void* d, size_t cnt) {
  return forward<EVP_DigestUpdate>(libcrypto(), "EVP_DigestUpdate", ctx, d, cnt);
}
int EVP_DigestFinal_ex(EVP_MD_CTX* ctx, unsigned char* md, unsigned int* s) {
  return forward<EVP_DigestFinal_ex>(libcrypto(), "EVP_DigestFinal_ex", ctx, md, s);
}

}  // extern "C"
