/*
 * Turns typed text, money amounts and payment fields into the forms the program stores or sends.
 * Both sanitize functions go through normalise, which drops control characters and then applies
 * the replacement table, skipping flagged rows for the star variant. amountInCapitals validates
 * its input, reduces it to a string of fen digits and spells that from the left, each digit taking
 * its unit from its position counted from the right. The remaining functions stand alone.
 */
#include "core/services/text.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include "platform/base/paths.h"

namespace {

struct Replacement {
  char16_t from;
  const char16_t* to;  // empty: removed
  bool keptByStarVariant;
};

// In the order they are applied.
constexpr Replacement kReplacements[] = {
    {u'\'', u"\u2018", false}, {u'?', u"\uFF1F", false}, {u'%', u"\uFF05", false},
    {u'!', u"\uFF01", false},  {u'$', u"\uFFE5", false}, {u'&', u"\uFF06", false},
    {u',', u"\uFF0C", false},  {u'(', u"\uFF08", true},  {u')', u"\uFF09", true},
    {u'+', u"\uFF0B", true},   {u'-', u"\uFF0D", true},  {u'/', u"\uFF0F", true},
    {u'@', u"\uFF20", false},  {u'^', u"", false},       {u'~', u"\uFF5E", false},
    {u'`', u"", false},        {u'"', u"\u201C", false},
};

// A server reads a text only up to an embedded NUL, and other control
// characters are invisible in every box: both engines must store the same
// text, so they go (tab and newline stay, notes have lines).
bool isDroppedControl(QChar c) { return c.unicode() < 0x20 && c != u'\t' && c != u'\n'; }

// No replacement yields a character the table looks for, so sanitising twice changes nothing more.
// A carriage return is among the dropped controls: CR LF becomes a plain newline.
QString normalise(const QString& text, bool keepStarVariant) {
  QString out = text;
  out.removeIf(isDroppedControl);
  for (const auto& r : kReplacements) {
    if (keepStarVariant && r.keptByStarVariant) continue;
    out.replace(QChar(r.from), QString::fromUtf16(r.to));
  }
  return out;
}

const char16_t* const kDigits[] = {u"零", u"壹", u"贰", u"叁", u"肆", u"伍", u"陆", u"柒", u"捌", u"玖"};

// Position 1 is fen and 3 the ones of yuan, so 7 is the ten-thousands, and each fourth position
// after it starts a higher unit.
bool isGroupPosition(int p) { return p >= 7 && (p - 7) % 4 == 0; }

QString groupUnit(int p) {
  switch (p) {
    case 7: return QStringLiteral("万");
    case 11: return QStringLiteral("亿");
    case 15: return QStringLiteral("万亿");
    case 19: return QStringLiteral("亿亿");
    case 23: return QStringLiteral("万亿亿");
    default: return QStringLiteral("亿亿亿");  // 27
  }
}

QString unitOf(int p) {
  if (p == 1) return QStringLiteral("分");
  if (p == 2) return QStringLiteral("角");
  // No unit here: the loop in amountInCapitals writes 元 at position 3 itself, because it is needed
  // after a zero digit too.
  if (p == 3) return QString();
  if (isGroupPosition(p)) return groupUnit(p);
  switch ((p - 4) % 4) {
    case 0: return QStringLiteral("拾");
    case 1: return QStringLiteral("佰");
    default: return QStringLiteral("仟");
  }
}

}  // namespace

QString sanitizeText(const QString& text) { return normalise(text, false); }
QString sanitizeTextKeepStar(const QString& text) { return normalise(text, true); }

QString amountInCapitals(const QString& amount) {
  QString t = amount;
  QString sign;
  if (t.startsWith(u'-')) {
    sign = QStringLiteral("负");
    t.remove(0, 1);
  }
  if (t.isEmpty() || t.count(u'.') > 1) return QString();
  // ASCII digits only: other Unicode digits would index past the numerals.
  for (QChar c : t)
    if ((c < u'0' || c > u'9') && c != u'.') return QString();
  if (t == QLatin1String(".")) return QString();

  // Fen straight from the digits: two decimals kept, further ones dropped.
  const int point = t.indexOf(u'.');
  QString whole = point < 0 ? t : t.left(point);
  const QString fraction = point < 0 ? QString() : t.mid(point + 1);
  while (whole.startsWith(u'0')) whole.remove(0, 1);
  // "12.345" gives "1234" and "5" gives "500", so the last two digits are always jiao and fen.
  const QString s = whole + (fraction + QStringLiteral("00")).left(2);
  // The highest unit, at position 27, covers positions up to 30; a digit at 31 would need a unit
  // groupUnit does not have.
  if (s.size() > 30) return QString();

  QString out;
  // A run of zeros becomes one 零, written only when a non-zero digit follows: 1005 reads 壹仟零伍元整.
  bool zeroPending = false;
  // Tells whether a zero at a group position must still write the unit: 100000 needs 万 after 壹拾,
  // but 100000000 reads 壹亿元整 with no 万.
  bool groupOpen = true;
  for (int i = 0; i < s.size(); ++i) {
    const int p = int(s.size()) - i;
    const int digit = s.at(i).unicode() - '0';
    if (digit != 0) {
      if (zeroPending) out += QStringLiteral("零");
      out += QString::fromUtf16(kDigits[digit]) + unitOf(p);
      zeroPending = false;
      groupOpen = !isGroupPosition(p);
    } else {
      zeroPending = true;
      if (isGroupPosition(p) && groupOpen) {
        out += groupUnit(p);
        zeroPending = groupOpen = false;
      }
    }
    if (p == 3) {
      out += QStringLiteral("元");
      zeroPending = false;
    }
  }
  if (s.endsWith(QLatin1String("00"))) out += QStringLiteral("整");
  // A zero amount reads "零元整", with no sign in front.
  if (out.isEmpty() || out == QStringLiteral("整")) return QStringLiteral("零元整");
  return sign + out;
}

QString todayWeekdayName(const QDate& today) {
  static const char16_t* const names[] = {u"星期日 ", u"星期一 ", u"星期二 ", u"星期三 ",
                                          u"星期四 ", u"星期五 ", u"星期六 "};
  // Qt counts Monday as 1 and Sunday as 7, so the remainder puts Sunday at index 0.
  return QString::fromUtf16(names[today.dayOfWeek() % 7]);
}

// The search resumes one character after each hit, so overlapping hits count: "aa" in "aaa" with n
// = 2 gives 2.
int posAfterNth(const QString& part, const QString& text, int n) {
  if (part.isEmpty()) return 0;
  int sum = 0;
  int from = 0;
  for (int i = 0; i < n; ++i) {
    const int found = int(text.indexOf(part, from));
    if (found < 0) break;
    sum = found + 1;
    from = found + 1;
  }
  return sum;
}

QString nonce32() {
  static const QString alphabet =
      QStringLiteral("0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
  QString out;
  for (int i = 0; i < 32; ++i) out += alphabet.at(QRandomGenerator::global()->bounded(int(alphabet.size())));
  return out;
}

QString joinParams(const NameValues& pairs) {
  QStringList parts;
  // The caller's order is kept: a=1 and b=2 give "a=1&b=2".
  for (const auto& [name, value] : pairs) parts << name + u'=' + value;
  return parts.join(u'&');
}

// CDATA lets a value carry < and & unescaped.
QString toXml(const NameValues& pairs) {
  QString out = QStringLiteral("<xml> ");
  for (const auto& [name, value] : pairs)
    out += u'<' + name + u'>' + QStringLiteral("<![CDATA[") + value + QStringLiteral("]]>") + QStringLiteral("</") +
           name + u'>';
  return out + QStringLiteral("</xml>");
}

void writeUtf8File(const QString& fileName, const QString& text) {
  // Opening a file does not create its folder, so the folder comes first.
  QDir().mkpath(paths::inProgram(QStringLiteral("tmp")));
  QFile f(paths::inProgram(QStringLiteral("tmp/") + fileName));
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
  f.write("\xEF\xBB\xBF");
  f.write(text.toUtf8());
}
