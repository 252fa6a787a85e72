// The programs' side of the open XML reader: the module is opened on the
// first read. A missing module reads as an unreadable file, with the
// loader's reason in error.log.
#include "platform/base/errorlog.h"
#include "platform/base/systemlibrary.h"
#include "platform/base/usererror.h"
#include "platform/sheet/xlsxmodule.h"

namespace sheet::reading {

namespace {

const xlsxmodule::Api& reader() {
  static const xlsxmodule::Api* api = [] {
    QString problem;
    const auto entry =
        reinterpret_cast<xlsxmodule::Entry>(systemlib::moduleSymbol(xlsxmodule::kModule, xlsxmodule::kEntry, &problem));
    if (!entry) errorlog::append({}, QStringLiteral("workbook module: ") + problem);
    return entry ? entry() : nullptr;
  }();
  if (!api) unreadable();
  return *api;
}

}  // namespace

QStringList xlsxSheetNames(const QString& path) {
  QStringList names;
  QString error;
  if (!reader().sheetNames(path, &names, &error)) throw UserError(error);
  return names;
}

std::vector<Cell> xlsxSheet(const QString& path, const QString& sheetName) {
  std::vector<Cell> cells;
  QString error;
  if (!reader().sheet(path, sheetName, &cells, &error)) throw UserError(error);
  return cells;
}

}  // namespace sheet::reading
