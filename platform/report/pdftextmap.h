#pragma once
#include <QByteArray>
#include <QHash>
#include <QRawFont>
#include <QSet>
#include <QString>
#include <map>
#include <vector>

class QFont;
class QPaintDevice;

namespace report {

// Qt writes a PDF font's text map (ToUnicode) by asking, for each glyph,
// the lowest code point the font maps to it, and leaves out every glyph the
// font's character map does not reach. Both lose text: the CJK fonts draw
// many common ideographs with the glyph of a radical look-alike (页 and ⻚),
// so the map named the radical; and shaping swaps in glyphs of their own
// (the CJK font's digits after Latin letters, ligatures), which the map left
// out, so "XS2026" read back as "XS". This lays each text out as the painter
// does, records which characters were printed with which glyph of which
// font, and rewrites the maps to name those characters.
class PrintedGlyphs {
 public:
  // Record each text as it is drawn, in drawing order: the glyphs recorded
  // are matched one for one with the codes the pages draw.
  void record(const QFont& font, const QString& text, bool singleLine, QPaintDevice* device = nullptr);

  // The PDF with its text maps mended; unchanged when nothing needs it or
  // the file is not laid out as Qt writes it.
  QByteArray mend(const QByteArray& pdf) const;

 private:
  struct FontGlyphs {
    QRawFont font;
    QSet<char32_t> printed;
    std::vector<quint32> drawn;  // every glyph drawn, in drawing order
    QHash<quint32, QString> textOfGlyph;  // the characters first printed with each glyph
  };
  FontGlyphs* fontOf(const QRawFont& raw);
  static bool mendMap(const FontGlyphs& font, const std::vector<quint32>& codes, const QByteArray& cmap,
                      QByteArray* out);

  std::map<QByteArray, FontGlyphs> fonts_;  // by PostScript name, as the PDF names them; stays put as it grows
  QHash<QString, QByteArray> nameOfFace_;  // family and style -> PostScript name ("" = none)
};

}  // namespace report
