#pragma once
#include <QStringList>
#include <QTextStream>

namespace migrate {

// The garmmigrate command line (arguments[0] is the program): to-server or
// to-file. Returns the exit code: 0 when the copy is complete and checked,
// 1 when it was refused or failed, 2 for a wrong command line.
int runCommand(const QStringList& arguments, QTextStream& out, QTextStream& err);

}  // namespace migrate
