/*
 * Turns display patterns into text for numbers, and into equivalent spreadsheet codes. parse()
 * reduces one pattern section to a Section of counts and literal texts, and both formatNumber()
 * and spreadsheetFormat() work from that, so the screen and an exported sheet follow the same
 * reading of a pattern. formatValue() stands in front for cell values and decides whether they are
 * numbers at all.
 */
#include "platform/base/numberformat.h"

#include <QStringList>
#include <algorithm>
#include <cmath>

#include "platform/base/rounding.h"

namespace num {
namespace {

// minFrac never exceeds maxFrac; the places between them are shown only when significant.
struct Section {
  QString prefix, suffix;
  int minInt = 0;     // "0" before the point
  int minFrac = 0;    // "0" after the point
  int maxFrac = 0;    // "0" and "#" after the point
  bool grouping = false;
  bool hasDigits = false;
};

Section parse(const QString& text) {
  Section s;
  bool afterPoint = false, seenDigit = false;
  for (int i = 0; i < text.size(); ++i) {
    const QChar ch = text[i];
    if (ch == '"') {  // quoted literal
      // An unclosed quote takes the rest of the section as literal text.
      int end = text.indexOf('"', i + 1);
      if (end < 0) end = text.size();
      (seenDigit ? s.suffix : s.prefix) += text.mid(i + 1, end - i - 1);
      i = end;
      continue;
    }
    if (ch == '0' || ch == '#') {
      if (!s.suffix.isEmpty()) continue;  // digits after trailing text are ignored
      seenDigit = s.hasDigits = true;
      if (afterPoint) {
        ++s.maxFrac;
        // A "0" also forces the places before it: "0.0#" needs one place, "0.#0" needs two.
        if (ch == '0') s.minFrac = s.maxFrac;
      } else if (ch == '0') {
        ++s.minInt;
      }
    } else if (ch == ',' && !afterPoint && s.suffix.isEmpty() &&
               (seenDigit || (i + 1 < text.size() && (text[i + 1] == '0' || text[i + 1] == '#')))) {
      // A comma ahead of the first digit mark counts only if a digit mark follows directly;
      // otherwise it is literal text.
      s.grouping = true;  // a comma in the digit part
    } else if (ch == '.' && !afterPoint) {
      // The point counts as a digit, so text after it goes to the suffix even in a pattern without
      // "0" or "#". A second point is literal text.
      afterPoint = seenDigit = s.hasDigits = true;
    } else {
      (seenDigit ? s.suffix : s.prefix) += ch;
    }
  }
  return s;
}

// Expects a value without sign. 1234.5 under "#,0.00" scales to "123450", splits into "1234" and
// "50", and becomes "1,234.50".
QString digits(double magnitude, const Section& s) {
  // The shown places are rounded exactly as amounts are stored, so a grid,
  // a printout and the database never disagree on a digit.
  const double scaled = std::round(roundTo(magnitude, s.maxFrac) * std::pow(10.0, s.maxFrac));
  QString all = QString::number(scaled, 'f', 0);
  // Small values are padded so that an integer digit remains to split off: 0.05 with two places
  // gives "5", then "005", then "0" and "05".
  if (all.size() <= s.maxFrac) all = QString(s.maxFrac - all.size() + 1, '0') + all;
  QString intPart = all.left(all.size() - s.maxFrac);
  QString frac = all.right(s.maxFrac);
  while (frac.size() > s.minFrac && frac.endsWith('0')) frac.chop(1);
  // Leading zeros only as many as the "0"s ask for.
  int lead = 0;
  while (lead < intPart.size() && intPart[lead] == '0') ++lead;
  // This can leave nothing: 0 under "#" is shown as an empty text, under "0" as "0".
  intPart = intPart.mid(lead);
  if (intPart.size() < s.minInt) intPart = QString(s.minInt - intPart.size(), '0') + intPart;
  if (s.grouping)
    for (int i = intPart.size() - 3; i > 0; i -= 3) intPart.insert(i, ',');
  return frac.isEmpty() ? intPart : intPart + '.' + frac;
}

bool isZeroAt(double magnitude, int places) { return roundTo(magnitude, places) == 0; }

}  // namespace

QString plainNumber(double value) {
  // Below 1e15 a whole double converts to qint64 exactly; the finite check keeps infinity and NaN
  // out of that conversion.
  if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15)
    return QString::number(qint64(value));
  // Fifteen significant digits hide binary noise: 0.1 + 0.2 reads "0.3".
  return QString::number(value, 'g', 15);
}

bool isNumber(const QVariant& value) {
  switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
      return true;
    default:
      return false;
  }
}

QString formatNumber(double value, const QString& pattern) {
  if (pattern.isEmpty()) return plainNumber(value);
  const QStringList sections = pattern.split(';');
  const Section pos = parse(sections[0]);
  // An empty second section, as in "0.00;", is treated as if it were absent.
  const bool hasNegative = sections.size() > 1 && !sections[1].isEmpty();
  // A value that rounds to zero shows as zero, never as "-0.00".
  if (value < 0 && !isZeroAt(-value, hasNegative ? parse(sections[1]).maxFrac : pos.maxFrac)) {
    if (hasNegative) {
      const Section neg = parse(sections[1]);
      // No sign is added here; the section must bring its own, as "-#,0.00" does in its prefix.
      return neg.prefix + (neg.hasDigits ? digits(-value, neg) : QString()) + neg.suffix;
    }
    return '-' + pos.prefix + digits(-value, pos) + pos.suffix;
  }
  // Also takes negatives that round to zero, whose sign fabs drops: -0.004 under "0.00" gives
  // "0.00".
  return pos.prefix + (pos.hasDigits ? digits(std::fabs(value), pos) : QString()) + pos.suffix;
}

QString spreadsheetFormat(const QString& pattern) {
  if (pattern.isEmpty()) return {};
  auto quoted = [](const QString& text) { return text.isEmpty() ? text : '"' + text + '"'; };
  QStringList out;
  // Sections after the second are dropped, as formatNumber ignores them too.
  for (const QString& text : pattern.split(';').mid(0, 2)) {
    const Section s = parse(text);
    QString number;
    if (s.hasDigits) {
      // "0" for every digit always shown, "#" before them; grouping needs four places.
      const int places = std::max(s.grouping ? 4 : 1, s.minInt);
      // "#,0.00" has minInt 1 and needs four places: "###0", with the comma "#,##0", with the
      // decimals "#,##0.00".
      number = QString(places - s.minInt, '#') + QString(s.minInt, '0');
      if (s.grouping) number.insert(number.size() - 3, ',');
      if (s.maxFrac > 0) number += '.' + QString(s.minFrac, '0') + QString(s.maxFrac - s.minFrac, '#');
    }
    out << quoted(s.prefix) + number + quoted(s.suffix);
  }
  return out.join(';');
}

QString formatValue(const QVariant& value, const QString& pattern) {
  if (value.isNull()) return {};
  if (isNumber(value)) return formatNumber(value.toDouble(), pattern);
  const QString text = value.toString();
  // Returned before any parsing, so a text such as "007" keeps its zeros; under the pattern "0" it
  // would become "7".
  if (pattern.isEmpty()) return text;
  bool ok = false;
  const double d = text.trimmed().toDouble(&ok);
  return ok ? formatNumber(d, pattern) : text;
}

}  // namespace num
