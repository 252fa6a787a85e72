#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>

#include "core/migrate/command.h"

// Moves a shop's database from its SQLite file to a PostgreSQL server and
// back; see `garmmigrate` without arguments.
int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTextStream out(stdout), err(stderr);
  return migrate::runCommand(QCoreApplication::arguments(), out, err);
}
