/*
 * Passes the shared startup the till's name and a factory that makes TF_PosMainForm when called.
 */
#include "shell/session/startup.h"
#include "till/main/posmainform.h"

int main(int argc, char** argv) {
  return startup::runProgram(argc, argv, QStringLiteral("vmgarmtill"), [] { return new TF_PosMainForm(); });
}
