/*
 * Settles the file name of a list export and writes the grid there. Asking and writing both pass
 * the name through exportFileName, which is harmless because a finished ".xlsx" name comes out
 * unchanged.
 */
#include "coreui/exportpath.h"

#include <QFileDialog>
#include <QFileInfo>

#include "platform/base/messages.h"
#include "platform/grid/exportgrid.h"

namespace coreui {

QString withDefaultSuffix(const QString& path, const QString& suffix) {
  if (path.isEmpty() || !QFileInfo(path).suffix().isEmpty()) return path;
  return path + QLatin1Char('.') + suffix;
}

QString exportFileName(const QString& path) {
  // Chopping 3 characters keeps the dot: "stock.XLS" becomes "stock.xlsx".
  if (QFileInfo(path).suffix().compare(QLatin1String("xls"), Qt::CaseInsensitive) == 0) return path.chopped(3) + QStringLiteral("xlsx");
  return withDefaultSuffix(path, QStringLiteral("xlsx"));
}

QString askExportPath(QWidget* owner) {
  return exportFileName(QFileDialog::getSaveFileName(owner, QString(), QString(), QStringLiteral("Excel (*.xlsx)")));
}

// The caller has to stop on an empty path first, since here it would reach exportGrid as it is.
QString exportGridTo(const grid::GridView& grid, const QString& path) {
  const QString target = exportFileName(path);
  grid::exportGrid(grid, target);
  msg::notify(msg::writtenText(target));
  return target;
}

}  // namespace coreui
