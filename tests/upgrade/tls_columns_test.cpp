// The columns that keep mail and FTP passwords off clear-text connections
// reach a database of the last file-only version, on a file and on a server.
#include <gtest/gtest.h>

#include "core/upgrade/upgrade.h"
#include "tests/support/fixture.h"

class TlsColumnsUpgrade : public testsupport::ProgramFolderTest {};

TEST_F(TlsColumnsUpgrade, ADatabaseWithoutThemGetsThemOnEitherEngine) {
  db().exec("ALTER TABLE qmx_email DROP COLUMN e_needtls");
  db().exec("ALTER TABLE qmx_ftpcs DROP COLUMN ftp_needtls");
  db().exec("INSERT INTO qmx_ftpcs (ftp_ip) VALUES ('10.0.0.8')");
  db().exec("UPDATE qmx_xtcs SET cs_employdate=?", {"2021-05-13"});

  const upgrade::Report r = upgradeDatabase(db(), "admin", "2026-12-16");
  EXPECT_EQ(r.ran, (std::vector<int>{78, 79, 80, 81, 82, 83}));
  EXPECT_EQ(r.after, upgrade::currentVersion());
  // Mail servers offer TLS: on. The shop's own FTP server may not: off until ticked.
  EXPECT_EQ(db::valueText(db().scalar("SELECT e_needtls FROM qmx_email")), "1");
  EXPECT_EQ(db::valueText(db().scalar("SELECT ftp_needtls FROM qmx_ftpcs")), "0");
  EXPECT_TRUE(upgradeDatabase(db(), "admin", "2026-12-16").ran.empty());
}
