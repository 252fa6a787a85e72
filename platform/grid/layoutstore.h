#pragma once
#include <QString>

namespace grid {

class GridView;

// A grid's column arrangement in an ini file: every column with its
// position, width and visibility. Saving rewrites the file whole.
void saveLayout(const GridView& grid, const QString& path);
// False (and nothing changed) when the file does not exist. Columns the
// file names but the grid lacks are skipped; columns the file lacks stay.
bool restoreLayout(GridView& grid, const QString& path);

}  // namespace grid
