#pragma once
#include "tests/support/screentest.h"

// A fresh database with three operators whose role order differs from
// their code order.
class PlacesTest : public testsupport::ScreenTest {
 protected:
  void SetUp() override;
};
