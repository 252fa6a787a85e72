#pragma once
#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

#include "platform/report/report.h"

class QBoxLayout;
class QDateEdit;
class QObject;
namespace grid {
class GridView;
}
namespace report {
class Report;
}

namespace kccx {

// The right-aligned "确定(F5)" / "退出(Esc)" row of the repair dialogs.
void addConfirmExitRow(QBoxLayout* into, QObject* owner, const std::function<void()>& confirm,
                       const std::function<void()>& exit);
// A date field "yyyy-MM-dd" with its calendar.
QDateEdit* dateField();
// Where a repair starts by default: the first day of the previous month.
QDate firstDayOfLastMonth();

// The fixed explanation of a dialog, in a group box "说明".
void addNotes(QBoxLayout* into, const QString& text);

// The list report of a grid: its shown columns and rows in on-screen
// order, the columns `sums` totalled at the foot, and each variable
// (name, text) set as a quoted string.
report::Report gridReport(const grid::GridView& g, const QString& title, const QStringList& sums,
                          const std::vector<std::pair<QString, QString>>& variables);

}  // namespace kccx
