#pragma once
#include <QApplication>
#include <functional>

// The application object. Exceptions escaping an event handler are handed to
// one installed handler (the data module's) and the program goes on.
class GarmApplication : public QApplication {
  Q_OBJECT
 public:
  using ErrorHandler = std::function<void(const QString& text)>;

  GarmApplication(int& argc, char** argv);

  static void setErrorHandler(ErrorHandler handler);
  // Runs the handler (or a plain notice when none is set).
  static void handleError(const QString& text);

  bool notify(QObject* receiver, QEvent* event) override;
};
