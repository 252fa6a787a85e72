/*
 * Builds summed list grids and applies the configured number formats to them. The two steps are
 * separate so that a grid made once can be formatted again whenever the settings may have changed.
 */
#include "coreui/documents/sided/sourcegrids.h"

#include "coreui/formats.h"
#include "platform/grid/gridview.h"
#include "platform/grid/captionedgrid.h"

namespace sourcegrids {

grid::GridView* listGrid(const std::vector<std::pair<QString, QString>>& columns, const QStringList& sums) {
  grid::Captions captions;
  // Callers write (caption, column) while Captions takes the column first, so each pair is turned
  // round here.
  for (const auto& [caption, column] : columns) captions.append({column, caption});
  // Made without a parent; the caller's layout takes it over when it is added.
  grid::GridView* g = grid::captionedGrid(nullptr, captions);
  for (const QString& s : sums) g->setSummary(s, grid::Summary::Sum);
  return g;
}

void applyFormats(grid::GridView& grid, const QStringList& quantities, const QStringList& amounts) {
  const formats::Decimals d = formats::currentDecimals();
  for (const QString& c : quantities) {
    formats::setQtyColumnFormat(grid, c, d);
    formats::setQtyFooterFormat(grid, c, d);
  }
  for (const QString& c : amounts) {
    formats::setAmountColumnFormat(grid, c, d);
    formats::setTotalFooterFormat(grid, c, d);
  }
}

}  // namespace sourcegrids
