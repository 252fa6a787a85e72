#pragma once
#include "core/state/settings.h"
#include "core/state/state.h"
#include "tests/posting/sales_fixture.h"

// The sales window's shop: G1 sold at 100 without discount, barcodes for
// red M and red L, sales saved pending, the received amount as typed.
class SalesWindowTest : public SalesTest {
 protected:
  void SetUp() override {
    SalesTest::SetUp();
    state::curOperatorName = "小王";
    state::curRoleSn = state::kAdminRole;
    db().exec("update qmx_goods set g_sj=100, g_dzll=1");
    db().exec("insert into qmx_tm (tm_tm,g_sn,color_sn,cm_sn) values ('G1RM','G1','01','M'),('G1RL','G1','01','L')");
    settings::csShdj = "0";
    settings::csXsje = "1";
  }
  void TearDown() override {
    state::curOperatorName.clear();
    state::curRoleSn.clear();
    settings::resetDefaults();
    SalesTest::TearDown();
  }
};
