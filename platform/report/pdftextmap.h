#pragma once
#include <QByteArray>
#include <QHash>
#include <QRawFont>
#include <QSet>
#include <QString>

class QFont;

namespace report {

// Qt writes a PDF font's text map (ToUnicode) by asking, for each glyph,
// the lowest code point the font maps to it. The CJK fonts draw many common
// ideographs with the glyph of a radical look-alike (页 and ⻚, 户 and ⼾),
// so copying, searching or reading the PDF aloud gave the radical. This
// records which character was printed with which glyph of which font and
// rewrites the maps to name those characters.
class PrintedGlyphs {
 public:
  void record(const QFont& font, const QString& text);

  // The PDF with its text maps mended; unchanged when nothing needs it or
  // the file is not laid out as Qt writes it.
  QByteArray mend(const QByteArray& pdf) const;

 private:
  struct FontGlyphs {
    QRawFont font;
    QSet<char32_t> printed;
    QHash<quint32, char32_t> charOfGlyph;  // the first character printed with each glyph
  };
  static bool mendMap(const FontGlyphs& font, const QByteArray& cmap, QByteArray* out);

  QHash<QByteArray, FontGlyphs> fonts_;  // by PostScript name, as the PDF names them
  QHash<QString, QByteArray> nameOfFont_;  // QFont::key() -> PostScript name ("" = none)
};

}  // namespace report
