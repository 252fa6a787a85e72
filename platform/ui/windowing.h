#pragma once
#include <QString>
#include <functional>

class QWidget;

// How the shell shows a screen modally and opens a file or address with
// the desktop. Tests replace both to drive the windows without blocking.
namespace windowing {

// Shows the window modally and returns when it closed.
void runModal(QWidget& w);
// Opens a local file or a web address with the desktop.
void openWithShell(const QString& target);

using ModalRunner = std::function<void(QWidget&)>;
using ShellOpener = std::function<void(const QString&)>;
// nullptr restores the real one.
void setModalRunner(ModalRunner runner);
void setShellOpener(ShellOpener opener);

}  // namespace windowing
