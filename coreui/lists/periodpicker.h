#pragma once
#include <QDate>
#include <QString>
#include <functional>

class QBoxLayout;
class QDateEdit;
class QLabel;
class QLineEdit;
class QToolButton;
class QWidget;
namespace grid {
class GridView;
}

// The parts a picker of documents over a period is made of: the top row's
// dates, period menu and search key, and below it the documents' grid, the
// label naming the current one and its lines' grid.
namespace lists {

// "<caption>" tdate1 "至" tdate2.
void addPickerDates(QBoxLayout* row, QWidget* owner, const QString& caption, QDateEdit*& from, QDateEdit*& to);
// The "▼" button of the keyed period menu: a choice sets both dates and
// runs search.
QToolButton* addPeriodButton(QBoxLayout* row, QWidget* owner, QDateEdit* from, QDateEdit* to,
                             std::function<void()> search, std::function<QDate()> today);
// "<caption>" and the search key, which takes the rest of the row.
QLineEdit* addPickerKey(QBoxLayout* row, QWidget* owner, const QString& caption);

// The documents' grid (cxGrid1), the label naming the current one
// (lblDetail) and its lines' grid (cxGrid2), read-only with their footers,
// added with these stretches.
void addPickerGrids(QBoxLayout* column, QWidget* owner, int documentsStretch, int linesStretch,
                    grid::GridView*& documents, QLabel*& detail, grid::GridView*& lines);

}  // namespace lists
