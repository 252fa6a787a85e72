// Writes the stocktake's count workbook to the path given.
#include <QCoreApplication>
#include <cstdio>
#include <exception>

#include "platform/base/usererror.h"
#include "stock/rules/stocktake_import.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  // The program's own name counts as the first argument, so 2 means exactly one path. Exit codes:
  // 2 for a wrong call, 1 for a failed write, 0 for success.
  if (args.size() != 2) {
    std::fprintf(stderr, "usage: %s <file>\n", argv[0]);
    return 2;
  }
  try {
    stock::writeCountTemplate(args.at(1));
  } catch (const UserError& e) {
    std::fprintf(stderr, "%s\n", e.text().toLocal8Bit().constData());
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
