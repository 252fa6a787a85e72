#pragma once

class QApplication;

namespace ui {

// Number boxes take the mouse wheel only while they have the focus: a wheel
// over an unfocused one scrolls the form around it and leaves its value, and
// the wheel no longer gives them the focus. Installed once for the
// application; safe to call again.
void installWheelGuard(QApplication& app);

}  // namespace ui
