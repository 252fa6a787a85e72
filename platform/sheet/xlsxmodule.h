#pragma once
#include <QString>
#include <QStringList>
#include <vector>

#include "platform/sheet/reading.h"

// The open XML reader lives in a module beside the programs, opened the
// first time a workbook is read: its library (with boost and the
// compression libraries behind it) is otherwise loaded at every start.
// No exception crosses: the module turns its own into the operator's text.
namespace sheet::xlsxmodule {

inline constexpr const char* kModule = "garmsheet";
inline constexpr const char* kEntry = "garmXlsxReader";

struct Api {
  // False with the operator's text in *error.
  bool (*sheetNames)(const QString& path, QStringList* names, QString* error);
  bool (*sheet)(const QString& path, const QString& sheetName, std::vector<reading::Cell>* cells, QString* error);
};
using Entry = const Api* (*)();

}  // namespace sheet::xlsxmodule
