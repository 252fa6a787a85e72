#pragma once
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace grid {
class GridView;
}

// Gives each (field, caption) column its caption and shows exactly these
// columns, in this order.
void showCaptionedColumns(grid::GridView& grid, const QList<QPair<QString, QString>>& columns);

// Shows these flag columns as ticks.
void setTickColumns(grid::GridView& grid, const QStringList& fields);
