#include "platform/ui/guard.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>
#include <vector>

#include "platform/base/errors.h"

namespace ui {
namespace {

// Which controls of the form were switched off by themselves (not through a
// parent), so that the ones the action switched off can be switched back.
struct EnabledState {
  std::vector<std::pair<QPointer<QWidget>, bool>> own;

  explicit EnabledState(QWidget* form) {
    if (!form) return;
    own.emplace_back(form, !form->testAttribute(Qt::WA_ForceDisabled));
    for (QWidget* w : form->findChildren<QWidget*>()) own.emplace_back(w, !w->testAttribute(Qt::WA_ForceDisabled));
  }
  void restore() const {
    for (const auto& [w, enabled] : own)
      if (w && !w->testAttribute(Qt::WA_ForceDisabled) != enabled) w->setEnabled(enabled);
  }
};

}  // namespace

bool guard(QWidget* widget, const std::function<void()>& action) {
  const QPointer<QWidget> form(widget);
  const bool hadCursor = QApplication::overrideCursor() != nullptr;
  const bool updates = widget ? widget->updatesEnabled() : true;
  const EnabledState enabled(widget);
  std::exception_ptr failure;
  try {
    action();
    return true;
  } catch (...) {
    failure = std::current_exception();
  }
  // Undo first, so the message box finds the form usable and the normal cursor.
  if (!hadCursor)
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
  if (form) {
    enabled.restore();
    if (form->updatesEnabled() != updates) form->setUpdatesEnabled(updates);
  }
  errors::handle(failure);
  return false;
}

}  // namespace ui
