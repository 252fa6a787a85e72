#pragma once
#include <QString>

class QWidget;

namespace coreui {

// path with ".<suffix>" added when the name has no extension of its own.
QString withDefaultSuffix(const QString& path, const QString& suffix = QStringLiteral("xls"));

// Asks where a list export goes; empty when the operator cancels. A name
// typed without an extension gets the default one.
QString askExportPath(QWidget* owner, const QString& suffix = QStringLiteral("xls"));

}  // namespace coreui
