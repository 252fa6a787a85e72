// The floor the till's start-up is measured against: a Qt application that
// shows one main window of the till's size with a status line in the same
// font, and nothing else.
#include <QApplication>

#include "bench/startup/bare/floors.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QMainWindow window;
  floors::buildWindow(window);
  window.show();
  return app.exec();
}
