#pragma once
#include <QDate>
#include <QDateTime>
#include <QString>

#include "platform/base/wallclock.h"

// Every date the system writes or compares is text in these fixed formats,
// whatever the machine's regional settings say.
namespace dates {

inline const QString kDate = QStringLiteral("yyyy-MM-dd");
inline const QString kTime = QStringLiteral("HH:mm:ss");
inline const QString kDateTime = QStringLiteral("yyyy-MM-dd HH:mm:ss");

inline QString dateText(const QDate& d) { return d.toString(kDate); }
inline QString dateTimeText(const QDateTime& t) { return t.toString(kDateTime); }
// The clock every program reads: the system's, or the one a test set
// (wallclock::setSource).
inline QDate currentDate() { return wallclock::today(); }
inline QDateTime currentDateTime() { return wallclock::now(); }
inline QString today() { return dateText(currentDate()); }
inline QString now() { return dateTimeText(currentDateTime()); }
inline QDate parseDate(const QString& s) { return QDate::fromString(s.left(10), kDate); }

}  // namespace dates
