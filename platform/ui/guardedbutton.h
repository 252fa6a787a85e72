#pragma once
#include <QString>
#include <functional>

class QBoxLayout;
class QPushButton;
class QWidget;

namespace ui {

// A button added to the row whose clicks run `run` inside guard() on the
// owner; it is never the dialog's default button.
QPushButton* guardedButton(QWidget* owner, QBoxLayout* row, const QString& caption, std::function<void()> run);

}  // namespace ui
