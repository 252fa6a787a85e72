/*
 * Captions a grid's columns, then lists them in one call that sets order and visibility together.
 */
#include "platform/grid/captionedgrid.h"

#include <QStringList>

#include "platform/grid/gridview.h"

namespace grid {

void showCaptionedColumns(GridView& grid, const Captions& columns) {
  QStringList shown;
  for (const auto& [column, caption] : columns) {
    grid.setCaption(column, caption);
    shown << column;
  }
  // Runs last, since laying the columns out widens unsized ones to their captions.
  grid.showColumns(shown);
}

GridView* captionedGrid(QWidget* parent, const Captions& columns) {
  auto* g = new GridView(parent);
  g->setFooterVisible(true);
  showCaptionedColumns(*g, columns);
  return g;
}

}  // namespace grid
