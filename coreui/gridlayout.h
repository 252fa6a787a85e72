#pragma once
#include <QString>

namespace grid {
class GridView;
}

// Layout of list grids, kept per list in the program folder's Layout/.
QString gridLayoutPath(const QString& layoutName);

// A list screen calls this each time it is activated.
void loadGridLayout(const QString& layoutName, grid::GridView& grid);
// The right-click item: "定义列表布局(&B)" until the hint was confirmed,
// then "保存当前列表布局(&B)".
QString gridLayoutMenuCaption();
// Shows the hint; afterwards the columns are free to drag.
void showLayoutHint(grid::GridView& grid);
void saveGridLayout(const QString& layoutName, grid::GridView& grid);
// The menu item's action: the hint while not confirmed, else the save.
void gridLayoutMenuClick(const QString& layoutName, grid::GridView& grid);
