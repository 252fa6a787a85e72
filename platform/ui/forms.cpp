#include "platform/ui/forms.h"

#include <QCoreApplication>
#include <QList>
#include <QWidget>

namespace forms {
namespace {
QList<QPointer<QWidget>>& kept() {
  static QList<QPointer<QWidget>> list;
  return list;
}
}  // namespace

void keep(QWidget* form) {
  static bool hooked = false;
  if (!hooked && QCoreApplication::instance()) {
    hooked = true;
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, [] { destroyAll(); });
  }
  kept().append(form);
}

void destroyAll() {
  // Newest first: a later form may refer to an earlier one.
  while (!kept().isEmpty()) delete kept().takeLast().data();
}

}  // namespace forms
