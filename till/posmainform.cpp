#include "till/posmainform.h"

TF_PosMainForm::TF_PosMainForm(QWidget* parent) : QMainWindow(parent) {
  setWindowTitle(QStringLiteral("POS终端"));
  resize(1024, 700);
}
