/*
 * Opens shared libraries on first use and looks functions up in them by name. A Library opens its
 * soname once, and problem() and symbol() go through load() themselves, so callers need no order.
 * moduleSymbol does the same for modules found in folders, with the handles and failure texts in
 * one record guarded by a mutex. A folder set with setModuleFolder counts only for modules not
 * asked for before.
 */
#include "platform/base/systemlibrary.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QMutex>

#include <dlfcn.h>

namespace systemlib {

bool Library::load() {
  std::call_once(once_, [this] {
    handle_ = ::dlopen(soname_, RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
      const char* text = ::dlerror();
      problem_ = QString::fromLocal8Bit(text ? text : soname_);
    }
  });
  return handle_ != nullptr;
}

QString Library::problem() {
  load();
  return problem_;
}

void* Library::symbol(const char* name) { return load() ? ::dlsym(handle_, name) : nullptr; }

namespace {

struct Modules {
  QMutex mutex;
  QString folder;
  QHash<QByteArray, void*> opened;  // null when it could not be opened
  QHash<QByteArray, QString> problems;
};

Modules& modules() {
  static Modules m;
  return m;
}

}  // namespace

void setModuleFolder(const QString& folder) {
  QMutexLocker lock(&modules().mutex);
  modules().folder = folder;
}

void* moduleSymbol(const char* module, const char* symbol, QString* problem) {
  Modules& m = modules();
  QMutexLocker lock(&m.mutex);
  const QByteArray name(module);
  // A failed open is recorded too, so later calls repeat the first outcome instead of searching
  // again.
  if (!m.opened.contains(name)) {
    const QString file = QStringLiteral("lib%1.so").arg(QLatin1String(module));
    QStringList folders{QCoreApplication::applicationDirPath()};
    if (!m.folder.isEmpty()) folders << m.folder;
    void* handle = nullptr;
    QString text;
    for (const QString& folder : folders) {
      const QString path = folder + '/' + file;
      if (!QFile::exists(path)) continue;
      handle = ::dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
      if (handle) break;
      const char* e = ::dlerror();
      text = e ? QString::fromLocal8Bit(e) : QStringLiteral("cannot open ") + path;
    }
    // The text is still empty only when no folder held the file; a file that failed to load keeps
    // the loader's message.
    if (!handle && text.isEmpty()) text = file + QStringLiteral(" not found in ") + folders.join(QStringLiteral(", "));
    m.opened.insert(name, handle);
    m.problems.insert(name, text);
  }
  void* handle = m.opened.value(name);
  void* found = handle ? ::dlsym(handle, symbol) : nullptr;
  if (problem) *problem = handle ? (found ? QString() : QString::fromLatin1(symbol) + " missing") : m.problems.value(name);
  return found;
}

}  // namespace systemlib
