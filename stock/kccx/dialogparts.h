#pragma once
#include <QString>
#include <functional>

class QBoxLayout;
class QObject;

namespace kccx {

// The right-aligned "确定(F5)" / "退出(Esc)" row of the repair dialogs.
void addConfirmExitRow(QBoxLayout* into, QObject* owner, const std::function<void()>& confirm,
                       const std::function<void()>& exit);
// The fixed explanation of a dialog, in a group box "说明".
void addNotes(QBoxLayout* into, const QString& text);

}  // namespace kccx
