#include "platform/sheet/reading.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <cmath>

#include "platform/base/usererror.h"

namespace sheet::reading {

void unreadable() { throw UserError(kUnreadable); }

void CellSink::put(std::int32_t row, std::int32_t col, QVariant value) {
  if (value.isNull()) return;
  // An empty text is an empty cell, whichever program wrote it.
  if (value.typeId() == QMetaType::QString && value.toString().isEmpty()) return;
  if (std::int64_t(cells_.size()) >= kMaxCells) unreadable();
  cells_.push_back({row, col, std::move(value)});
}

namespace {

// Letters that decide a format, with quoted texts, escapes, fills and
// colour or locale brackets taken out ("[h]" of elapsed time stays).
QString formatLetters(const QString& code) {
  QString out;
  for (int i = 0; i < code.size(); ++i) {
    const QChar ch = code[i];
    if (ch == ';') break;  // the first section decides
    if (ch == '"') {
      const int end = code.indexOf('"', i + 1);
      if (end < 0) break;
      i = end;
    } else if (ch == '\\' || ch == '_' || ch == '*') {
      ++i;
    } else if (ch == '[') {
      const int end = code.indexOf(']', i + 1);
      if (end < 0) break;
      const QString inside = code.mid(i + 1, end - i - 1).toLower();
      if (!inside.isEmpty() && (inside.count(inside[0]) == inside.size()) &&
          (inside[0] == 'h' || inside[0] == 'm' || inside[0] == 's'))
        out += inside;
      i = end;
    } else if (ch.isLetter()) {
      out += ch.toLower();
    }
  }
  out.replace(QStringLiteral("am/pm"), QString());
  out.replace(QStringLiteral("a/p"), QString());
  return out;
}

NumberKind kindOfBuiltin(int id) {
  if ((id >= 14 && id <= 17) || (id >= 27 && id <= 31) || id == 36 || (id >= 50 && id <= 54) || id == 57 || id == 58)
    return NumberKind::Date;
  if ((id >= 18 && id <= 21) || (id >= 32 && id <= 35) || (id >= 45 && id <= 47) || id == 55 || id == 56)
    return NumberKind::Time;
  if (id == 22) return NumberKind::DateTime;
  return NumberKind::Plain;
}

}  // namespace

NumberKind kindOfFormat(int builtinId, const QString& code) {
  if (code.trimmed().isEmpty()) return kindOfBuiltin(builtinId);
  const QString letters = formatLetters(code);
  if (letters == QStringLiteral("general")) return NumberKind::Plain;
  const bool time = letters.contains('h') || letters.contains('s');
  const bool date = letters.contains('y') || letters.contains('d') || (letters.contains('m') && !time);
  if (date && time) return NumberKind::DateTime;
  if (date) return NumberKind::Date;
  if (time) return NumberKind::Time;
  return NumberKind::Plain;
}

QVariant serialText(double serial, NumberKind kind, bool from1904) {
  // Beyond 9999-12-31 or before day 0 no calendar text exists: keep the number.
  if (kind == NumberKind::Plain || !std::isfinite(serial) || serial < 0 || serial >= 2958466) return serial;
  const qint64 total = std::llround(serial * 86400.0);
  const qint64 days = total / 86400;
  const int seconds = int(total % 86400);
  const QTime time = QTime(0, 0).addSecs(seconds);
  if (kind == NumberKind::Time) return time.toString(QStringLiteral("HH:mm:ss"));
  // The 1900 system counts a 1900-02-29 that never was: days before it start a day later.
  QDate base = from1904 ? QDate(1904, 1, 1) : (days < 61 ? QDate(1899, 12, 31) : QDate(1899, 12, 30));
  const QDate date = base.addDays(days);
  if (kind == NumberKind::Date) return date.toString(QStringLiteral("yyyy-MM-dd"));
  return QDateTime(date, time).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

int pickSheet(const QStringList& names, const QString& sheetName) {
  if (names.isEmpty()) unreadable();
  if (sheetName.isEmpty()) return 0;
  QString wanted = sheetName;
  // Callers may name a sheet the old way, "Sheet1$".
  if (wanted.endsWith('$')) wanted.chop(1);
  for (int i = 0; i < names.size(); ++i)
    if (names[i].compare(wanted, Qt::CaseInsensitive) == 0) return i;
  throw UserError(kNoSuchSheet);
}

}  // namespace sheet::reading
