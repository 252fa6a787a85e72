#pragma once
#include <QDate>
#include <QString>
#include <utility>
#include <vector>

#include "core/db/database.h"

namespace grid {
class GridView;
}

// What the loan windows share: their grids filled from a result with
// captions by column, and the question before a date later than today.
namespace khjh {

using Captions = std::vector<std::pair<const char*, const char*>>;
// Shows only the captioned columns, in that order.
void fillGrid(grid::GridView* g, const db::ResultSet& rs, const Captions& captions);
// The grid's rows as shown (sorted and filtered), every column.
db::ResultSet shownRows(const grid::GridView& g);
// True for today or earlier, or when the operator confirms the later date.
bool futureDateAllowed(const QDate& date);

}  // namespace khjh
