/*
 * Appends entries to error.log in the data folder: a time-stamped headline followed by indented
 * detail lines. Before writing, a file that has reached the limit is moved aside, so one older
 * generation is kept. Failures to open end the call silently, since logging must not disturb the
 * code that reports an error.
 */
#include "platform/base/errorlog.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include "platform/base/paths.h"
#include "platform/base/privatefile.h"
#include "platform/base/wallclock.h"

#include <unistd.h>

namespace errorlog {
namespace {
qint64& currentLimit() {
  static qint64 bytes = 1024 * 1024;
  return bytes;
}
}  // namespace

QString path() { return paths::dataFile(QStringLiteral("error.log")); }

qint64 limit() { return currentLimit(); }
void setLimit(qint64 bytes) { currentLimit() = bytes; }

void append(const QString& shown, const QString& details) {
  const QString file = path();
  QDir().mkpath(paths::dataFolder());
  // A missing file has size 0. The check precedes the write, so the last entry may carry the file
  // past the limit.
  if (QFile(file).size() >= limit()) {
    const QString older = file + QStringLiteral(".1");
    // QFile::rename does not overwrite, so the older log has to go first.
    QFile::remove(older);
    QFile::rename(file, older);
  }
  // The details name statements and values of the business rows.
  const int fd = privatefile::openForAppend(file);
  if (fd < 0) return;
  QFile f;
  // AutoCloseHandle hands the descriptor to QFile once the open succeeds; after a failed open it
  // is still ours to close.
  if (!f.open(fd, QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text, QFileDevice::AutoCloseHandle)) {
    ::close(fd);
    return;
  }
  QString headline = shown;
  headline.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(QLatin1Char('\n'), QLatin1Char(' '));
  QString entry = wallclock::now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) +
                  QStringLiteral("  ") + headline + QLatin1Char('\n');
  for (const QString& line : details.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
    entry += QStringLiteral("    ") + line + QLatin1Char('\n');
  f.write(entry.toUtf8());
}

}  // namespace errorlog
