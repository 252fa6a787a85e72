#pragma once
#include <QtGlobal>
#include <gtest/gtest.h>

#include "core/state/maker.h"
#include "platform/base/systemlibrary.h"
#include "tests/support/fixture.h"

namespace testsupport {

// The body of every test program's main, over the application class App
// (QApplication; the programs' own one where its event handling is tested).
template <class App>
int runTests(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  App app(argc, argv);
  maker::setMakerInfo();
  // The modules the build put beside the programs.
  systemlib::setModuleFolder(appDir());
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

}  // namespace testsupport
