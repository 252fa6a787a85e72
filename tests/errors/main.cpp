#include "platform/ui/application.h"
#include "tests/support/test_main.h"

// These cases run under the programs' own application object, so that a
// failure escaping an event handler meets the handler the programs have.
int main(int argc, char** argv) { return testsupport::runTests<GarmApplication>(argc, argv); }
