// The barcode library is opened by the first barcode drawn, not at every
// start. The three functions the renderer calls forward to the library's
// own; without the library no symbol is made, which the renderer already
// reports as a barcode it cannot draw.
#include <zint.h>

#include "platform/base/systemlibrary.h"

namespace {

systemlib::Library& libzint() {
  static systemlib::Library lib("libzint.so.2.11");
  return lib;
}

}  // namespace

using systemlib::forward;
using systemlib::forwardOr;

extern "C" {

zint_symbol* ZBarcode_Create(void) { return forward<ZBarcode_Create>(libzint(), "ZBarcode_Create"); }
void ZBarcode_Delete(zint_symbol* symbol) { forward<ZBarcode_Delete>(libzint(), "ZBarcode_Delete", symbol); }
int ZBarcode_Encode_and_Buffer(zint_symbol* symbol, const unsigned char* source, int length, int rotate_angle) {
  return forwardOr<ZBarcode_Encode_and_Buffer>(ZINT_ERROR, libzint(), "ZBarcode_Encode_and_Buffer", symbol, source,
                                              length, rotate_angle);
}

}  // extern "C"
