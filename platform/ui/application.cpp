#include "platform/ui/application.h"

#include <QLibraryInfo>
#include <QTranslator>

#include "platform/base/errors.h"
#include "platform/base/messages.h"
#include "platform/base/usererror.h"
#include "platform/ui/messageboxes.h"

GarmApplication::GarmApplication(int& argc, char** argv) : QApplication(argc, argv) {
  msg::installMessageBoxes();
  // Qt's own dialogs (files, printing) and standard buttons in Chinese too.
  auto* qt = new QTranslator(this);
  if (qt->load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    installTranslator(qt);
}

bool GarmApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const UserError& e) {
    // A message meant for the operator is shown as it stands.
    msg::notify(e.text());
  } catch (const std::exception& e) {
    errors::handle(QString::fromUtf8(e.what()));
  } catch (...) {
    errors::handle(QStringLiteral("unknown error"));
  }
  return false;
}
