#pragma once
#include <QString>

#include "tests/support/screentest.h"

// A fresh database with the operator "admin" logged in.
class PricesTest : public testsupport::ScreenTest {
 protected:
  void SetUp() override;

  struct Goods {
    QString sn, name;
    double jj = 0, sj = 0, dzll = 1;
    QString gcSn = QStringLiteral("1000");
    bool jy = false;
  };
  void addGoods(const Goods& g);
};
