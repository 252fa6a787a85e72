/*
 * Keeps one process-wide flag and an optional replacement handler; terminate() sets the flag
 * before calling either the handler or Qt's exit, so code run by the handler already finds
 * terminating() true.
 */
#include "shell/session/appexit.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace appexit {

namespace {
bool requested = false;
std::function<void()> customHandler;
}  // namespace

void terminate() {
  requested = true;
  if (customHandler) {
    customHandler();
    return;
  }
  if (QCoreApplication* app = QCoreApplication::instance()) {
    QCoreApplication::exit(0);
    QMetaObject::invokeMethod(app, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
  }
}

bool terminating() { return requested; }

void setHandler(std::function<void()> handler) { customHandler = std::move(handler); }

// Leaves an installed handler in place.
void reset() { requested = false; }

}  // namespace appexit
