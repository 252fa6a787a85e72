#pragma once
#include <QStringList>

#include "platform/grid/gridview.h"
#include "platform/grid/resultmodel.h"

namespace testsupport {

// Every cell text a grid shows in its visible columns, row by row in view order.
inline QStringList shownTexts(const grid::GridView& g) {
  QStringList out;
  const QStringList columns = g.visibleColumns();
  for (int r : g.rowsInViewOrder())
    for (const QString& field : columns) out << g.model()->displayText(r, g.model()->columnIndex(field));
  return out;
}

}  // namespace testsupport
