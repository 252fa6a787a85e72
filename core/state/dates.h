#pragma once
#include <QDate>
#include <QDateTime>
#include <QString>

// Every date the system writes or compares is text in these fixed formats,
// whatever the machine's regional settings say.
namespace dates {

inline const QString kDate = QStringLiteral("yyyy-MM-dd");
inline const QString kTime = QStringLiteral("HH:mm:ss");
inline const QString kDateTime = QStringLiteral("yyyy-MM-dd HH:mm:ss");

inline QString dateText(const QDate& d) { return d.toString(kDate); }
inline QString dateTimeText(const QDateTime& t) { return t.toString(kDateTime); }
inline QString today() { return dateText(QDate::currentDate()); }
inline QString now() { return dateTimeText(QDateTime::currentDateTime()); }
inline QDate parseDate(const QString& s) { return QDate::fromString(s.left(10), kDate); }

}  // namespace dates
