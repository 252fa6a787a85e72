#pragma once
#include <QList>
#include <QString>
#include <utility>

class QWidget;

namespace grid {

class GridView;

// (column, caption) pairs, in their on-screen order.
using Captions = QList<std::pair<QString, QString>>;

// Gives each column its caption and shows exactly these, in this order.
void showCaptionedColumns(GridView& grid, const Captions& columns);
// A list grid of these columns with its footer (summaries and record count).
GridView* captionedGrid(QWidget* parent, const Captions& columns);

}  // namespace grid
