#pragma once
#include <QString>

class QWidget;

namespace grid {
class GridView;
}

namespace coreui {

// path with ".<suffix>" added when the name has no extension of its own.
QString withDefaultSuffix(const QString& path, const QString& suffix = QStringLiteral("xlsx"));

// The name a workbook export is written under: every export holds open XML,
// so a name ending ".xls" becomes ".xlsx" and a name without an extension
// gets ".xlsx"; empty stays empty (cancelled).
QString exportFileName(const QString& path);

// Asks where a list export goes; empty when the operator cancels. The name
// is the one exportFileName makes of what was typed.
QString askExportPath(QWidget* owner);

// Writes the grid under exportFileName(path) and tells the operator where;
// returns the file written.
QString exportGridTo(const grid::GridView& grid, const QString& path);

}  // namespace coreui
