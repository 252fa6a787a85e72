#include "platform/ui/translations.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QStandardPaths>
#include <QTranslator>

namespace ui {

bool installQtTranslations() {
  // Parented to the application, so gone with it; a later application loads again.
  static QPointer<QTranslator> base;
  static QPointer<QTranslator> modules;
  if (base) return true;
  const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  auto load = [&](const char* name) -> QTranslator* {
    auto* t = new QTranslator(QCoreApplication::instance());
    if (t->load(QString::fromLatin1(name), folder) && QCoreApplication::installTranslator(t)) return t;
    delete t;
    return nullptr;
  };
  // "qt_zh_CN" pulls in the catalogues of the other modules (serial port,
  // multimedia) where they are installed.
  if (!modules) modules = load("qt_zh_CN");
  base = load("qtbase_zh_CN");
  return base != nullptr;
}

void setDesktopDefaults() {
  QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
  const QString theme = QIcon::themeName();
  if (!theme.isEmpty() && theme != QLatin1String("hicolor")) return;
  // Without a desktop Qt falls back to hicolor, which holds almost no icons,
  // and may not even look in the system's icon folders.
  QStringList folders = QIcon::themeSearchPaths();
  for (const QString& f :
       QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("icons"), QStandardPaths::LocateDirectory))
    if (!folders.contains(f)) folders << f;
  QIcon::setThemeSearchPaths(folders);
  for (const char* name : {"Adwaita", "breeze", "gnome"})
    for (const QString& folder : QIcon::themeSearchPaths())
      if (QFileInfo::exists(folder + '/' + QLatin1String(name) + QStringLiteral("/index.theme"))) {
        QIcon::setThemeName(QString::fromLatin1(name));
        return;
      }
}

}  // namespace ui
