#pragma once
#include <QDate>
#include <QString>
#include <utility>
#include <vector>
#include "core/state/dates.h"

// Typed free text before it is stored, compared or searched: quote,
// wildcard and other special characters become full-width look-alikes,
// ^ and ` are removed, and so are control characters below U+0020 other
// than tab and newline; * and # stay.
QString sanitizeText(const QString& text);
// The same, keeping ( ) + - / (names, addresses, telephones, notes, passwords).
QString sanitizeTextKeepStar(const QString& text);

// "1234.56" -> "壹仟贰佰叁拾肆元伍角陆分"; a leading "-" gives "负";
// empty text for anything but digits and one point.
QString amountInCapitals(const QString& amount);

// "星期一 " ... with one trailing blank.
QString todayWeekdayName(const QDate& today = dates::currentDate());

// 1-based position of the n-th occurrence of part in text, of the last one
// when there are fewer, 0 when none.
int posAfterNth(const QString& part, const QString& text, int n);

// Payment-gateway helpers.
using NameValues = std::vector<std::pair<QString, QString>>;
QString nonce32();
QString joinParams(const NameValues& pairs);
QString toXml(const NameValues& pairs);
// Writes tmp/<fileName> in the program folder: a UTF-8 byte-order mark and
// the text; failures are ignored.
void writeUtf8File(const QString& fileName, const QString& text);
