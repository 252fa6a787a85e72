#include "coreui/exportpath.h"

#include <QFileDialog>
#include <QFileInfo>

namespace coreui {

QString withDefaultSuffix(const QString& path, const QString& suffix) {
  if (path.isEmpty() || !QFileInfo(path).suffix().isEmpty()) return path;
  return path + QLatin1Char('.') + suffix;
}

QString askExportPath(QWidget* owner, const QString& suffix) {
  return withDefaultSuffix(
      QFileDialog::getSaveFileName(owner, QString(), QString(), QStringLiteral("(*.%1)").arg(suffix)), suffix);
}

}  // namespace coreui
