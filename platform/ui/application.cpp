#include "platform/ui/application.h"

#include <QLibraryInfo>
#include <QTranslator>

#include "platform/ui/messages.h"
#include "platform/ui/usererror.h"

namespace {
GarmApplication::ErrorHandler& installed() {
  static GarmApplication::ErrorHandler h;
  return h;
}
}  // namespace

GarmApplication::GarmApplication(int& argc, char** argv) : QApplication(argc, argv) {
  // Qt's own dialogs (files, printing) and standard buttons in Chinese too.
  auto* qt = new QTranslator(this);
  if (qt->load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    installTranslator(qt);
}

void GarmApplication::setErrorHandler(ErrorHandler handler) { installed() = std::move(handler); }

void GarmApplication::handleError(const QString& text) {
  if (installed())
    installed()(text);
  else
    msg::notify(text.toLower());
}

bool GarmApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const UserError& e) {
    // A message meant for the operator is shown as it stands.
    msg::notify(e.text());
  } catch (const std::exception& e) {
    handleError(QString::fromUtf8(e.what()));
  } catch (...) {
    handleError(QStringLiteral("unknown error"));
  }
  return false;
}
