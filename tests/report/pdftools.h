#pragma once
#include <QDir>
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

// Text of one page (1-based) or of the whole file (page 0), as it comes.
inline QString text(const QString& pdf, int page = 0) {
  QStringList args{"-layout"};
  if (page > 0) args << "-f" << QString::number(page) << "-l" << QString::number(page);
  return run("pdftotext", args << pdf << "-");
}

inline QString info(const QString& pdf, const QString& key) {
  for (const QString& line : run("pdfinfo", {pdf}).split('\n'))
    if (line.startsWith(key + ":")) return line.mid(key.size() + 1).trimmed();
  return {};
}

inline int pageCount(const QString& pdf) { return info(pdf, "Pages").toInt(); }

// The texts of `expected` that `text` does not hold whole (a number cut
// over two lines of a cell is two pieces); empty ones are passed over.
inline QStringList missing(const QString& text, const QStringList& expected) {
  QStringList out;
  for (const QString& e : expected)
    if (!e.isEmpty() && !text.contains(e)) out << e;
  return out;
}

// Every image embedded in the file, in page order.
inline QList<QImage> images(const QString& pdf, const QString& workDir) {
  run("pdfimages", {"-png", pdf, workDir + "/img"});
  QList<QImage> out;
  for (const QString& f : QDir(workDir).entryList({"img-*.png"}, QDir::Files, QDir::Name))
    out.append(QImage(workDir + "/" + f));
  return out;
}

}  // namespace pdftools
