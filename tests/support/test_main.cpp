#include <QApplication>
#include <gtest/gtest.h>

#include "core/state/maker.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  maker::setMakerInfo();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
