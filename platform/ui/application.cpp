#include "platform/ui/application.h"

#include "platform/base/errors.h"
#include "platform/base/messages.h"
#include "platform/base/usererror.h"
#include "platform/ui/messageboxes.h"

GarmApplication::GarmApplication(int& argc, char** argv) : QApplication(argc, argv) {
  msg::installMessageBoxes();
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
