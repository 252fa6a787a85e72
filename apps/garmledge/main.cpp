/*
 * Passes the shared startup a program name and a factory that makes TF_MainForm when called.
 */
#include "shell/main/mainform.h"
#include "shell/session/startup.h"

int main(int argc, char** argv) {
  return startup::runProgram(argc, argv, QStringLiteral("vmgarmledge"), [] { return new TF_MainForm(); });
}
