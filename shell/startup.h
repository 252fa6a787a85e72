#pragma once
#include <QString>
#include <QWidget>
#include <functional>

namespace startup {

// The start-up of either program: single instance by a lock file in the
// data folder (a second copy exits 0 at once), splash, main window, data
// module, event loop. Returns the process exit code.
int runProgram(int argc, char** argv, const QString& instanceName,
               const std::function<QWidget*()>& makeMainWindow);

// Path of the lock file that stands in for the named mutex.
QString lockFilePath(const QString& instanceName);

}  // namespace startup
