#pragma once

class QWidget;

namespace msg {

// Makes Qt message boxes the default message service of the process.
void installMessageBoxes();

// The window a box is shown over: the modal window on top (the lock, a
// dialog), else the active window; null when none is shown.
QWidget* boxParent();

}  // namespace msg
