#pragma once
#include <QDate>
#include <QStringList>
#include <functional>
#include "platform/base/wallclock.h"

class QDateEdit;
class QMenu;
class QToolButton;
class QWidget;

// The period menu beside a pair of date boxes.
namespace period {

enum class Period { Today, Yesterday, DayBefore, LastSevenDays, LastMonth, ThisMonth, PreviousMonth, AllTime };

struct Range {
  QDate from;
  QDate to;
};

// Captions in menu order: "今天" … "所有时间".
QStringList captions();
Range rangeOf(Period p, const QDate& today);

// A menu of the periods; choosing one sets both boxes and then runs search.
QMenu* makeMenu(QWidget* parent, QDateEdit* from, QDateEdit* to, std::function<void()> search,
                std::function<QDate()> today = [] { return wallclock::today(); });
// The same periods with their keys ("今天(&T)" … "所有时间(&A)") and
// separators after "前天" and "最近一月": the statistics screens' form.
QMenu* makeKeyedMenu(QWidget* parent, QDateEdit* from, QDateEdit* to, std::function<void()> search,
                     std::function<QDate()> today = [] { return wallclock::today(); });

// The small "▼" button beside a date range that opens makeMenu's menu
// `drop` pixels below its top (its height unless given).
QToolButton* menuButton(QWidget* parent, QDateEdit* from, QDateEdit* to, std::function<void()> search, int drop = -1);

}  // namespace period
