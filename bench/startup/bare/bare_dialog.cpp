// The floor the programs' start-up is measured against: a Qt application
// that shows one small dialog with a caption, a label and a button in the
// same fonts as the login, and nothing else.
#include <QApplication>

#include "bench/startup/bare/floors.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QDialog dialog;
  floors::buildDialog(dialog);
  dialog.show();
  return app.exec();
}
