#include "platform/ui/application.h"

#include "platform/base/errors.h"
#include "platform/ui/messageboxes.h"
#include "platform/ui/translations.h"
#include "platform/ui/wheelguard.h"

GarmApplication::GarmApplication(int& argc, char** argv) : QApplication(argc, argv) {
  msg::installMessageBoxes();
  ui::installQtTranslations();
  ui::setDesktopDefaults();
  ui::installWheelGuard(*this);
}

bool GarmApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    // A UserError is shown as it stands, anything else by the error handler.
    errors::handle(std::current_exception());
  }
  return false;
}
