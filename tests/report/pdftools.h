#pragma once
#include <QDir>
#include <QFont>
#include <QHash>
#include <QRawFont>
#include <QImage>
#include <QProcess>
#include <QString>
#include <QStringList>

// Reading rendered PDFs back with poppler's command-line tools.
namespace pdftools {

inline QString run(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  p.waitForFinished(30000);
  return QString::fromUtf8(p.readAllStandardOutput());
}

// Text of one page (1-based) or of the whole file (page 0). The CJK font
// draws some ideographs and their Kangxi radical look-alikes with one
// glyph, and the text map may name the radical; fold them back.
inline QString text(const QString& pdf, int page = 0) {
  QStringList args{"-layout"};
  if (page > 0) args << "-f" << QString::number(page) << "-l" << QString::number(page);
  static const QHash<QChar, QChar> fold = [] {
    // Radical -> the ideograph the font draws with the same glyph.
    QRawFont font = QRawFont::fromFont(QFont("Noto Sans CJK SC"));
    QHash<quint32, QChar> ideographOfGlyph;
    for (char16_t u = 0x4E00; u <= 0x9FFF; ++u) {
      QList<quint32> g = font.glyphIndexesForString(QString(QChar(u)));
      if (!g.isEmpty() && g[0] && !ideographOfGlyph.contains(g[0])) ideographOfGlyph.insert(g[0], QChar(u));
    }
    QHash<QChar, QChar> map;
    for (char16_t u = 0x2E80; u <= 0x2FDF; ++u) {
      QList<quint32> g = font.glyphIndexesForString(QString(QChar(u)));
      if (!g.isEmpty() && ideographOfGlyph.contains(g[0])) map.insert(QChar(u), ideographOfGlyph[g[0]]);
    }
    return map;
  }();
  QString out = run("pdftotext", args << pdf << "-");
  for (QChar& c : out) c = fold.value(c, c);
  return out;
}

inline QString info(const QString& pdf, const QString& key) {
  for (const QString& line : run("pdfinfo", {pdf}).split('\n'))
    if (line.startsWith(key + ":")) return line.mid(key.size() + 1).trimmed();
  return {};
}

inline int pageCount(const QString& pdf) { return info(pdf, "Pages").toInt(); }

// Every image embedded in the file, in page order.
inline QList<QImage> images(const QString& pdf, const QString& workDir) {
  run("pdfimages", {"-png", pdf, workDir + "/img"});
  QList<QImage> out;
  for (const QString& f : QDir(workDir).entryList({"img-*.png"}, QDir::Files, QDir::Name))
    out.append(QImage(workDir + "/" + f));
  return out;
}

}  // namespace pdftools
