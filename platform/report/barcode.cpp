/*
 * Draws a barcode with libzint and returns it as a one-bit image. barcodeImage picks the
 * symbology, has zint encode and rasterise into memory, then reduces the colour bitmap to black
 * and white.
 */
#include "platform/report/barcode.h"

#include <zint.h>

#include <memory>

namespace report {

// Code 128 is also the answer for a value outside the enumeration.
int zintSymbology(BarcodeType type) {
  switch (type) {
    case BarcodeType::Code39: return BARCODE_CODE39;
    case BarcodeType::Ean13: return BARCODE_EANX;
    case BarcodeType::Qr: return BARCODE_QRCODE;
    case BarcodeType::Code128: break;
  }
  return BARCODE_CODE128;
}

QImage barcodeImage(BarcodeType type, const QString& data, bool showText, QString* error) {
  std::unique_ptr<zint_symbol, void (*)(zint_symbol*)> symbol(ZBarcode_Create(), ZBarcode_Delete);
  if (!symbol) {
    if (error) *error = QStringLiteral("out of memory");
    return {};
  }
  symbol->symbology = zintSymbology(type);
  symbol->show_hrt = showText ? 1 : 0;
  // Tells zint that the input is UTF-8, matching toUtf8 below.
  symbol->input_mode = UNICODE_MODE;
  QByteArray utf8 = data.toUtf8();
  int rc = ZBarcode_Encode_and_Buffer(symbol.get(), reinterpret_cast<const unsigned char*>(utf8.constData()),
                                      int(utf8.size()), 0);
  // Codes below ZINT_ERROR are mere warnings and still come with a bitmap.
  if (rc >= ZINT_ERROR || !symbol->bitmap) {
    if (error) *error = QString::fromLatin1(symbol->errtxt);
    return {};
  }
  // One bit per pixel with black as index 0 and white as 1: the PDF
  // writer keeps such an image lossless instead of compressing it as JPEG.
  const int w = symbol->bitmap_width, h = symbol->bitmap_height;
  QImage mono(w, h, QImage::Format_Mono);
  mono.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
  // Three bytes per pixel, rows without padding; for black and white the first byte is enough.
  const unsigned char* px = symbol->bitmap;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x, px += 3) mono.setPixel(x, y, px[0] < 128 ? 0 : 1);
  return mono;
}

}  // namespace report
