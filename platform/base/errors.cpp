/*
 * Routes failures to the operator through two replaceable handlers, one for texts and one for
 * whole exceptions. A caught exception is tried first as a UserError, then given to the exception
 * handler, and without one it is reduced to its text for the text handler.
 */
#include "platform/base/errors.h"

#include "platform/base/messages.h"
#include "platform/base/usererror.h"

namespace errors {
namespace {
Handler& installed() {
  static Handler h;
  return h;
}
ExceptionHandler& installedForExceptions() {
  static ExceptionHandler h;
  return h;
}
}  // namespace

void setHandler(Handler handler) { installed() = std::move(handler); }

void handle(const QString& text) {
  if (installed())
    installed()(text);
  else
    msg::notify(text.toLower());
}

void setExceptionHandler(ExceptionHandler handler) { installedForExceptions() = std::move(handler); }

QString textOf(std::exception_ptr error) {
  // An exception_ptr does not reveal its type; rethrowing lets the catch clauses sort it, the most
  // specific first.
  try {
    std::rethrow_exception(error);
  } catch (const UserError& e) {
    return e.text();
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  } catch (...) {
    return QStringLiteral("unknown error");
  }
}

void handle(std::exception_ptr error) {
  if (!error) return;
  try {
    std::rethrow_exception(error);
  } catch (const UserError& e) {
    // Bypasses both handlers: the text was written for the operator.
    msg::notify(e.text());
    return;
  } catch (...) {
  }
  // Reached for anything but a UserError, once the catch-all above has ended the rethrow.
  if (installedForExceptions())
    installedForExceptions()(error);
  else
    handle(textOf(error));
}

}  // namespace errors
