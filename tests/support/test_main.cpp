#include <QApplication>

#include "tests/support/test_main.h"

// A test program with a main of its own keeps this one out of the link.
int main(int argc, char** argv) { return testsupport::runTests<QApplication>(argc, argv); }
