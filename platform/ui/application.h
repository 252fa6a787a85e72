#pragma once
#include <QApplication>

// The application object. Exceptions escaping an event handler go to the
// process's error handler (errors::handle) and the program goes on. It also
// makes message boxes the default message service.
class GarmApplication : public QApplication {
  Q_OBJECT
 public:
  GarmApplication(int& argc, char** argv);

  bool notify(QObject* receiver, QEvent* event) override;
};
