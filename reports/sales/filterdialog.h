#pragma once
#include <QList>
#include <QPair>
#include <QString>

class QDialog;
class QPushButton;
class QWidget;

// The body of the statistics' small filter dialogs: captioned fields one
// under the other and the right-aligned "确定(F5)" / "退出(Esc)" row;
// "退出" rejects, the caller connects "确定" (returned).
QPushButton* layOutFilterDialog(QDialog& dialog, const QList<QPair<QString, QWidget*>>& fields);
