#pragma once
#include <QDate>
#include <QString>
#include <functional>

class QBoxLayout;
class QDateEdit;
class QObject;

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

}  // namespace kccx
