#pragma once
#include <QImage>
#include <QString>

#include "platform/report/template.h"

namespace report {

// The symbol as libzint draws it (bars in black on white, one bitmap pixel
// per zint raster pixel), with or without the human-readable text. A null
// image with *error set when the data does not suit the symbology.
QImage barcodeImage(BarcodeType type, const QString& data, bool showText, QString* error = nullptr);

// The libzint symbology number of our barcode type.
int zintSymbology(BarcodeType type);

}  // namespace report
