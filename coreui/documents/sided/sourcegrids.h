#pragma once
#include <QStringList>
#include <functional>
#include <utility>
#include <vector>

class QDateEdit;
class QToolButton;
class QWidget;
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
QDateEdit* dateBox();
// The small button beside a date range whose menu sets it and searches.
QToolButton* periodButton(QWidget* parent, QDateEdit* from, QDateEdit* to, std::function<void()> search);

}  // namespace sourcegrids
