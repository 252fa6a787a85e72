#pragma once
#include <QString>
#include <functional>

class QWidget;

namespace startup {

// The start-up of either program: single instance by a lock file in the
// data folder (a second copy exits 0 at once), splash, main window, data
// module, event loop; at the end every connection is closed. A data folder
// that cannot be written is told and ends with 1. Returns the exit code.
int runProgram(int argc, char** argv, const QString& instanceName,
               const std::function<QWidget*()>& makeMainWindow);

// Path of the lock file that stands in for the named mutex.
QString lockFilePath(const QString& instanceName);

// Empty when the data folder (made when missing) can be written; else the
// message that names it.
QString dataFolderProblem();

}  // namespace startup
