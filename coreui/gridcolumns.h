#pragma once
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace grid {
class GridView;
}

// Shows these flag columns as ticks.
void setTickColumns(grid::GridView& grid, const QStringList& fields);
