/*
 * Builds the paths of the program's folders and files from one root, the executable's folder or an
 * override. The root is looked up at each call, so an override moves later paths but not strings
 * already handed out.
 */
#include "platform/base/paths.h"

#include <QCoreApplication>
#include <QDir>

namespace paths {
namespace {
QString& overrideFolder() {
  static QString folder;
  return folder;
}
}  // namespace

QString programFolder() {
  if (!overrideFolder().isEmpty()) return overrideFolder();
  return QCoreApplication::applicationDirPath();
}

// Made absolute now, so a later change of the working directory does not move it.
void setProgramFolder(const QString& folder) { overrideFolder() = QDir(folder).absolutePath(); }

QString inProgram(const QString& relative) { return programFolder() + "/" + relative; }

QString dataFolder() { return inProgram("data"); }

QString dataFile(const QString& fileName) { return dataFolder() + "/" + fileName; }

void ensureProgramFolders() {
  QDir root(programFolder());
  // mkpath accepts folders that already exist, so this can run at every start.
  for (const char* sub : {"data", "report", "Layout", "picture", "skinfiles", "tmp", "模板文件",
                          "ghsht", "khht"})
    root.mkpath(QString::fromUtf8(sub));
}

}  // namespace paths
