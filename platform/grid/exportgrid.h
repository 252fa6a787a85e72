#pragma once
#include <QString>

namespace grid {

class GridView;

// Writes the grid to a workbook: the shown columns in on-screen order under
// their captions, the rows in on-screen order with their stored values, and
// the footer as a last row when the footer is shown. Number cells carry
// their column's display format (the footer its summary's), so a workbook
// shows them as the grid does. The content is always .xlsx, also under a
// name ending ".xls".
void exportGrid(const GridView& grid, const QString& path, const QString& sheetName = {});

}  // namespace grid
