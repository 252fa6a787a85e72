#include "coreui/gridcolumns.h"

#include <QStringList>

#include "platform/grid/gridview.h"

void showCaptionedColumns(grid::GridView& grid, const QList<QPair<QString, QString>>& columns) {
  QStringList shown;
  for (const auto& [field, caption] : columns) {
    grid.setCaption(field, caption);
    shown << field;
  }
  grid.showColumns(shown);
}

void setTickColumns(grid::GridView& grid, const QStringList& fields) {
  for (const QString& f : fields) grid.setColumnFormat(f, grid::kTickFormat);
}
