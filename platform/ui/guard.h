#pragma once
#include <QObject>
#include <functional>
#include <type_traits>
#include <utility>

class QWidget;

// One guard around a form's handlers: a failing action stops where it
// failed, its message is shown (a UserError's text as it stands, anything
// else through the process's error handler) and the form stays as it was:
// a dialog is not closed, controls the action disabled are enabled again, a
// busy cursor it set is taken back.
namespace ui {

// Runs action; false when it failed (the failure has been shown). widget is
// the form whose state is kept; nullptr keeps only the cursor.
bool guard(QWidget* widget, const std::function<void()>& action);

// connect() whose slot runs inside guard(receiver, ...). The slot is a
// member function of the receiver or any callable; the signal's arguments
// are passed on as far as the slot takes them, as connect() does.
template <class Sender, class Signal, class Receiver, class Slot>
QMetaObject::Connection connectGuarded(Sender* sender, Signal signal, Receiver* receiver, Slot slot) {
  return QObject::connect(sender, signal, receiver, [receiver, slot](auto&&... args) {
    QWidget* form = nullptr;
    if constexpr (std::is_base_of_v<QWidget, Receiver>) form = receiver;
    guard(form, [&] {
      if constexpr (std::is_member_function_pointer_v<Slot>) {
        if constexpr (std::is_invocable_v<Slot, Receiver*, decltype(args)...>)
          (receiver->*slot)(std::forward<decltype(args)>(args)...);
        else
          (receiver->*slot)();
      } else {
        if constexpr (std::is_invocable_v<Slot, decltype(args)...>)
          slot(std::forward<decltype(args)>(args)...);
        else
          slot();
      }
    });
  });
}

}  // namespace ui
