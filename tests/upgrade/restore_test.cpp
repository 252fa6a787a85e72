#include <gtest/gtest.h>

#include "core/upgrade/upgrade.h"
#include "tests/support/fixture.h"

class RestoreDefaults : public testsupport::ProgramFolderTest {};

// Restoring the settings must not make a current database look old, or the
// next login would rerun destructive steps.
TEST_F(RestoreDefaults, KeepsTheSchemaVersionAndRunsNoGateAfterwards) {
  db().exec("update qmx_xtcs set cs_employdate=?, cs_hbfh=?", {QString("2026-12-19"), QString("$")});
  restoreDefaultSystemParams(db());
  EXPECT_EQ(db::valueText(db().scalar("select cs_employdate from qmx_xtcs")), "2026-12-19");
  EXPECT_EQ(db().scalar("select count(*) from qmx_xtcs").toInt(), 1);
  EXPECT_NE(db::valueText(db().scalar("select cs_hbfh from qmx_xtcs")), "$");
  EXPECT_TRUE(upgradeDatabase(db(), "admin", "2026-12-15").ran.empty());
}
