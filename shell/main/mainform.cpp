#include "shell/main/mainform.h"

#include "core/state/maker.h"

TF_MainForm::TF_MainForm(QWidget* parent) : QMainWindow(parent) {
  setWindowTitle(maker::makerShortName + QStringLiteral("Garmora管理系统"));
  setWindowState(Qt::WindowMaximized);
  resize(1024, 700);
}
