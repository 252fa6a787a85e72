/*
 * Runs the program from lock to exit. The lock is a local variable, so it is held until runProgram
 * returns.
 */
#include "shell/startup.h"

#include <QDir>
#include <QLockFile>
#include <memory>

#include "core/datamodule/datamodule.h"
#include "shell/loading.h"
#include "platform/ui/application.h"
#include "platform/base/paths.h"

namespace startup {

QString lockFilePath(const QString& instanceName) { return paths::dataFile(instanceName + ".lock"); }

int runProgram(int argc, char** argv, const QString& instanceName,
               const std::function<QWidget*()>& makeMainWindow) {
  GarmApplication app(argc, argv);
  // The lock file cannot be created in a folder that does not exist.
  QDir().mkpath(paths::dataFolder());
  QLockFile lock(lockFilePath(instanceName));
  // A lock left by a crashed copy is recognised by its dead process id.
  if (!lock.tryLock(0)) return 0;

  {
    TF_Loading splash;
    splash.exec();
    splash.repaint();
    splash.hide();
  }

  // The window is built before the data module, so makeMainWindow must not depend on it.
  std::unique_ptr<QWidget> mainWindow(makeMainWindow());
  TF_DataModule& dataModule = TF_DataModule::create();
  if (dataModule.terminateRequested()) return 0;

  mainWindow->show();
  app.exec();
  mainWindow.reset();
  return 0;
}

}  // namespace startup
