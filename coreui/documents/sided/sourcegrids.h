#pragma once
#include <QStringList>
#include <utility>
#include <vector>

namespace grid {
class GridView;
}

// What the list tabs of a kind following a source build alike.
namespace sourcegrids {

// A read-only, row-selecting grid of the columns (caption, column), with
// footer sums of `sums`.
grid::GridView* listGrid(const std::vector<std::pair<QString, QString>>& columns, const QStringList& sums);
// Quantity and amount columns (and their footers) in the display formats.
void applyFormats(grid::GridView& grid, const QStringList& quantities, const QStringList& amounts);

}  // namespace sourcegrids
