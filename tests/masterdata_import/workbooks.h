#pragma once
#include "platform/sheet/sheet.h"

// A real .xlsx written by our own writer: one sheet, captions and rows.
inline QString writeImportWorkbook(const QString& path, const QStringList& columns,
                                   const std::vector<QVariantList>& rows) {
  sheet::SheetData data;
  data.name = "Sheet1";
  data.columns = columns;
  data.rows = rows;
  sheet::writeTable(path, data);
  return path;
}
