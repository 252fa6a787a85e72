// The entry of the open XML reader's module (see xlsxmodule.h).
#include <new>
#include <stdexcept>

#include "platform/base/usererror.h"
#include "platform/sheet/xlsxmodule.h"

namespace {

using sheet::reading::Cell;

// A library's exception or memory running out on a forged size is a
// damaged file to the operator, as inside the programs.
template <typename F>
bool caught(QString* error, F&& read) {
  try {
    read();
    return true;
  } catch (const UserError& e) {
    *error = e.text();
  } catch (const std::exception&) {
    *error = sheet::kUnreadable;
  }
  return false;
}

bool sheetNames(const QString& path, QStringList* names, QString* error) {
  return caught(error, [&] { *names = sheet::reading::xlsxSheetNames(path); });
}

bool sheetCells(const QString& path, const QString& sheetName, std::vector<Cell>* cells, QString* error) {
  return caught(error, [&] { *cells = sheet::reading::xlsxSheet(path, sheetName); });
}

const sheet::xlsxmodule::Api kApi{sheetNames, sheetCells};

}  // namespace

extern "C" __attribute__((visibility("default"))) const sheet::xlsxmodule::Api* garmXlsxReader() { return &kApi; }
