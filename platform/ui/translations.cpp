#include "platform/ui/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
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

}  // namespace ui
