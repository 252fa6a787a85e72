#pragma once
// The sales screens on the shop of SalesTest: 小王 logged in as the
// administrator, G1 in red (01) M and L, sold at 100, retail 120.
#include "core/state/settings.h"
#include "core/state/state.h"
#include "platform/ui/windowing.h"
#include "tests/posting/sales_fixture.h"

class SalesScreenTest : public SalesTest {
 protected:
  void SetUp() override {
    SalesTest::SetUp();
    state::curOperatorName = "小王";
    state::curRoleSn = state::kAdminRole;
    for (const char* sql : {"insert into qmx_color (color_sn,color_name) values ('01','红')",
                            "insert into qmx_colorz2 (colorz_sn,color_sn) values ('C1','01')",
                            "insert into qmx_cm (cm_sn,cm_name) values ('M','M'),('L','L')",
                            "insert into qmx_cmz2 (cmz_sn,cm_sn) values ('S1','M'),('S1','L')",
                            "update qmx_goods set cmz_sn='S1', colorz_sn='C1', g_sj=100, g_lsj=120"})
      db().exec(QString::fromUtf8(sql));
    settings::csShdj = "0";
    settings::csKc = "0";
  }
  void TearDown() override {
    windowing::setModalRunner(nullptr);
    settings::resetDefaults();
    SalesTest::TearDown();
  }
};
