#include "platform/base/errors.h"

#include "platform/base/messages.h"

namespace errors {
namespace {
Handler& installed() {
  static Handler h;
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

}  // namespace errors
