/*
 * Records which glyphs Qt's text layout picks for printed text, then uses that record to correct
 * the character maps of the finished PDF. record() fills fonts_ by way of fontOf(), one entry per
 * PostScript name; mend() strips the subset tag from each BaseFont in the PDF to find that entry
 * again. mend() also gathers the codes the pages draw and passes them with each map to mendMap(),
 * which pairs codes with glyphs purely by position. So the texts have to be recorded in drawing
 * order before mend() runs. Structure that is not recognised leaves the PDF, or just that map,
 * unchanged.
 */
#include "platform/report/pdftextmap.h"

#include <QFont>
#include <QList>
#include <QGlyphRun>
#include <QRegularExpression>
#include <QTextLayout>
#include <algorithm>
#include <limits>
#include <map>
#include <vector>

namespace report {

namespace {

// The PostScript name (name record 6), which the PDF writer uses as the
// font's BaseFont.
QByteArray postscriptName(const QRawFont& font) {
  const QByteArray t = font.fontTable("name");
  // Reads a big-endian 16-bit value, or -1 past the end, so a missing or truncated table fails the
  // checks below instead of being read out of bounds.
  auto u16 = [&](qsizetype at) -> int { return at + 2 <= t.size() ? (uchar(t[at]) << 8) | uchar(t[at + 1]) : -1; };
  const int count = u16(2), strings = u16(4);
  if (count < 0 || strings < 0) return {};
  QByteArray mac;
  for (int i = 0; i < count; ++i) {
    // The table has a 6-byte header and 12-byte records: record 2 starts at 30, with its name id
    // at 36, length at 38 and offset at 40. That offset counts from `strings`.
    const qsizetype r = 6 + 12 * qsizetype(i);
    const int platform = u16(r), nameId = u16(r + 6), length = u16(r + 8), offset = u16(r + 10);
    if (nameId != 6 || offset < 0 || length < 0 || strings + offset + length > t.size()) continue;
    const QByteArray raw = t.mid(strings + offset, length);
    if (platform == 0 || platform == 3) {
      QString s;
      for (qsizetype k = 0; k + 1 < raw.size(); k += 2) s += QChar(char16_t((uchar(raw[k]) << 8) | uchar(raw[k + 1])));
      // Spaces must go because mend() looks the name up exactly as its BaseFont pattern captures
      // it, and that capture stops at white space.
      return s.toLatin1().replace(' ', '_');
    }
    // A single-byte Macintosh name is only a fallback: the loop goes on, and a later Unicode
    // record still wins.
    if (platform == 1 && mac.isEmpty()) mac = raw;
  }
  return mac.replace(' ', '_');
}

// Goes through the font's character map alone, without shaping. 0 means the font has no glyph for
// the character.
quint32 glyphOf(const QRawFont& font, char32_t c) {
  const QList<quint32> g = font.glyphIndexesForString(QString::fromUcs4(&c, 1));
  return g.isEmpty() ? 0 : g.first();
}

// Writes four digits per UTF-16 unit, so a character above U+FFFF comes out as its surrogate pair:
// U+20000 gives D840DC00.
QByteArray utf16Hex(const QString& s) {
  QByteArray out;
  for (QChar c : s) out += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
  return out;
}

QString fromUtf16Hex(const QByteArray& hex) {
  const QByteArray b = QByteArray::fromHex(hex);
  QString s;
  for (qsizetype i = 0; i + 1 < b.size(); i += 2) s += QChar(char16_t((uchar(b[i]) << 8) | uchar(b[i + 1])));
  return s;
}

// The tokens of a CMap body that matter here: <hex>, [ ], and words.
QList<QByteArray> tokens(const QByteArray& text) {
  QList<QByteArray> out;
  qsizetype i = 0;
  const qsizetype n = text.size();
  while (i < n) {
    const char c = text[i];
    if (c == ' ' || c == '\n' || c == '\r' || c == '\t') {
      ++i;
    } else if (c == '<') {
      // An unclosed string takes the rest of the text; lacking its '>', it then fails isHex() and
      // the parser stops there.
      qsizetype end = text.indexOf('>', i);
      if (end < 0) end = n;
      out.append(text.mid(i, end - i + 1));
      i = end + 1;
    } else if (c == '[' || c == ']') {
      out.append(QByteArray(1, c));
      ++i;
    } else {
      // The current character is none of the stop characters here, so the word has at least one
      // character and the loop moves on.
      qsizetype j = i;
      while (j < n && !QByteArrayView(" \n\r\t<[]").contains(text[j])) ++j;
      out.append(text.mid(i, j - i));
      i = j;
    }
  }
  return out;
}

bool isHex(const QByteArray& t) { return t.startsWith('<') && t.endsWith('>'); }
QByteArray hexBody(const QByteArray& t) { return t.mid(1, t.size() - 2); }

qsizetype skipSpace(const QByteArray& b, qsizetype i) {
  while (i < b.size() && (b[i] == ' ' || b[i] == '\n' || b[i] == '\r' || b[i] == '\t')) ++i;
  return i;
}

// Leaves *i just past the digits, so calls can be chained. Signs are not accepted, which keeps -1
// free to mean "no number here" or overflow.
qint64 numberAt(const QByteArray& b, qsizetype* i) {
  *i = skipSpace(b, *i);
  qsizetype j = *i;
  while (j < b.size() && b[j] >= '0' && b[j] <= '9') ++j;
  bool ok = false;
  const qint64 v = b.mid(*i, j - *i).toLongLong(&ok);
  *i = j;
  return ok ? v : -1;
}

}  // namespace

// Returns the record for a face, or null if the font is invalid or has no PostScript name. The
// name is cached per face, an empty one included, so the name table is parsed once. Faces with the
// same PostScript name share one record and keep the first raw font.
PrintedGlyphs::FontGlyphs* PrintedGlyphs::fontOf(const QRawFont& raw) {
  if (!raw.isValid()) return nullptr;
  const QString face = raw.familyName() + u'\n' + raw.styleName();
  auto known = nameOfFace_.constFind(face);
  if (known == nameOfFace_.constEnd()) {
    const QByteArray name = postscriptName(raw);
    if (!name.isEmpty() && !fonts_.count(name)) fonts_[name].font = raw;
    known = nameOfFace_.insert(face, name);
  }
  return known->isEmpty() ? nullptr : &fonts_[*known];
}

void PrintedGlyphs::record(const QFont& font, const QString& text, bool singleLine, QPaintDevice* device) {
  if (text.isEmpty()) return;
  // Line ends as the painter's text drawing treats them.
  QString laid = text;
  // Each replacement is one unit for one, so positions in `laid` match those in the layout.
  // QTextLayout breaks at a line separator, not at a line feed: "A\r\nB" becomes A, space,
  // separator, B.
  for (QChar& c : laid) {
    if (c == u'\r' || (singleLine && c == u'\n')) c = u' ';
    else if (c == u'\n') c = QChar::LineSeparator;
  }
  QTextLayout layout(laid, font, device);
  layout.beginLayout();
  // The width is practically unlimited, so lines end only at separators and no wrapping changes
  // the glyph order.
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine())
    line.setLineWidth(std::numeric_limits<int>::max() / 4);
  layout.endLayout();

  bool unnamed = false;
  for (int l = 0; l < layout.lineCount(); ++l)
    for (const QGlyphRun& run : layout.lineAt(l).glyphRuns()) {
      // The run's own font is used, not the requested one: font fallback can spread one text over
      // several fonts, and a glyph number means something only within its font.
      FontGlyphs* f = fontOf(run.rawFont());
      if (!f) continue;
      for (quint32 g : run.glyphIndexes()) {
        // Repeats are logged too, because mendMap() needs one entry for each code drawn.
        f->drawn.push_back(g);
        unnamed = unnamed || !f->textOfGlyph.contains(g);
      }
    }
  // If each glyph already has its text, the pass below would add nothing to textOfGlyph.
  if (!unnamed) return;

  // Which characters each glyph stands for: a character's glyphs are those
  // of its cluster, so the characters of a ligature share theirs.
  struct Drawn {
    FontGlyphs* font;
    quint32 glyph;
    QPointF position;  // tells a ligature from the same glyph drawn twice
    bool operator==(const Drawn&) const = default;
  };
  // `previous` holds the glyphs of the last character handled, `named` those among them that got
  // their first text from the current cluster.
  std::vector<Drawn> previous, named;
  const QList<uint> chars = laid.toUcs4();
  int at = 0;
  for (uint c : chars) {
    // `at` counts UTF-16 units, as layout positions do, while the loop goes by code point.
    const int units = QChar::requiresSurrogates(c) ? 2 : 1;
    std::vector<Drawn> glyphs;
    for (const QGlyphRun& run : layout.glyphRuns(at, units))
      if (FontGlyphs* f = fontOf(run.rawFont())) {
        const QList<quint32> g = run.glyphIndexes();
        const QList<QPointF> p = run.positions();
        for (qsizetype k = 0; k < g.size() && k < p.size(); ++k) glyphs.push_back({f, g[k], p[k]});
      }
    at += units;
    if (c < 0x20 || c == QChar::LineSeparator) continue;
    const char32_t u = c;
    const QString ch = QString::fromUcs4(&u, 1);
    // The same glyphs at the same positions mean the same cluster. For an "fi" ligature, "f" names
    // the glyph "f" and "i" extends it to "fi". Only glyphs in `named` are extended; otherwise the
    // next "fi" in the text would turn the entry into "fifi".
    if (!glyphs.empty() && glyphs == previous) {
      for (const Drawn& d : glyphs) d.font->printed.insert(c);
      for (const Drawn& d : named) d.font->textOfGlyph[d.glyph] += ch;
      continue;
    }
    previous = glyphs;
    named.clear();
    for (const Drawn& d : glyphs) {
      d.font->printed.insert(c);
      // The first text printed with a glyph stays; later characters drawn with it are only added
      // to `printed`.
      if (!d.font->textOfGlyph.contains(d.glyph)) {
        d.font->textOfGlyph.insert(d.glyph, ch);
        named.push_back(d);
      }
    }
  }
}

// Parses the map's entries, corrects wrong names, fills gaps where codes and glyphs pair up, and
// writes the entries back. Returns false with *out untouched when the entries do not parse or
// nothing changed.
bool PrintedGlyphs::mendMap(const FontGlyphs& font, const std::vector<quint32>& codes, const QByteArray& cmap,
                            QByteArray* out) {
  static const QByteArray kRangeEnd("endcodespacerange");
  // Everything up to the code space range and from "endcmap" on is copied as it is; only the part
  // between is rebuilt.
  qsizetype begin = cmap.indexOf(kRangeEnd);
  if (begin < 0) return false;
  begin += kRangeEnd.size();
  const qsizetype end = cmap.indexOf("endcmap", begin);
  if (end < 0) return false;

  std::map<quint32, QString> map;
  int codeDigits = 4;
  const QList<QByteArray> t = tokens(cmap.mid(begin, end - begin));
  auto code = [&](const QByteArray& hex) {
    // Remembers the width of the last code read, so that rewritten codes have as many digits.
    codeDigits = int(hexBody(hex).size());
    return hexBody(hex).toUInt(nullptr, 16);
  };
  for (qsizetype i = 0; i < t.size(); ++i) {
    if (t[i] == "beginbfchar") {
      for (++i; i + 1 < t.size() && isHex(t[i]) && isHex(t[i + 1]); i += 2)
        map[code(t[i])] = fromUtf16Hex(hexBody(t[i + 1]));
      if (i >= t.size() || t[i] != "endbfchar") return false;
    } else if (t[i] == "beginbfrange") {
      for (++i; i + 2 < t.size() && isHex(t[i]) && isHex(t[i + 1]);) {
        const quint32 lo = code(t[i]), hi = code(t[i + 1]);
        // A reversed range, or one of more than 65536 codes, rejects the whole map.
        if (hi < lo || hi - lo > 0xFFFF) return false;
        if (isHex(t[i + 2])) {
          QString dst = fromUtf16Hex(hexBody(t[i + 2]));
          if (dst.isEmpty()) return false;
          // With a single destination the last unit goes up by one per code: <0003> <0005> <0041>
          // maps 3, 4 and 5 to A, B and C.
          for (quint32 c = lo; c <= hi; ++c) {
            map[c] = dst;
            dst.back() = QChar(char16_t(dst.back().unicode() + 1));
          }
          i += 3;
        } else if (t[i + 2] == "[") {
          i += 3;
          // The array form lists a separate text for each code in the range.
          for (quint32 c = lo; c <= hi && i < t.size() && isHex(t[i]); ++c, ++i) map[c] = fromUtf16Hex(hexBody(t[i]));
          if (i >= t.size() || t[i] != "]") return false;
          ++i;
        } else {
          return false;
        }
      }
      if (i >= t.size() || t[i] != "endbfrange") return false;
    }
  }

  // The glyph behind each code, from the codes the pages draw matched one
  // for one with the glyphs recorded; any disagreement (with itself or with
  // a glyph the map names) leaves the map's gaps as they are.
  std::map<quint32, quint32> glyphOfCode, codeOfGlyph;
  bool matched = codes.size() == font.drawn.size();
  for (size_t i = 0; matched && i < codes.size(); ++i) {
    // emplace() keeps an earlier pair, so comparing both results checks the pairing in both
    // directions. Codes 1, 2, 1 fit glyphs 40, 57, 40, but not 40, 57, 41, where code 1 would
    // stand for two glyphs.
    const auto g = glyphOfCode.emplace(codes[i], font.drawn[i]).first;
    const auto c = codeOfGlyph.emplace(font.drawn[i], codes[i]).first;
    matched = g->second == font.drawn[i] && c->second == codes[i];
  }
  // Checks the pairing against the names already in the map. This has to come before the
  // corrections below, which may put in texts of several characters or ones the font maps to no
  // glyph.
  for (auto it = map.begin(); matched && it != map.end(); ++it) {
    const auto g = glyphOfCode.find(it->first);
    const QList<uint> named = it->second.toUcs4();
    matched = it->first == 0 || g == glyphOfCode.end() ||
              (named.size() == 1 && g->second == glyphOf(font.font, named[0]));
  }
  if (!matched) glyphOfCode.clear();

  bool changed = false;
  // Corrects a name that was not printed in this font although its glyph was. If the map says ⻚
  // and only 页 was printed with that glyph, the entry becomes 页. This needs no pairing of codes,
  // so it works even when that failed.
  for (auto& [cid, text] : map) {
    const QList<uint> named = text.toUcs4();
    if (named.size() != 1 || font.printed.contains(named[0])) continue;
    const quint32 g = glyphOf(font.font, named[0]);
    const QString printed = g ? font.textOfGlyph.value(g) : QString();
    if (!printed.isEmpty() && printed != text) {
      text = printed;
      changed = true;
    }
  }
  // Fills in codes that were drawn but have no entry, such as those of glyphs reached only through
  // shaping.
  for (const auto& [code, glyph] : glyphOfCode) {
    if (code == 0 || map.count(code)) continue;
    const QString printed = font.textOfGlyph.value(glyph);
    if (printed.isEmpty()) continue;
    map[code] = printed;
    changed = true;
  }
  if (!changed) return false;

  QByteArray body = "\n";
  auto it = map.begin();
  while (it != map.end()) {
    QByteArray block;
    int n = 0;
    // A CMap block may hold at most 100 entries, so 250 entries are written as blocks of 100, 100
    // and 50.
    for (; it != map.end() && n < 100; ++it, ++n)
      block += '<' + QByteArray::number(it->first, 16).rightJustified(codeDigits, '0').toUpper() + "> <" +
               utf16Hex(it->second) + ">\n";
    body += QByteArray::number(n) + " beginbfchar\n" + block + "endbfchar\n";
  }
  *out = cmap.left(begin) + body + cmap.mid(end);
  return true;
}

// Copies the objects in file order under their old numbers, swapping in the mended maps, then
// writes a new cross-reference table because the offsets after a changed map move.
QByteArray PrintedGlyphs::mend(const QByteArray& pdf) const {
  if (fonts_.empty()) return pdf;
  const qsizetype startxref = pdf.lastIndexOf("startxref");
  if (startxref < 0) return pdf;
  qsizetype pos = startxref + 9;
  const qint64 xref = numberAt(pdf, &pos);
  // A file whose startxref does not lead to a plain "xref" table is returned unchanged.
  if (xref <= 0 || xref >= pdf.size() || pdf.mid(xref, 4) != "xref") return pdf;

  // The classic cross-reference table Qt writes: object number -> offset.
  std::map<int, qint64> offsets;
  int size = 0;
  pos = xref + 4;
  // Each subsection is a first number and a count, then that many entries of offset, generation
  // and n or f. Only entries in use (n) are kept.
  for (;;) {
    pos = skipSpace(pdf, pos);
    if (pdf.mid(pos, 7) == "trailer") break;
    const qint64 first = numberAt(pdf, &pos), count = numberAt(pdf, &pos);
    if (first < 0 || count < 0) return pdf;
    for (qint64 k = 0; k < count; ++k) {
      const qint64 offset = numberAt(pdf, &pos);
      numberAt(pdf, &pos);  // generation
      pos = skipSpace(pdf, pos);
      if (offset < 0 || pos >= pdf.size()) return pdf;
      if (pdf[pos] == 'n') offsets[int(first + k)] = offset;
      ++pos;
    }
    size = std::max(size, int(first + count));
  }
  // The trailer can be reused as it stands because objects keep their numbers.
  const QByteArray trailer = pdf.mid(pos, startxref - pos);

  struct Object {
    int number;
    qint64 begin, end;
  };
  std::vector<Object> objects;
  for (auto [number, offset] : offsets) objects.push_back({number, offset, 0});
  std::sort(objects.begin(), objects.end(), [](const Object& a, const Object& b) { return a.begin < b.begin; });
  for (size_t i = 0; i < objects.size(); ++i) {
    // An object's bytes run to the start of the next one in the file, and the last one's to the
    // table, hence the sort by offset.
    objects[i].end = i + 1 < objects.size() ? objects[i + 1].begin : xref;
    if (objects[i].end < objects[i].begin || objects[i].begin >= pdf.size()) return pdf;
  }
  if (objects.empty()) return pdf;
  auto bytesOf = [&](int number) -> QByteArray {
    for (const Object& o : objects)
      if (o.number == number) return pdf.mid(o.begin, o.end - o.begin);
    return {};
  };

  static const QRegularExpression baseFont(QStringLiteral(R"(/BaseFont\s*/([^\s/<>\[\]()]+))"));
  static const QRegularExpression toUnicode(QStringLiteral(R"(/ToUnicode\s+(\d+)\s+0\s+R)"));
  static const QRegularExpression length(QStringLiteral(R"(/Length\s+(\d+)(\s+0\s+R)?)"));
  static const QRegularExpression subsetTag(QStringLiteral("^[A-Z]{6}\\+"));
  // A stream object's data: where it starts, how long, and its dictionary.
  struct Stream {
    QByteArray bytes;
    QString head;
    qsizetype data = 0, length = -1;
    QRegularExpressionMatch lengthKey;
  };
  // Any failure leaves length at -1, which callers must test before using the data.
  auto streamOf = [&](int number) {
    Stream s;
    s.bytes = bytesOf(number);
    const qsizetype keyword = s.bytes.indexOf("stream");
    if (keyword < 0) return s;
    // Latin-1 gives one character per byte, so match positions in `head` are also valid in
    // `bytes`.
    s.head = QString::fromLatin1(s.bytes.left(keyword));
    s.lengthKey = length.match(s.head);
    if (!s.lengthKey.hasMatch()) return s;
    qint64 dataLength = s.lengthKey.captured(1).toLongLong();
    // With "/Length 12 0 R" the number names object 12, and the real length is read after that
    // object's "obj".
    if (!s.lengthKey.captured(2).isEmpty()) {
      const QByteArray lengthObject = bytesOf(int(dataLength));
      qsizetype at = lengthObject.indexOf("obj");
      if (at < 0) return s;
      at += 3;
      dataLength = numberAt(lengthObject, &at);
    }
    s.data = keyword + 6;
    if (s.bytes.mid(s.data, 2) == "\r\n") s.data += 2;
    else if (s.data < s.bytes.size() && s.bytes[s.data] == '\n') s.data += 1;
    if (dataLength >= 0 && s.data + dataLength <= s.bytes.size()) s.length = dataLength;
    return s;
  };

  // The codes drawn with each font, in drawing order, from the pages'
  // content streams; Qt names a page's fonts /F<object number>.
  static const QRegularExpression pageType(QStringLiteral(R"(/Type\s*/Page\b(?!s))"));
  static const QRegularExpression contents(QStringLiteral(R"(/Contents\s+(\d+)\s+0\s+R)"));
  std::map<int, std::vector<quint32>> drawnCodes;
  // Once false, no font gets its gaps filled, since one missed code would shift the pairing; wrong
  // names are still corrected.
  bool codesKnown = true;
  for (const auto& [number, offset] : offsets) {  // pages are numbered in page order
    const QString dict = QString::fromLatin1(pdf.mid(offset, 4096));
    if (!pageType.match(dict.left(dict.indexOf(QLatin1String("endobj")))).hasMatch()) continue;
    const auto c = contents.match(dict);
    const Stream s = c.hasMatch() ? streamOf(c.captured(1).toInt()) : Stream{};
    if (s.length < 0) {
      codesKnown = false;
      break;
    }
    QByteArray content = s.bytes.mid(s.data, s.length);
    if (s.head.contains(QLatin1String("/FlateDecode"))) {
      // qUncompress() expects a big-endian 32-bit size before the zlib data, which a PDF stream
      // does not have. For 1000 compressed bytes the estimate is 4000, written 00 00 0F A0.
      const qint64 guess = std::min<qint64>(qint64(content.size()) * 4, 0x7FFFFFFF);
      const char size[4] = {char(guess >> 24), char(guess >> 16), char(guess >> 8), char(guess)};
      content = qUncompress(QByteArray(size, 4) + content);
    } else if (s.head.contains(QLatin1String("/Filter"))) {
      codesKnown = false;
      break;
    }
    // Starts unset on each page, so text shown before a font is chosen makes the codes unknown.
    std::vector<quint32>* codes = nullptr;
    const QList<QByteArray> words = content.simplified().split(' ');
    for (qsizetype i = 0; i < words.size(); ++i) {
      // Operands come before their operator: in "/F12 10 Tf" the font name is two words back and
      // selects object 12.
      if (words[i] == "Tf" && i >= 2 && words[i - 2].startsWith("/F")) {
        codes = &drawnCodes[words[i - 2].mid(2).toInt()];
      } else if ((words[i] == "Tj" || words[i] == "TJ") && i >= 1) {
        const QByteArray& shown = words[i - 1];
        // Only a lone hex string with four digits per code is understood.
        if (!codes || !isHex(shown) || hexBody(shown).size() % 4) {
          codesKnown = false;
          break;
        }
        // Starts after the '<': <00030004> yields codes 3 and 4, and the loop stops at the '>'.
        for (qsizetype k = 1; k + 4 < shown.size(); k += 4) codes->push_back(shown.mid(k, 4).toUInt(nullptr, 16));
      }
    }
    if (!codesKnown) break;
  }

  std::map<int, QByteArray> replaced;
  for (const Object& o : objects) {
    const QByteArray bytes = pdf.mid(o.begin, std::min<qint64>(o.end - o.begin, 4096));
    if (!bytes.contains("/ToUnicode") || bytes.contains("stream")) continue;
    const QString dict = QString::fromLatin1(bytes);
    const auto fontName = baseFont.match(dict), map = toUnicode.match(dict);
    if (!fontName.hasMatch() || !map.hasMatch()) continue;
    const auto font = fonts_.find(fontName.captured(1).remove(subsetTag).toLatin1());
    if (font == fonts_.end()) continue;
    const int number = map.captured(1).toInt();
    // A map shared by several fonts is replaced once, for the first of them in file order that
    // needs it.
    if (replaced.count(number)) continue;
    const Stream s = streamOf(number);
    if (s.length < 0 || s.head.contains(QLatin1String("/Filter"))) continue;  // Qt writes the map plain
    const auto codes = drawnCodes.find(o.number);
    const std::vector<quint32> none;
    QByteArray mended;
    const std::vector<quint32>& drawn = codesKnown && codes != drawnCodes.end() ? codes->second : none;
    if (!mendMap(font->second, drawn, s.bytes.mid(s.data, s.length), &mended)) continue;
    const auto& len = s.lengthKey;
    // Puts the new length directly into the dictionary, even where it was a reference, and keeps
    // the bytes around it, from the rest of the dictionary to the end of the object.
    replaced[number] = s.bytes.left(len.capturedStart()) + "/Length " + QByteArray::number(mended.size()) +
                       s.bytes.mid(len.capturedEnd(), s.data - len.capturedEnd()) + mended +
                       s.bytes.mid(s.data + s.length);
  }
  if (replaced.empty()) return pdf;

  QByteArray out = pdf.left(objects.front().begin);
  std::map<int, qint64> newOffsets;
  for (const Object& o : objects) {
    newOffsets[o.number] = out.size();
    auto r = replaced.find(o.number);
    out += r != replaced.end() ? r->second : pdf.mid(o.begin, o.end - o.begin);
  }
  const qint64 newXref = out.size();
  out += "xref\n0 " + QByteArray::number(size) + "\n";
  // Each entry must be exactly 20 bytes, including the space before the line feed. Numbers without
  // an object are written as free entries.
  for (int n = 0; n < size; ++n) {
    auto it = newOffsets.find(n);
    out += it == newOffsets.end() ? QByteArray("0000000000 65535 f \n")
                                  : QByteArray::number(it->second).rightJustified(10, '0') + " 00000 n \n";
  }
  out += trailer + "startxref\n" + QByteArray::number(newXref) + "\n%%EOF\n";
  return out;
}

}  // namespace report
