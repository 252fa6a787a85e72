/*
 * Gives each named column the tick format; an empty list changes nothing.
 */
#include "coreui/gridcolumns.h"

#include <QStringList>

#include "platform/grid/gridview.h"

void setTickColumns(grid::GridView& grid, const QStringList& fields) {
  for (const QString& f : fields) grid.setColumnFormat(f, grid::kTickFormat);
}
