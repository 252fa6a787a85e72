#pragma once
#include <QString>

class QBoxLayout;
class QDateEdit;
class QWidget;

namespace ui {

// A date box showing "yyyy-MM-dd" with its calendar.
QDateEdit* dateBox(QWidget* parent = nullptr);

// Adds "caption from 至 to" to the bar: the date range of a filter bar.
void addDateRange(QBoxLayout* bar, QWidget* parent, QDateEdit*& from, QDateEdit*& to,
                  const QString& caption = QStringLiteral("日期："));

}  // namespace ui
