// The floor the till's start-up is measured against: a Qt application that
// shows one main window of the till's size with a status line in the same
// font, and nothing else.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QMainWindow window;
  window.setWindowTitle(QStringLiteral("bare window"));
  window.resize(1024, 700);
  auto* status = new QLabel(QStringLiteral("待销售状态"), &window);
  QFont f = status->font();
  f.setPointSize(14);
  status->setFont(f);
  window.setCentralWidget(status);
  window.show();
  return app.exec();
}
